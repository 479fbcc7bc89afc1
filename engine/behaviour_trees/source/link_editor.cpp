/*
 * Draws a link's editor row with ImGui: a bound link shows its target and an unlink button, an
 * unbound one a caption and a popup of candidates to link to. The unbound row comes in two halves
 * that must be called as a pair, since the first pushes an item width that the second pops.
 */
#include "engine/behaviour_trees/link_editor.h"

#include <imgui.h>

#include <array>
#include <cstring>

namespace link_editor_detail
{
bool draw_bound_row(ILink& link, const char* label)
{
    // The label settings are shared globals, so they are put back after this row's text.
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
        // False tells the caller that the link was unbound in this very frame.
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

void end_unbound_row(ILink& link, const char* label, const std::vector<std::string>& candidates,
                     std::string& filter)
{
    ImGui::SameLine(0.0f, 10.0f);
    const std::string button = std::string("Link##") + label;
    const std::string popup = std::string("select var##") + label;
    if (ImGui::Button(button.c_str()))
        ImGui::OpenPopup(popup.c_str());
    if (ImGui::BeginPopup(popup.c_str()))
    {
        // The zeroed buffer takes at most 255 characters, so the last byte still ends the text.
        std::array<char, 256> buffer{};
        std::strncpy(buffer.data(), filter.c_str(), buffer.size() - 1);
        if (ImGui::InputText("##filter_show_in_editor", buffer.data(), buffer.size()))
            filter = buffer.data();
        ImGui::Separator();
        for (const std::string& name : candidates)
        {
            // The match is case-sensitive and may be anywhere: "pee" keeps "speed", "Sp" hides it.
            if (!filter.empty() && name.find(filter) == std::string::npos)
                continue;
            const std::string item = "   " + name;
            if (ImGui::Selectable(item.c_str()))
            {
                link.link_to_variable(name);
                ImGui::CloseCurrentPopup();
                break;
            }
        }
        ImGui::EndPopup();
    }
    ImGui::PopItemWidth();
}
} // namespace link_editor_detail
