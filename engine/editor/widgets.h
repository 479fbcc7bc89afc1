// The editor's default value widgets: one label column and one ImGui field for a plain value,
// each returning true in the call in which the user changed the value. Every inspector of the
// system is built from them, and callers that keep an undo history record an action exactly
// when a widget returns true.
//
// One set of label settings serves every widget of the program. A caller that needs another
// layout saves a setting, changes it, draws its widgets and puts the saved value back.
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

class Object;
struct Color;

// When false, no widget draws its label column.
inline bool labels_visible = true;
// The value field starts label_width - label_indent pixels right of the row's start.
inline float label_width = 180.0f;
// When not -1, a label longer than this many characters is shortened (its whole text becomes
// a tooltip).
inline int label_max_chars = -1;
// The label text starts this many pixels right of the row's start.
inline float label_indent = 20.0f;

// The label column: the label up to its first "##", then the cursor placed for the field on
// the same row.
void draw_label_column(const char* label);
// The label of a member from its name: the text after "m_", every '_' shown as a blank
// ("m_time_between_jumps" gives "time between jumps").
std::string member_label(std::string_view name);
// The text itself when it has at most 22 characters, else its first 21 and ".".
std::string shorten_label(const std::string& text);

// The inspector's four style variables (frame padding, window padding, indent and item
// spacing). The popups of the pickers and of the colour widget are drawn in the style below
// them: they step out of the inspector style only while it is pushed.
void push_inspector_style();
void pop_inspector_style();
// How many times the inspector style is pushed right now.
int inspector_style_depth();

// Steps out of the inspector style for the lifetime of the gap when its four variables are the
// top of ImGui's style stack, and pushes them again at the end; otherwise (outside the
// inspector, or with other variables pushed over it) it pops and pushes nothing.
class InspectorStyleGap
{
public:
    InspectorStyleGap();
    ~InspectorStyleGap();
    InspectorStyleGap(const InspectorStyleGap&) = delete;
    InspectorStyleGap& operator=(const InspectorStyleGap&) = delete;

private:
    bool m_popped;
};

// The fields. label is the visible label and, whole, the field's identity ("##" + label).
bool show_value(int& value, const char* label, bool show_label = true);
// A signed field on a copy; a change stores the magnitude of the number entered (-7 gives 7).
bool show_value(unsigned& value, const char* label, bool show_label = true);
bool show_value(float& value, const char* label, bool show_label = true);
bool show_value(bool& value, const char* label, bool show_label = true);
// Edits the whole string, whatever its length; true once per edited keystroke.
bool show_value(std::string& value, const char* label);
bool show_value(glm::vec2& value, const char* label, bool show_label = true);
bool show_value(glm::vec3& value, const char* label, bool show_label = true);
// Euler angles in radians, four decimals; the quaternion is rebuilt from them on every call.
bool show_value(glm::quat& value, const char* label);
// A colour swatch that opens a picker popup with a 32-colour palette. The colour is written
// when the popup closes, and true is returned then when it differs in 8-bit RGBA from the
// colour the popup opened with.
bool show_value(glm::vec4& value, const char* label, bool show_label = true);
// The same colour widget over the four channels of a Color.
bool show_value(Color& value, const char* label, bool show_label = true);
// A menu over the current scene's objects, in id order, without those named "Wall", "Ground"
// and "grass"; true in the call that stored the chosen object's pointer.
bool show_object_picker(Object** value, const char* label);
