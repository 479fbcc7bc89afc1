// The inspector space's "Inspector" tab: the selected object's header (its active box, its
// name and its archetype link, through which it is saved as an archetype and refreshed from
// it), then its "Transform" section and the inspectors of its components. Renaming and every
// transform edit are recorded as undoable actions.
#pragma once

struct ImGuiInputTextCallbackData;
class Object;

// The object the tab shows: taken from the editor's selection each time the tab is drawn; the
// component inspectors read it too.
Object*& inspected_object();

// The tab: nothing without a selection; else the header, then the child "##components" with the
// transform section and the component inspectors.
void show_inspector_window();
// The inspected object's header. The name field "##name_inspector" edits a 100-byte copy of the
// name: while it is being edited blanks show as '_' and letters as lower case, and an edit is
// stored with blanks; leaving the field records one rename. Merely showing an object changes
// nothing of its name.
void show_object_header();
// The collapsing header "Transform": local position "##Tr", rotation "##Rt" as Euler angles in
// degrees and scale "##Sc" (uniform, or per axis after "inspector_expand_size"), the snap
// settings, the tool buttons "translate", "rotate" and "resize", and "reset transform".
void show_transform_inspector();
// The name field's callback: with every frame's call (CallbackAlways) it marks the field active
// through the user data (a bool) and shows blanks as '_' and letters in lower case; a typed
// character other than a letter, a digit, a blank or '_' is dropped (returns 1).
int name_input_filter(ImGuiInputTextCallbackData* data);

// The uniform scale field's rule: the x scale becomes new_x and y and z follow in proportion; a
// new_x of 0 or below keeps the scale. From an x scale of 0 there is no proportion to keep, and
// all three axes become new_x.
bool uniform_rescale(float (&scale)[3], float new_x);
