/*
 * Runs ImGui frames without a user and reads back or drives what they draw. Text comes from
 * ImGui's log, which is split into rows and stripped of its decoration; input goes the other way,
 * by computing the ID an item will have and asking ImGui to activate it. IDs are hashed from the
 * "test" window downwards, so that window must have been drawn once before an ID is asked for. The
 * row helpers at the end compare by prefix, since a row may go on with a value.
 */
#include "editor_probe.h"

#include <imgui_internal.h>

#include <climits>
#include <sstream>

std::vector<std::string> EditorProbe::logged_rows(const std::function<void()>& draw, bool open_nodes)
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    g.LogBuffer.clear();
    std::string text;
    frame(
        [&]
        {
            // The argument is the tree depth down to which nodes open by themselves while logging:
            // INT_MAX opens every level, 0 none. A negative value would select ImGui's own default
            // depth.
            ImGui::LogToBuffer(open_nodes ? INT_MAX : 0);
            draw();
            text = g.LogBuffer.c_str(); // LogFinish empties the buffer
            ImGui::LogFinish();
        });
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        // Tree nodes are logged as "> title", framed ones (headers) as "### title ###", buttons
        // as "[ text ]".
        const std::size_t start = line.find_first_not_of(" >#");
        if (start == std::string::npos)
            continue;
        const std::size_t end = line.find_last_not_of(" #");
        // "### bloom ###" has its first kept character at 4 and its last at 8, which gives the
        // five characters "bloom".
        std::string row = line.substr(start, end + 1 - start);
        // "[ Save ]" is 8 long, so 4 characters from position 2 leave "Save". Both brackets must
        // be there, so a label that merely starts with one stays whole.
        if (row.size() > 4 && row.rfind("[ ", 0) == 0 && row.compare(row.size() - 2, 2, " ]") == 0)
            row = row.substr(2, row.size() - 4);
        rows.push_back(row);
    }
    return rows;
}

// The identity scope inside the test window and the nodes named by path.
static ImGuiID path_seed(const std::vector<const char*>& path)
{
    ImGuiID seed = ImGui::FindWindowByName("test")->ID;
    for (const char* element : path)
        seed = ImHashStr(element, 0, seed);
    return seed;
}

ImGuiID EditorProbe::id_of(const std::vector<const char*>& path, bool field)
{
    // The path needs at least one element: the last is the item, and those before it are its
    // scopes.
    const ImGuiID scope = path_seed(std::vector<const char*>(path.begin(), path.end() - 1));
    const std::string last = (field ? std::string("##") : std::string()) + path.back();
    return ImHashStr(last.c_str(), 0, scope);
}

ImGuiID EditorProbe::component_id(const std::vector<const char*>& path, int n)
{
    const ImGuiID field = id_of(path);
    // ImGui pushes the component's index as an int, so its bytes are hashed here and not its
    // digits as text.
    return ImHashData(&n, sizeof(n), field);
}

void EditorProbe::open_node(const std::vector<const char*>& path)
{
    ImGui::FindWindowByName("test")->StateStorage.SetInt(id_of(path, false), 1);
}

void EditorProbe::press(ImGuiID id, const std::function<void()>& draw)
{
    // Activation is only requested here and taken up by the next frame; the second frame lets the
    // effects of the press show.
    ImGui::ActivateItem(id);
    frame(draw);
    frame(draw);
}

void EditorProbe::focus_field(ImGuiID id, const std::function<void()>& draw)
{
    ImGui::ActivateItem(id);
    // Has to follow ActivateItem, which resets these flags. It asks for text input where a widget
    // could also be activated in another way.
    ImGui::GetCurrentContext()->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    frame(draw);
    frame(draw);
}

void EditorProbe::enter(ImGuiID id, const char* text, const std::function<void()>& draw)
{
    focus_field(id, draw);
    type(text);
    frame(draw);
    // Takes the focus away without a key or a click; the frame after it lets the field notice that
    // it was left.
    ImGui::ClearActiveID();
    frame(draw);
}

::testing::AssertionResult rows_in_order(const std::vector<std::string>& rows,
                                         const std::vector<std::string>& expected)
{
    std::size_t next = 0;
    for (const std::string& label : expected)
    {
        // The search never goes back, so a label found earlier than its turn counts as missing. A
        // matched row is used up, and a label expected twice needs two rows.
        while (next < rows.size() && rows[next].rfind(label, 0) != 0)
            ++next;
        if (next == rows.size())
        {
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "no row \"" << label << "\" in order; the rows:";
            for (const std::string& row : rows)
                failure << "\n  " << row;
            return failure;
        }
        ++next;
    }
    return ::testing::AssertionSuccess();
}

bool has_row(const std::vector<std::string>& rows, const std::string& label)
{
    for (const std::string& row : rows)
        if (row.rfind(label, 0) == 0)
            return true;
    return false;
}
