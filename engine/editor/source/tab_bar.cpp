/*
 * Draws a vertical bar of coloured collapsing headers in one ImGui child window and runs the body
 * callback of each tab that is open. Tabs carry colours packed once at construction, which draw
 * pushes around their header. The bar keeps its child height and wheel latch from one draw to the
 * next, so the same bar object has to be used every frame. The result is true when at least one
 * body that ran reported a change.
 */
#include "engine/editor/tab_bar.h"

#include "engine/editor/widgets.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

// Channel values are expected within 0..1; only the brightened ones need clamping.
static std::uint32_t channel(float value, float factor, bool clamp)
{
    // Truncates instead of rounding: 0.5 gives 127. Clamping matters once a factor brightens: 0.9
    // * 1.24 gives 284, which the mask alone would wrap to 28, a nearly black channel.
    const int scaled = static_cast<int>(value * 255.0f * factor);
    return static_cast<std::uint32_t>(clamp ? std::clamp(scaled, 0, 255) : scaled) & 0xFFu;
}

// Red goes in the lowest byte and alpha in the highest, ImGui's default order for packed colours;
// opaque red is 0xFF0000FF.
static std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

EditorTab::EditorTab(std::string label, std::function<bool()> body, const glm::vec4& c)
    : m_label(std::move(label)), m_body(std::move(body)),
      m_base_color(pack(channel(c.r, 1.0f, false), channel(c.g, 1.0f, false), channel(c.b, 1.0f, false),
                        channel(c.a, 1.0f, false))),
      m_hovered_color(pack(channel(c.r, 1.21f, true), channel(c.g, 1.12f, true), channel(c.b, 1.16f, true),
                           channel(c.a, 1.0f, true))),
      m_active_color(pack(channel(c.r, 1.24f, true), channel(c.g, 1.24f, true), channel(c.b, 1.32f, true),
                          channel(c.a, 1.0f, true)))
{
}

bool EditorTabBar::draw(const std::vector<EditorTab>& tabs, const char* id)
{
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 10.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 3.0f));

    // Wheel latch: a child that takes no input cannot be hovered, so the wheel scrolls the
    // surrounding window while the latch runs.
    if (ImGui::GetIO().MouseWheel != 0.0f && m_wheel_frames == 0)
        m_wheel_frames = 5;
    else if (m_wheel_frames > 0)
        --m_wheel_frames;

    // The latch counts from 5 down to 0, so input is off for five draws; turning the wheel
    // meanwhile does not restart it.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar;
    if (m_wheel_frames != 0)
        flags |= ImGuiWindowFlags_NoInputs;
    const bool visible = ImGui::BeginChild(id, ImVec2(0.0f, m_child_height), true, flags);
    if (visible)
        ImGui::Spacing();

    const float saved_indent = label_indent;
    label_indent = 5.0f;
    bool changed = false;
    for (const EditorTab& tab : tabs)
    {
        ImGui::PushStyleColor(ImGuiCol_Header, tab.m_base_color);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, tab.m_hovered_color);
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, tab.m_active_color);
        const ImGuiTreeNodeFlags header = ImGuiTreeNodeFlags_Framed | ImGuiTreeNodeFlags_NoTreePushOnOpen |
                                          ImGuiTreeNodeFlags_NoAutoOpenOnLog;
        if (visible && ImGui::CollapsingHeader(tab.m_label.c_str(), header))
        {
            ImGui::Separator();
            // Not undone: every later header and body of the bar starts further right.
            ImGui::Indent(10.0f);
            // Pops only the frame padding, the last variable pushed. It is pushed again after the
            // body so that the final PopStyleVar(2) still matches; a body must leave the style
            // stack as it found it.
            ImGui::PopStyleVar(); // the bodies draw with the surrounding frame padding
            if (tab.m_body())
                changed = true;
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 3.0f));
        }
        ImGui::PopStyleColor(3);
        ImGui::Separator();
    }

    // The height follows the content, one frame late.
    const float free = ImGui::GetContentRegionMax().y - ImGui::GetCursorPosY();
    // With a height of 300 and 40 left over the next height is 260; an overflow of 50 makes free
    // negative and gives 350. A result of zero or less is dropped.
    if (m_child_height - free > 0.0f)
        m_child_height -= free;
    // ImGui requires EndChild even when BeginChild returned false.
    ImGui::EndChild();
    label_indent = saved_indent;

    const ImVec2 cursor = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(cursor.x, cursor.y - 10.0f));
    ImGui::Separator();
    ImGui::SetCursorPos(cursor);

    ImGui::PopStyleVar(2);
    return changed;
}
