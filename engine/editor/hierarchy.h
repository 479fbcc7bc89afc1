// The hierarchy space's "Scene" and "Archetypes" tabs. "Scene" lists the current scene's
// objects as an indented tree of rows: a click selects, dragging a row onto another re-parents
// it, releasing it over the empty list takes it out of its parent, two buttons make a plain
// object or a coloured folder, and a text filter narrows the tree; every structural change is
// recorded as an undoable action. "Archetypes" lists the archetype resources: a click shows a
// preview instance in front of a camera of its own, and dragging one out of every editor
// window instantiates it into the scene.
#pragma once

#include <glm/vec2.hpp>

class Archetype;
class Object;
class Scene;
struct ImGuiTextFilter;

// What the hierarchy remembers of one row between frames, by the object's address.
struct HierarchyRowState
{
    bool m_open = false;        // the row's children are listed
    float m_arrow_angle = 0.0f; // degrees: 0 closed, -90 open, in between while turning
};

// A row's rectangle in screen pixels.
struct RowRect
{
    glm::vec2 m_min;
    glm::vec2 m_max;
};

// The "Scene" tab: the two creation buttons, the filter "##filter_hierarchy" and the rows of
// the objects without a parent, in id order, inside the child "##hierarchy_objects".
void show_hierarchy_window();
// One row and, while it is open (or the filter has a term), its children's rows. selection is
// set when the row is clicked; dropped, when given, is set when a drop on this row re-parented
// the dragged object.
RowRect show_hierarchy_row(Object* object, Object** selection, unsigned depth, bool* dropped = nullptr);
// Whether the object's name or the name of one of its descendants passes the hierarchy filter
// (an empty filter passes everything).
bool passes_hierarchy_filter(const Object* object);
// The filters of the two tabs and the row states, for callers that set them as the user would.
ImGuiTextFilter& hierarchy_filter();
ImGuiTextFilter& archetype_filter();
HierarchyRowState& hierarchy_row_state(const Object* object);

// The "Archetypes" tab: its filter and one entry per archetype passing it, in name order.
void show_archetypes_window();
// One entry: a click shows the archetype's preview and selects it; a press starts its drag.
void show_archetype_entry(Archetype* archetype, Archetype** selected);
// Ends the archetype preview: the preview object and its camera are destroyed and the scene
// gets its editor camera back. Nothing when there is no preview.
void end_archetype_preview();
// Forgets the preview's camera object and the remembered editor camera when they are object (or
// every one of them when object is null), so that no freed camera is handed back.
void forget_preview_cameras(const Object* object);

// The recorders of the tab's changes; each builds one action from the object's current state
// and records it.
void record_object_creation(const Object& object);
void record_object_creation_with_icon(const Object& object);
// Records the move of child from its current parent (-1 when none) to new_parent.
void record_add_child(const Object& child, const Object& new_parent);
void record_remove_parent(const Object& object);
