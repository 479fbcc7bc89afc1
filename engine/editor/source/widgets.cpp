/*
 * Draws the inspector's input fields with ImGui. The show_value overloads place an optional label
 * column, then an input with a hidden id, and most return ImGui's own report of an edit. Label
 * layout follows the shared label variables, which callers such as the tab bar change temporarily.
 * Colours differ: one picker state is shared by all colour widgets and lives across frames, and an
 * edit reaches the caller's value only when its popup closes. That popup is drawn with the
 * inspector style lifted, which relies on the recorded style stack depths.
 */
#include "engine/editor/widgets.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/utils/color.h"

#include <glm/gtc/quaternion.hpp>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

//-----------------------------------------------------------------------------
// Labels
//-----------------------------------------------------------------------------

void draw_label_column(const char* label)
{
    // The start position is kept because the text is drawn indented and 8 pixels lower, while the
    // field that follows must return to the original height.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(start.x + label_indent, start.y + 8.0f));
    // Text from "##" on is ImGui id material and is not shown: "Size##2" gives "Size". Without the
    // marker, find returns npos and the whole label stays.
    const std::string_view whole(label);
    const std::string text(whole.substr(0, whole.find("##")));
    // A limit of -1 turns shortening off. With a limit of 8, "Background" becomes "Backgro.", the
    // full stop counting towards the limit; a limit of 0 leaves just the full stop. The tooltip
    // then supplies the full text.
    const bool shortened = label_max_chars != -1 && text.size() > static_cast<std::size_t>(label_max_chars);
    const std::string shown =
        shortened
            ? text.substr(0, static_cast<std::size_t>(label_max_chars > 0 ? label_max_chars - 1 : 0)) + "."
            : text;
    ImGui::TextUnformatted(shown.c_str());
    if (shortened && ImGui::IsItemHovered())
    {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(text.c_str());
        ImGui::EndTooltip();
    }
    // The field's x depends on label_width and not on the text drawn, so fields line up below each
    // other: width 150 and indent 5 put it 145 to the right of the start.
    ImGui::SetCursorScreenPos(ImVec2(start.x + label_width - label_indent, start.y));
}

// Drops everything up to and including the first "m_", then turns underscores into spaces:
// "m_child_height" becomes "child height". A name without "m_" keeps its full length.
std::string member_label(std::string_view name)
{
    const std::size_t prefix = name.find("m_");
    std::string label(prefix == std::string_view::npos ? name : name.substr(prefix + 2));
    for (char& c : label)
        if (c == '_')
            c = ' ';
    return label;
}

// The result never exceeds 22 characters: 22 pass unchanged, while 23 become the first 21 plus a
// full stop.
std::string shorten_label(const std::string& text)
{
    return text.size() <= 22 ? text : text.substr(0, 21) + ".";
}

static bool label_column_wanted(bool show_label)
{
    return show_label && labels_visible;
}

// ImGui hides what follows "##" but still hashes it into the widget's identity. Two fields of the
// same kind with equal labels therefore need different ID scopes.
static std::string field_id(const char* label, const char* suffix = "")
{
    return std::string("##") + label + suffix;
}

//-----------------------------------------------------------------------------
// Inspector style
//-----------------------------------------------------------------------------

// The style stack's depth right after each push of the inspector style that is still in force.
static std::vector<int>& inspector_style_pushes()
{
    static std::vector<int> pushes;
    return pushes;
}

// The number of pushes here must equal the count in pop_inspector_style. The depth is recorded
// last, so that InspectorStyleGap can tell whether these four are still on top.
void push_inspector_style()
{
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 10.0f));
    inspector_style_pushes().push_back(ImGui::GetCurrentContext()->StyleVarStack.Size);
}

// Without a recorded push this does nothing. Otherwise the four variables must be on top of
// ImGui's stack, because PopStyleVar removes by count, not by name.
void pop_inspector_style()
{
    if (inspector_style_pushes().empty())
        return;
    ImGui::PopStyleVar(4);
    inspector_style_pushes().pop_back();
}

// Counts pushes of the whole style, not single variables: one push adds 1 here and 4 to ImGui's
// stack.
int inspector_style_depth()
{
    return static_cast<int>(inspector_style_pushes().size());
}

// Only when the inspector's four variables are the top of the stack: popping anything else
// would take away a style its caller pushed (or underflow the stack outside the inspector).
InspectorStyleGap::InspectorStyleGap()
    : m_popped(!inspector_style_pushes().empty() &&
               inspector_style_pushes().back() == ImGui::GetCurrentContext()->StyleVarStack.Size)
{
    if (m_popped)
        pop_inspector_style();
}

// Pushes again only what the constructor popped. Code inside the gap has to balance its own style
// pushes, or the restored style lands at a different depth.
InspectorStyleGap::~InspectorStyleGap()
{
    if (m_popped)
        push_inspector_style();
}

//-----------------------------------------------------------------------------
// Plain fields
//-----------------------------------------------------------------------------

bool show_value(int& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    // The buttons step by 1, or by 100 with Ctrl held.
    return ImGui::InputInt(field_id(label).c_str(), &value, 1, 100);
}

bool show_value(unsigned& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    // ImGui::InputInt edits a signed int, so the value passes through a copy and is written back
    // only after an edit. A typed -5 is stored as 5.
    int shown = static_cast<int>(value);
    if (!ImGui::InputInt(field_id(label, "Unsigned").c_str(), &shown, 1, 100))
        return false;
    // In 64 bits, so that the magnitude of INT_MIN is defined (and fits an unsigned).
    value = static_cast<unsigned>(std::llabs(static_cast<long long>(shown)));
    return true;
}

bool show_value(float& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    // A step of zero leaves out the plus and minus buttons.
    return ImGui::InputFloat(field_id(label).c_str(), &value, 0.0f, 0.0f, "%.2f");
}

bool show_value(bool& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    return ImGui::Checkbox(field_id(label).c_str(), &value);
}

bool show_value(std::string& value, const char* label)
{
    if (labels_visible)
        draw_label_column(label);
    // This overload comes from imgui_stdlib and resizes the string as the user types.
    return ImGui::InputText(field_id(label).c_str(), &value);
}

bool show_value(glm::vec2& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    // ImGui takes a pointer to the first component and reads the others from the floats directly
    // behind it.
    return ImGui::InputFloat2(field_id(label).c_str(), &value.x, "%.2f");
}

bool show_value(glm::vec3& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    return ImGui::InputFloat3(field_id(label).c_str(), &value.x, "%.2f");
}

bool show_value(glm::quat& value, const char* label)
{
    if (labels_visible)
        draw_label_column(label);
    // The angles are in radians, so a quarter turn about x appears as 1.5708.
    glm::vec3 angles = glm::eulerAngles(value);
    const bool changed = ImGui::InputFloat3(field_id(label).c_str(), &angles.x, "%.4f");
    value = glm::quat(angles);
    return changed;
}

//-----------------------------------------------------------------------------
// Colour widget
//-----------------------------------------------------------------------------

// One picker for the whole program: one colour edit at a time, owned by the widget whose
// popup opened it. Every other colour widget shows its own value meanwhile.
struct ColorPickerState
{
    // The colour being edited, kept apart from the caller's value until the popup closes.
    glm::vec4 m_working{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_editing = false;
    // The colour at the moment the popup opened: offered as "Previous" and compared at the end to
    // decide whether anything changed.
    glm::vec4 m_backup{0.0f, 0.0f, 0.0f, 0.0f};
    ImGuiID m_owner = 0; // the popup identity of the widget being edited
    // Shared by all colour widgets; colours dropped on it last until the program ends.
    std::array<glm::vec4, 32> m_palette{};
    bool m_palette_filled = false;
};

static ColorPickerState& color_picker()
{
    static ColorPickerState state;
    return state;
}

// Squeezes four floats into 32 bits, so a comparison of packed colours ignores differences too
// small to survive the packing.
static std::uint32_t pack(const glm::vec4& c)
{
    return pack_color(Color{c.r, c.g, c.b, c.a});
}

// Spreads the hue from 0 to 1 in steps of 1/31. Hue wraps around, so the first and last entries
// are the same red, about (0.8, 0.16, 0.16).
static void fill_palette(ColorPickerState& picker)
{
    for (int n = 0; n < 32; ++n)
    {
        glm::vec4& entry = picker.m_palette[static_cast<std::size_t>(n)];
        ImGui::ColorConvertHSVtoRGB(static_cast<float>(n) / 31.0f, 0.8f, 0.8f, entry.r, entry.g, entry.b);
        entry.a = 1.0f;
    }
    picker.m_palette_filled = true;
}

// Edits shown in place, which is the shared working colour while the calling widget owns the edit.
static void draw_palette(ColorPickerState& picker, glm::vec4& shown)
{
    const ImGuiColorEditFlags preview = ImGuiColorEditFlags_NoPicker | ImGuiColorEditFlags_AlphaPreviewHalf;
    ImGui::ColorPicker4("##picker", &shown.x,
                        ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoSmallPreview);
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Current");
    ImGui::ColorButton("##current", ImVec4(shown.r, shown.g, shown.b, shown.a), preview, ImVec2(60, 40));
    ImGui::TextUnformatted("Previous");
    const glm::vec4& backup = picker.m_backup;
    // Going back to the opening colour also makes the edit count as no change when the popup
    // closes.
    if (ImGui::ColorButton("##previous", ImVec4(backup.r, backup.g, backup.b, backup.a), preview,
                           ImVec2(60, 40)))
        shown = backup;
    ImGui::Separator();
    ImGui::TextUnformatted("Palette");
    for (int n = 0; n < 32; ++n)
    {
        glm::vec4& entry = picker.m_palette[static_cast<std::size_t>(n)];
        ImGui::PushID(n);
        // Every eighth swatch starts a new line, giving four rows of eight.
        if (n % 8 != 0)
            ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.y);
        const ImGuiColorEditFlags swatch =
            ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoPicker | ImGuiColorEditFlags_NoTooltip;
        // A click takes only red, green and blue from the palette; the alpha being edited stays.
        if (ImGui::ColorButton("##palette", ImVec4(entry.r, entry.g, entry.b, entry.a), swatch,
                               ImVec2(20, 20)))
            shown = glm::vec4(entry.r, entry.g, entry.b, shown.a);
        // A drop replaces the palette entry, not the edited colour. A three-float payload leaves
        // the entry's alpha alone, while a four-float one overwrites it.
        if (ImGui::BeginDragDropTarget())
        {
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(IMGUI_PAYLOAD_TYPE_COLOR_3F))
                std::memcpy(&entry.x, payload->Data, sizeof(float) * 3);
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(IMGUI_PAYLOAD_TYPE_COLOR_4F))
                std::memcpy(&entry.x, payload->Data, sizeof(float) * 4);
            ImGui::EndDragDropTarget();
        }
        ImGui::PopID();
    }
    ImGui::EndGroup();
}

bool show_value(glm::vec4& value, const char* label, bool show_label)
{
    if (label_column_wanted(show_label))
        draw_label_column(label);
    ColorPickerState& picker = color_picker();
    if (!picker.m_palette_filled)
        fill_palette(picker);

    // The id is hashed within the current ID scope, so equal labels in different scopes count as
    // different owners.
    const std::string popup = std::string(label) + "picker";
    const ImGuiID popup_id = ImGui::GetID(popup.c_str());
    const bool mine = picker.m_editing && picker.m_owner == popup_id;
    // Only the owner draws the working colour, so the other colour widgets keep showing their own
    // values during an edit.
    glm::vec4& shown = mine ? picker.m_working : value;

    const ImVec4 swatch(shown.r, shown.g, shown.b, shown.a);
    if (ImGui::ColorButton(field_id(label).c_str(), swatch, ImGuiColorEditFlags_NoTooltip, ImVec2(250, 0)))
    {
        ImGui::OpenPopup(popup.c_str());
        // The opening click stores both the backup and the working copy; nothing has been edited
        // yet, hence the false result.
        picker.m_backup = shown;
        picker.m_editing = true;
        picker.m_owner = popup_id;
        picker.m_working = value;
        return false;
    }

    bool open = false;
    {
        // The inner braces end the gap right after the popup, so the inspector style is back
        // before the function goes on or returns.
        const InspectorStyleGap gap;
        if (ImGui::BeginPopup(popup.c_str()))
        {
            open = true;
            draw_palette(picker, shown);
            ImGui::EndPopup();
        }
    }
    // Past this point the widget owns the edit and its popup is no longer open, which means it has
    // just closed. Clearing m_editing makes the commit happen once.
    if (open || !mine)
        return false;
    picker.m_editing = false;
    value = picker.m_working;
    // The value has been written in either case; the result only tells whether its packed form
    // differs from the colour the popup opened with.
    return pack(value) != pack(picker.m_backup);
}

bool show_value(Color& value, const char* label, bool show_label)
{
    // This copy lives for one draw only. An edit that spans many frames survives because the
    // shared picker holds the working colour.
    glm::vec4 channels(value.r, value.g, value.b, value.a);
    const bool changed = show_value(channels, label, show_label);
    value = Color{channels.r, channels.g, channels.b, channels.a}; // the popup may write it unreported
    return changed;
}

//-----------------------------------------------------------------------------
// Object picker
//-----------------------------------------------------------------------------

static bool listed_in_object_picker(const std::string& name)
{
    // The match is exact and case-sensitive: "Wall" is left out, "wall" is listed.
    return name != "Wall" && name != "Ground" && name != "grass";
}

bool show_object_picker(Object** value, const char* label)
{
    if (labels_visible)
        draw_label_column(label);
    // ImGui allows EndMenu only after BeginMenu returned true, so a closed menu has to leave here.
    if (!ImGui::BeginMenu(label))
        return false;
    bool chosen = false;
    // With no current scene or no object manager the menu opens empty.
    if (Scene* scene = engine_state().m_current_scene; scene != nullptr && scene->m_object_manager)
    {
        for (const auto& [id, object] : scene->m_object_manager->objects())
        {
            const std::string name = object->get_name();
            if (!listed_in_object_picker(name))
                continue;
            if (ImGui::MenuItem(name.c_str()))
            {
                *value = object.get();
                // Leaves the loop instead of returning, so that EndMenu still runs. The pointer
                // handed out does not own the object; the manager's entry does.
                chosen = true;
                break;
            }
        }
    }
    ImGui::EndMenu();
    return chosen;
}
