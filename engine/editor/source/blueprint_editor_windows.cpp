// The behaviour-tree editor's windows: the node palette ("Nodes"), the selected node's inspector
// ("Inspector"), the settings ("Settings") and the canvas on which the head tree and the free
// trees are drawn, selected and arranged.
#include "engine/behaviour_trees/blueprint.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/widgets.h"
#include "engine/resources/resource_manager.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>

using BlueprintEditor::EditorNode;
using BlueprintEditor::EditorTree;
using BlueprintEditor::NodeID;

namespace
{
// Returns a reference, so callers both test and assign the editor's pending node through it. A
// non-null value means a palette drag is in progress, and the slot holds the node until it is
// placed or destroyed.
Node*& dragged_node()
{
    return editor().m_pending_node;
}

// Restores the two label settings the tabs change for one call.
class LabelLayout
{
public:
    // The old globals are saved in the initialiser list, before the body overwrites them.
    LabelLayout(float width, float indent) : m_width(label_width), m_indent(label_indent)
    {
        label_width = width;
        label_indent = indent;
    }
    ~LabelLayout()
    {
        label_width = m_width;
        label_indent = m_indent;
    }
    // A copy would run the destructor a second time and write the saved values back at the wrong
    // moment.
    LabelLayout(const LabelLayout&) = delete;
    LabelLayout& operator=(const LabelLayout&) = delete;

private:
    float m_width;
    float m_indent;
};

// True just in the frame in which the left button goes down, when its held duration is exactly
// zero. The palette needs this because a menu item reports its click on release, too late to begin
// a drag.
bool pressed_this_frame()
{
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseDown[0] && io.MouseDownDuration[0] == 0.0f;
}

// The texts are virtual data of a node, not of its factory, so a temporary node is created and
// destroyed in each frame the tooltip is up.
void show_node_tooltip(NodeFactoryManager::IFactory& factory)
{
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 3.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 6.0f));
    ImGui::BeginTooltip();
    Node* shown = factory.create();
    if (shown != nullptr)
    {
        ImGui::TextUnformatted(shown->description());
        if (const char* text = shown->success_text())
            ImGui::TextColored(ImVec4(0.458f, 0.615f, 0.203f, 1.0f), "[SUCCESS] %s", text);
        if (const char* text = shown->failure_text())
            ImGui::TextColored(ImVec4(0.925f, 0.435f, 0.435f, 1.0f), "[FAILURE] %s", text);
        if (const char* text = shown->running_text())
            ImGui::TextColored(ImVec4(1.0f, 0.886f, 0.2f, 1.0f), "[RUNNING] %s", text);
        // Deleted after the last text is drawn, so a text pointer that leads into the node stays
        // valid while it is used.
        engine_delete(shown);
    }
    ImGui::EndTooltip();
    ImGui::PopStyleVar(2);
}

ImU32 packed(const Color& color)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
}
} // namespace

// One filter lives for the whole run, so the typed text survives between frames and other callers
// see the same object.
ImGuiTextFilter& node_palette_filter()
{
    static ImGuiTextFilter filter;
    return filter;
}

// Strips a trailing "Node" and puts a space before each ASCII capital: "MoveToNode" gives "Move
// To" after four spaces, three from the indent and one from the M. Adjacent capitals are split
// too, so "AINode" reads "A I".
std::string node_palette_label(const std::string& type_name)
{
    // Two registered types do not end in "Node"; they keep their whole name.
    const bool suffixed = type_name.size() >= 4 && type_name.compare(type_name.size() - 4, 4, "Node") == 0;
    const std::string base = suffixed ? type_name.substr(0, type_name.size() - 4) : type_name;
    std::string label = "   ";
    for (const char c : base)
    {
        if (c >= 'A' && c <= 'Z')
            label += ' ';
        label += c;
    }
    return label;
}

// Abandons a drag. Clearing the slot matters as much as the deletion: the palette refuses to start
// a new drag while it is non-null.
void drop_dragged_node()
{
    engine_delete(dragged_node());
    dragged_node() = nullptr;
}

void show_node_palette()
{
    ImGuiTextFilter& filter = node_palette_filter();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 3.0f);
    ImGui::Indent(15.0f);
    if (filter.Draw("##filter_add_node", 270.0f))
        editor().set_flags(editor_filter_edited);
    ImGui::Unindent(15.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 4.0f));
    // Read after the filter box is drawn, so text typed in this frame already counts.
    const bool searching = filter.IsActive();

    for (auto& [category, types] : NodeFactoryManager::registry())
    {
        std::string title = node_category_name(category);
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        if (!title.empty())
            title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        const bool open = ImGui::CollapsingHeader(title.c_str());
        // An active search looks inside closed categories as well; their headers are still drawn,
        // even when no entry matches.
        if (!open && !searching)
            continue;
        for (auto& [name, factory] : types)
        {
            // The filter sees the spaced label, not the type name, so "move to" finds MoveToNode
            // and "moveto" does not.
            const std::string label = node_palette_label(name);
            if (!filter.PassFilter(label.c_str()))
                continue;
            ImGui::MenuItem(label.c_str());
            // The hover test refers to the item submitted last, so nothing may be drawn between
            // the menu item and this line.
            if (!ImGui::IsItemHovered())
                continue;
            // The null test keeps a node that is already being dragged; overwriting the slot would
            // leak it.
            if (pressed_this_frame() && dragged_node() == nullptr)
                dragged_node() = factory->create();
            show_node_tooltip(*factory);
        }
    }

    // The header call comes first in the condition, so the header is still drawn during a search.
    if (ImGui::CollapsingHeader("Blueprints") || searching)
    {
        if (ResourceManager* manager = current_resource_manager())
        {
            for (auto& [name, tree] : manager->table<BehaviourTree>())
            {
                // Cuts the last five characters off the resource name, so a 12-character name
                // keeps its first 7. A name shorter than five gives an empty stem instead of
                // wrapping the unsigned length.
                const std::string stem = name.size() >= 5 ? name.substr(0, name.size() - 5) : std::string();
                const std::string label = "   " + stem;
                if (!filter.PassFilter(label.c_str()))
                    continue;
                ImGui::MenuItem(label.c_str());
                if (ImGui::IsItemHovered() && pressed_this_frame() && dragged_node() == nullptr)
                    dragged_node() = new Blueprint(stem);
            }
        }
    }

    // Ends the drag wherever the button is released. The slot is emptied before the node is handed
    // on, so it never refers to a node that has been placed or deleted. The drop flag is the one
    // show_blueprint_canvas last stored.
    if (dragged_node() != nullptr && ImGui::IsMouseReleased(0))
    {
        Node* node = dragged_node();
        dragged_node() = nullptr;
        if (blueprint_editor().m_drop_enabled && blueprint_editor().m_blueprint != nullptr)
            add_free_node(node);
        else
            engine_delete(node);
    }
    ImGui::PopStyleVar();
}

// Shows the selected node's own editor. With no valid selection it requests node id 1 and shows
// the blueprint itself for this frame. Nothing is drawn if the result is null, as with an editor
// node that has no node behind it.
void show_node_inspector_tab()
{
    const LabelLayout layout(60.0f, 20.0f);
    BlueprintEditorState& state = blueprint_editor();
    Node* shown = nullptr;
    if (EditorNode* selected = find_editor_node(state.m_selected_node))
        shown = selected->m_node;
    else
    {
        select_editor_node(find_editor_node(NodeID(1)));
        shown = state.m_blueprint;
    }
    if (shown != nullptr)
        shown->show_in_editor();
}

void show_editor_settings()
{
    const LabelLayout layout(60.0f, 20.0f);
    BlueprintEditorState& state = blueprint_editor();
    BlueprintEditor::Settings& settings = state.m_settings;
    ImGui::Checkbox("Move as a tree", &settings.m_tree_move);
    ImGui::InputFloat("Balance Y dist", &settings.m_y_dist, 0.0f, 0.0f, "%f");
    ImGui::InputFloat("Balance X dist", &settings.m_x_dist, 0.0f, 0.0f, "%f");
    if (ImGui::CollapsingHeader("Colors"))
    {
        if (ImGui::Button("Reset"))
            settings.m_colors = BlueprintEditor::Settings::default_colors();
        ImGui::PushItemWidth(200.0f);
        const std::pair<const char*, int> editors[] = {
            {"Background", BlueprintEditor::color_background},
            {"Grid", BlueprintEditor::color_grid},
            {"Links", BlueprintEditor::color_links},
            {"Node", BlueprintEditor::color_node},
            {"NodeButton", BlueprintEditor::color_node_button},
            {"SelectedNode", BlueprintEditor::color_selected_node}};
        // ColorEdit4 reads and writes four consecutive floats from this address, so Color must
        // keep r, g, b and a adjacent and in that order.
        for (const auto& [label, index] : editors)
            ImGui::ColorEdit4(label, &settings.m_colors[static_cast<std::size_t>(index)].r);
        ImGui::PopItemWidth();
    }
    const std::string counter = std::to_string(state.m_next_id.m_value);
    // The limit is about 80% of the unsigned 64-bit range, so the warning appears well before the
    // ids run out. The float conversion is coarse, but precise enough for such a threshold.
    if (static_cast<float>(state.m_next_id.m_value) > 1.4757395e19f)
    {
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "%s", counter.c_str());
        ImGui::SameLine();
        ImGui::TextUnformatted("Node ids are about to run out: rebuild the tree's layout");
    }
    else
        ImGui::TextUnformatted(counter.c_str());
}

// ---- The canvas ------------------------------------------------------------------------------------

namespace
{
const ImVec2 node_size(BlueprintEditor::node_width, BlueprintEditor::node_height);

// The camera as it stood when the frame's drawing began. The centre is in screen pixels, while the
// offset is in canvas units and is added before the zoom.
struct CanvasView
{
    ImVec2 m_centre;
    float m_zoom;
    glm::vec2 m_offset;

    // Screen point of a canvas point: the inverse of canvas_point.
    ImVec2 screen(glm::vec2 point) const
    {
        // With centre (800, 450), zoom 2 and offset (10, 0), the point (40, -20) lands at x = 800
        // + 50 * 2 = 900 and y = 450 - 20 * 2 = 410.
        return ImVec2(m_centre.x + (point.x + m_offset.x) * m_zoom,
                      m_centre.y + (point.y + m_offset.y) * m_zoom);
    }
};

// Moves a node, and with "Move as a tree" its whole subtree, by delta canvas units.
void move_subtree(EditorNode& node, glm::vec2 delta, bool whole_tree)
{
    // The delta must already be divided by the zoom. Links need no update, since draw_tree works
    // them out from the positions. The recursion relies on the child ids forming no cycle.
    node.m_position += delta;
    if (!whole_tree)
        return;
    for (EditorNode* child : find_child_editor_nodes(node.m_child_ids))
        move_subtree(*child, delta, true);
}

// Draws in two passes so that the boxes cover the link ends. The hovered pointer is passed from
// call to call and a later hit replaces an earlier one, so where boxes overlap the one drawn on
// top wins.
void draw_tree(EditorTree& tree, const CanvasView& view, ImDrawList& list, EditorNode*& hovered)
{
    const BlueprintEditor::Settings& settings = blueprint_editor().m_settings;
    const ImVec2 half(node_size.x * view.m_zoom * 0.5f, node_size.y * view.m_zoom * 0.5f);
    for (auto& [id, node] : tree)
    {
        const ImVec2 centre = view.screen(node.m_position);
        for (EditorNode* child : find_child_editor_nodes(node.m_child_ids))
        {
            const ImVec2 to = view.screen(child->m_position);
            // A link runs from the middle of the parent's bottom edge to the middle of the child's
            // top edge; a node's position is the centre of its box.
            list.AddLine(ImVec2(centre.x, centre.y + half.y), ImVec2(to.x, to.y - half.y),
                         packed(settings.m_colors[BlueprintEditor::color_links]), 2.0f);
        }
    }
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (auto& [id, node] : tree)
    {
        const ImVec2 centre = view.screen(node.m_position);
        const ImVec2 low(centre.x - half.x, centre.y - half.y);
        const ImVec2 high(centre.x + half.x, centre.y + half.y);
        // The highlight takes precedence over a missing node, which in turn takes precedence over
        // the ordinary colour.
        const int color = node.m_highlight > 0.0f  ? BlueprintEditor::color_selected_node
                          : node.m_node == nullptr ? BlueprintEditor::color_node_button
                                                   : BlueprintEditor::color_node;
        list.AddRectFilled(low, high, packed(settings.m_colors[static_cast<std::size_t>(color)]));
        // The title is clipped to its box: a long name or a small zoom cuts it at the box's edge.
        const std::string& text = node.m_node != nullptr ? node.m_display_name : std::string("(no node)");
        // Passing true intersects the box with the current clip area, so a title on a box partly
        // outside the canvas stays inside the window.
        list.PushClipRect(low, high, true);
        list.AddText(ImVec2(low.x + 6.0f, centre.y - ImGui::GetFontSize() * 0.5f), IM_COL32_WHITE,
                     text.c_str());
        list.PopClipRect();
        if (mouse.x >= low.x && mouse.x <= high.x && mouse.y >= low.y && mouse.y <= high.y)
            hovered = &node;
    }
}
} // namespace

// Draws first and handles input afterwards, because the clicks below need the hovered node that
// drawing finds. Changes to positions or camera therefore show in the next frame.
void show_blueprint_canvas()
{
    BlueprintEditorState& state = blueprint_editor();
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 low(304.0f, 24.0f);
    // A 1920 by 1080 display gives a canvas from x 304 to 1520 and y 24 to 1080. The maxima keep
    // at least one pixel each way when the display is smaller than the margins.
    const ImVec2 high(std::max(low.x + 1.0f, io.DisplaySize.x - 400.0f),
                      std::max(low.y + 1.0f, io.DisplaySize.y));
    ImGui::SetNextWindowPos(low);
    ImGui::SetNextWindowSize(ImVec2(high.x - low.x, high.y - low.y));
    // Clicking the canvas must not raise it over the other windows, and the wheel and drags are
    // kept free for zooming and moving nodes.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##blueprint_canvas", nullptr, flags))
    {
        const BlueprintEditor::Settings& settings = state.m_settings;
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(low, high, packed(settings.m_colors[BlueprintEditor::color_background]));
        // Lines are 64 canvas units apart, but never closer than 8 pixels. Below zoom 0.125 the
        // spacing stays at 8 pixels, which bounds the number of lines.
        const float step = std::max(8.0f, 64.0f * state.m_cam_zoom);
        const CanvasView view{ImVec2((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f), state.m_cam_zoom,
                              state.m_cam_offset};
        const ImVec2 origin = view.screen(glm::vec2(0.0f));
        const ImU32 grid = packed(settings.m_colors[BlueprintEditor::color_grid]);
        // The remainder aligns the grid with the canvas origin. With the left edge at 304, the
        // origin at 912 and a step of 64, 608 mod 64 is 32, so lines start at 336 and the tenth
        // falls on 912. A negative remainder merely starts the loop left of the edge.
        for (float x = low.x + std::fmod(origin.x - low.x, step); x < high.x; x += step)
            list.AddLine(ImVec2(x, low.y), ImVec2(x, high.y), grid);
        for (float y = low.y + std::fmod(origin.y - low.y, step); y < high.y; y += step)
            list.AddLine(ImVec2(low.x, y), ImVec2(high.x, y), grid);

        EditorNode* hovered = nullptr;
        draw_tree(state.m_head_tree, view, list, hovered);
        for (EditorTree& tree : state.m_free_trees)
            draw_tree(tree, view, list, hovered);

        const bool over = ImGui::IsWindowHovered();
        // A node dragged from the palette is dropped into the tree while the mouse is here.
        state.m_drop_enabled = over;
        // Kept as an id and looked up again each frame, because a pointer could outlive its node.
        // A default id stands for no node.
        static NodeID moving;
        if (over && ImGui::IsMouseClicked(0))
        {
            select_editor_node(hovered);
            moving = hovered != nullptr ? hovered->m_id : NodeID();
        }
        if (!ImGui::IsMouseDown(0))
            moving = NodeID();
        // The canvas need not be hovered here, so a drag continues when the mouse leaves it.
        // Dividing by the zoom keeps the node under the cursor: 30 pixels at zoom 2 move it 15
        // units.
        if (EditorNode* node = find_editor_node(moving); node != nullptr && ImGui::IsMouseDragging(0, 0.0f))
            move_subtree(*node, glm::vec2(io.MouseDelta.x, io.MouseDelta.y) / state.m_cam_zoom,
                         settings.m_tree_move);
        // Right-click on a node: attach a free tree to the selected node, detach a subtree, or
        // delete a free tree.
        static NodeID context;
        // The id is remembered because the popup stays open over later frames, when the mouse may
        // be over another node or none.
        if (over && hovered != nullptr && ImGui::IsMouseClicked(1))
        {
            context = hovered->m_id;
            ImGui::OpenPopup("##canvas_node");
        }
        // Why the last attach was refused, shown along the canvas's bottom edge for a few
        // seconds (counted in frames, as the editor's animations are).
        static std::string refusal;
        static int refusal_frames = 0;
        if (ImGui::BeginPopup("##canvas_node"))
        {
            EditorNode* target = find_editor_node(context);
            EditorNode* selected = find_editor_node(state.m_selected_node);
            // The chain allows one action per frame and does not touch the target after detaching
            // or deleting it. Without a target the popup has no entries.
            if (target != nullptr && ImGui::MenuItem("Attach to selected"))
            {
                // Asked before the attempt, while the trees are still in the state being judged;
                // the text is kept only if attaching fails.
                const std::string reason = attach_refusal(selected, target);
                if (!attach_free_tree(selected, target))
                {
                    refusal = reason;
                    // About five seconds at 60 frames per second.
                    refusal_frames = 300;
                }
            }
            else if (target != nullptr && ImGui::MenuItem("Detach"))
                detach_subtree(target);
            else if (target != nullptr && ImGui::MenuItem("Delete tree"))
                delete_free_tree(target);
            ImGui::EndPopup();
        }
        if (refusal_frames > 0)
        {
            // Over every window, wrapped to the canvas's width, along its top edge.
            --refusal_frames;
            const float wrap = std::max(high.x - low.x - 32.0f, 100.0f);
            // Measured with the same wrap width as the drawing below, so the background fits the
            // wrapped text.
            const ImVec2 size = ImGui::CalcTextSize(refusal.c_str(), nullptr, false, wrap);
            const ImVec2 at(low.x + 16.0f, low.y + 12.0f);
            ImDrawList& front = *ImGui::GetForegroundDrawList();
            front.AddRectFilled(ImVec2(at.x - 6.0f, at.y - 4.0f),
                                ImVec2(at.x + size.x + 6.0f, at.y + size.y + 4.0f),
                                IM_COL32(20, 20, 26, 230));
            front.AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, IM_COL32(255, 226, 51, 255),
                          refusal.c_str(), nullptr, wrap);
        }
        // Middle-button drags pan the camera; dividing by the zoom makes the canvas follow the
        // mouse pixel for pixel.
        if (over && ImGui::IsMouseDragging(2, 0.0f))
            state.m_cam_offset += glm::vec2(io.MouseDelta.x, io.MouseDelta.y) / state.m_cam_zoom;
        // Only the wheel's direction counts, and one step up and one down cancel out. The clamp
        // keeps the zoom above zero, which the divisions above depend on. The offset is unchanged,
        // so zooming holds the point at the canvas centre in place.
        if (over && io.MouseWheel != 0.0f)
            state.m_cam_zoom =
                std::clamp(state.m_cam_zoom * (io.MouseWheel > 0.0f ? 1.1f : 1.0f / 1.1f), 0.1f, 10.0f);
    }
    // ImGui requires End even when Begin returns false, so it stands outside the condition.
    ImGui::End();
}
