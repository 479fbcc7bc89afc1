/*
 * Draws the inspector row of a link in one of two forms. A bound link gets its variable's name and
 * an unlink button; an unbound one gets a row opened by begin_unbound_row and closed by
 * end_unbound_row, which adds a button and a filtered popup for choosing a variable. The two calls
 * must be paired, because the first pushes an item width that the second pops.
 */
#include "engine/editor/inspectors/link_editor.h"
#include "engine/behaviour_trees/link_popup.h"

#include "engine/editor/editor.h"

#include <imgui.h>

namespace link_editor_detail
{
// Returns false once the button has unlinked the link, otherwise true.
bool draw_bound_row(ILink& link, const char* label)
{
    // The label column reads these shared settings, so they are widened for this text alone and
    // then restored for later rows.
    const float width = label_width;
    const int max_chars = label_max_chars;
    label_width = 230.0f;
    label_max_chars = 23;
    const std::string text = "Linked to " + link.m_name;
    draw_label_column(text.c_str());
    label_width = width;
    label_max_chars = max_chars;
    const std::string button = std::string("UnLink##") + label;
    if (ImGui::Button(button.c_str()))
    {
        link.unlink();
        return false;
    }
    return true;
}

void begin_unbound_row(const char* label)
{
    ImGui::PushItemWidth(200.0f);
    const std::string caption = std::string(label) + ": ";
    draw_label_column(caption.c_str());
    ImGui::NewLine();
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + label_indent);
}

// Pairs each raw name, used for linking, with its indented text, used for display and filtering:
// "speed" gives "speed" and "   speed". Candidate order is kept.
std::vector<std::pair<std::string, std::string>> popup_entries(const std::vector<std::string>& candidates,
                                                               const std::string& filter)
{
    const ImGuiTextFilter text_filter(filter.c_str());
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : candidates)
    {
        std::string item = "   " + name;
        if (text_filter.PassFilter(item.c_str()))
            entries.emplace_back(name, std::move(item));
    }
    return entries;
}

void end_unbound_row(ILink& link, const char* label, const std::vector<std::string>& candidates,
                     std::string& filter)
{
    ImGui::PopItemWidth();
    ImGui::SameLine(0.0f, 10.0f);
    const std::string button = std::string("Link##") + label;
    // Text after ## counts towards the ImGui id without being displayed, so rows with different
    // labels open separate popups.
    const std::string popup = std::string("select var##") + label;
    if (ImGui::Button(button.c_str()))
        ImGui::OpenPopup(popup.c_str());
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(5.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, 5.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 10.0f));
    if (ImGui::BeginPopup(popup.c_str()))
    {
        // The entries are drawn selected in the accent colour made clear, so only hovering and
        // pressing show it.
        const glm::vec3& accent = editor().m_accent_color;
        ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(accent.r, accent.g, accent.b, 0.0f));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(accent.r, accent.g, accent.b, 0.86f));
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(accent.r, accent.g, accent.b, 1.0f));
        // The filter object is rebuilt on each draw from the caller's string, and typed text is
        // copied back so it survives to the next one. Doing this before the entries are built lets
        // typing narrow the list at once.
        ImGuiTextFilter text_filter(filter.c_str());
        if (text_filter.Draw("##filter_show_in_editor"))
            filter = text_filter.InputBuf;
        ImGui::Separator();
        for (const auto& [name, item] : popup_entries(candidates, filter))
        {
            if (ImGui::Selectable(item.c_str(), true))
            {
                link.link_to_variable(name);
                ImGui::CloseCurrentPopup();
                break;
            }
        }
        ImGui::PopStyleColor(3);
        ImGui::EndPopup();
    }
    // The four style values were pushed whether or not the popup is open, so they are popped
    // outside the branch.
    ImGui::PopStyleVar(4);
}
} // namespace link_editor_detail
