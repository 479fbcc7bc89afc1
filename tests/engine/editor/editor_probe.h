// Probes for the editors' tests, on top of the headless ImGui fixture: what a frame draws, read
// back as text from ImGui's log, and the identity of a field, by which it is focused or pressed
// as if the user had clicked it.
#pragma once

#include "support/imgui_fixture.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

class EditorProbe : public ImGuiFixture
{
protected:
    // One frame of draw whose drawn text is logged. With open_nodes every tree node of the frame
    // is open, as ImGui opens them while it logs, so a whole editor is listed; the nodes' stored
    // state stays. Otherwise the nodes are as stored. Returns the logged lines, each with its
    // leading blanks and tree marks removed.
    std::vector<std::string> logged_rows(const std::function<void()>& draw, bool open_nodes = true);

    // The identity of the item labelled by the last element of path, inside the nodes and ID
    // scopes named by the elements before it, in the test window: {"Player", "Force"} is the
    // field "##Force" inside the tree node "Player" when field is true, the node "Force" when not.
    static ImGuiID id_of(const std::vector<const char*>& path, bool field = true);
    // The identity of component n of a multi-float field (InputFloat2, InputFloat3).
    static ImGuiID component_id(const std::vector<const char*>& path, int n);

    // Presses a checkbox, button or tree node in the next frame; draw runs that frame and one
    // more.
    void press(ImGuiID id, const std::function<void()>& draw);
    // Gives a text or number field the keyboard with its text selected, so that typing
    // replaces it; draw runs that frame and one more.
    void focus_field(ImGuiID id, const std::function<void()>& draw);
    // Focuses the field and types text into it, then leaves it.
    void enter(ImGuiID id, const char* text, const std::function<void()>& draw);
    // Marks the tree node at path open, as a click on it would.
    static void open_node(const std::vector<const char*>& path);
};

// True when every label of expected is the start of one row of rows, in that order (a row may
// go on with the field's value). Reports the first label that is missing or out of order, with
// the rows.
::testing::AssertionResult rows_in_order(const std::vector<std::string>& rows,
                                         const std::vector<std::string>& expected);
// True when one row begins with label.
bool has_row(const std::vector<std::string>& rows, const std::string& label);
