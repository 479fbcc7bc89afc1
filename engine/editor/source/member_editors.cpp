/*
 * Draws the inspector's editors for list sizes, pairs, enum names and resource choices. The
 * widgets are immediate mode: each call draws one frame and reports the result of that frame, so
 * the caller applies any choice itself. The begin functions open a tree node, and the matching end
 * function closes it. The resource picker keeps its search text in a PickerFilter owned by the
 * caller, whose terms are parsed from the text buffer and then tested against every name offered.
 */
#include "engine/editor/member_editors.h"

#include "engine/base/report.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <string_view>

//-----------------------------------------------------------------------------
// Lists and pairs
//-----------------------------------------------------------------------------

bool draw_vector_size(int& size, const char* label, bool show_label)
{
    if (show_label && labels_visible)
        draw_label_column(label);
    ImGui::Spacing();
    ImGui::SameLine();
    // The visible part of the label: a caller that draws its own caption passes "##" and an id.
    const std::string_view whole(label);
    // Without "##" find gives npos and substr keeps the whole label; a label that starts with "##"
    // shows no text.
    const std::string_view shown = whole.substr(0, whole.find("##"));
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::SameLine(140.0f);
    ImGui::PushItemWidth(150.0f);
    const std::string id = std::string("Size##") + label;
    ImGui::InputInt(id.c_str(), &size, 1, 100);
    const bool active = ImGui::IsItemActive();
    ImGui::PopItemWidth();
    // An active field hands its text back every frame, so a size above the bound is warned about
    // once per edit: until the field is left or its size comes back within the bound.
    static ImGuiID warned_field = 0;
    const ImGuiID field = ImGui::GetID(id.c_str());
    if (size > max_vector_size && warned_field != field)
    {
        report_warning(std::string("List size ") + std::to_string(size) + " of " + label + " is above " +
                       std::to_string(max_vector_size) + ": clamped");
        warned_field = field;
    }
    else if (warned_field == field && (!active || size <= max_vector_size))
        warned_field = 0;
    // Runs every frame, edited or not, so the caller gets back a size from 0 to max_vector_size; a
    // typed -3 becomes 0.
    size = std::clamp(size, 0, max_vector_size);
    // True while the field is being edited, which is not the same as the size having changed.
    return active;
}

bool begin_vector_elements(const char* label)
{
    // ImGui pushes the tree node only when it is open, so end_vector_elements must be called only
    // after a true result.
    return ImGui::TreeNode((std::string("Elements##") + label).c_str());
}

void end_vector_elements()
{
    ImGui::TreePop();
}

bool begin_pair(const char* label)
{
    if (labels_visible)
        draw_label_column(label);
    // As with the list elements, end_pair belongs only to a true result.
    return ImGui::TreeNode(label);
}

void end_pair()
{
    ImGui::TreePop();
}

//-----------------------------------------------------------------------------
// Enums
//-----------------------------------------------------------------------------

int show_name_menu(std::span<const std::string> names, std::size_t current, const char* label,
                   bool show_label)
{
    if (show_label && labels_visible)
        draw_label_column(label);
    // An index past the end shows an empty caption; the label after "##" still gives the menu an
    // identity.
    const std::string title = (current < names.size() ? names[current] : std::string()) + "##" + label;
    if (!ImGui::BeginMenu(title.c_str()))
        return -1;
    int chosen = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (ImGui::MenuItem(names[i].c_str()))
        {
            chosen = static_cast<int>(i);
            // Leaves the loop rather than the function, because EndMenu must run for every
            // BeginMenu that returned true.
            break;
        }
    ImGui::EndMenu();
    return chosen;
}

//-----------------------------------------------------------------------------
// Resource pickers
//-----------------------------------------------------------------------------

static bool contains_ignoring_case(std::string_view text, std::string_view word)
{
    // std::toupper is undefined for negative values, which a plain char may hold, hence the casts.
    const auto upper_equal = [](char a, char b)
    { return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b)); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), upper_equal) != text.end();
}

void PickerFilter::build()
{
    m_terms.clear();
    const std::string_view text(m_buffer.data());
    std::size_t start = 0;
    // When no comma is left, end is the text size and start moves one past it, which ends the
    // loop. The text " wood, -old ,," gives the terms "wood" and "-old"; blank pieces are dropped.
    while (start <= text.size())
    {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view term = text.substr(start, end - start);
        while (!term.empty() && (term.front() == ' ' || term.front() == '\t'))
            term.remove_prefix(1);
        while (!term.empty() && (term.back() == ' ' || term.back() == '\t'))
            term.remove_suffix(1);
        if (!term.empty())
            m_terms.emplace_back(term);
        start = end + 1;
    }
}

// Terms are tried in order and the first that matches decides: "wood,-old" passes "old_wood",
// while "-old,wood" rejects it. If none matches, the name passes only when every term is an
// exclusion.
bool PickerFilter::passes(std::string_view name) const
{
    if (m_terms.empty())
        return true;
    bool every_term_excludes = true;
    for (const std::string& term : m_terms)
    {
        if (term.front() == '-')
        {
            if (contains_ignoring_case(name, std::string_view(term).substr(1)))
                return false;
        }
        else
        {
            every_term_excludes = false;
            if (contains_ignoring_case(name, term))
                return true;
        }
    }
    return every_term_excludes;
}

void PickerFilter::set_text(std::string_view text)
{
    m_buffer.fill('\0');
    // Copies at most one character less than the buffer holds, so the zero fill leaves a
    // terminator for build() and the text field.
    text.copy(m_buffer.data(), std::min(text.size(), m_buffer.size() - 1));
    build();
}

PickerChoice draw_resource_picker(const std::string* current, const char* label,
                                  std::span<const std::string_view> names, PickerFilter& filter)
{
    if (labels_visible)
        draw_label_column(label);
    ImGui::SetItemAllowOverlap();
    PickerChoice choice;
    const InspectorStyleGap gap;
    const std::string popup = std::string("Resource Selection##") + label;
    const std::string text = current ? shorten_label(*current) : std::string("<empty>##show_in_editor_empty");
    const std::string button = text + "##" + label;
    if (ImGui::Button(button.c_str(), ImVec2(0.0f, 37.5f)))
        ImGui::OpenPopup(popup.c_str());
    // A closed popup returns the choice untouched, and EndPopup must be skipped in that case.
    if (!ImGui::BeginPopup(popup.c_str()))
        return choice;
    // passes() reads the parsed terms and not the buffer, so each edit has to rebuild them.
    if (ImGui::InputText("##filter_show_in_editor", filter.m_buffer.data(), filter.m_buffer.size()))
        filter.build();
    ImGui::Separator();
    // The "null" entry obeys the filter too: typing "wood" hides it.
    if (filter.passes("null") && ImGui::MenuItem("null"))
        choice.m_kind = PickerChoice::null_entry;
    if (choice.m_kind == PickerChoice::nothing)
        for (const std::string_view name : names)
        {
            if (!filter.passes(name))
                continue;
            // MenuItem needs a terminated string, which a string_view does not guarantee.
            const std::string item(name);
            if (ImGui::MenuItem(item.c_str()))
            {
                choice.m_kind = PickerChoice::resource;
                choice.m_name = item;
                break;
            }
        }
    ImGui::EndPopup();
    return choice;
}
