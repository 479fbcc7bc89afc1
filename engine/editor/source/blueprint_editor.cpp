#include "engine/editor/blueprint_editor.h"

#include "engine/base/report.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/editor/editor.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/json_io.h"

#include <glm/common.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

using BlueprintEditor::EditorNode;
using BlueprintEditor::EditorTree;
using BlueprintEditor::NodeID;
using BlueprintEditor::Settings;

namespace
{
const char* const layout_extension = ".editor_tree";

// Reads a member only when present and a scalar, as every settings reader does.
template <class T>
void read_scalar(T& member, const Json::Value& json)
{
    if (is_json_scalar(json))
        read_member(member, json);
}

Color byte_color(int r, int g, int b, int a)
{
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

// The layout name of a tree's ".tree" resource name: the last five characters ("tree" and its
// dot) give way to ".editor_tree".
std::string layout_name(const std::string& tree_name)
{
    const std::size_t cut = tree_name.size() >= 5 ? tree_name.size() - 5 : 0;
    return tree_name.substr(0, cut) + layout_extension;
}

std::string tree_resource_name(const Blueprint& blueprint)
{
    return blueprint.m_tree ? blueprint.m_tree->m_name : blueprint.m_name + ".tree";
}
} // namespace

// ---- Records -------------------------------------------------------------------------------------

void NodeID::to_json(Json::Value& value) const
{
    value["val"] = Json::UInt64(m_value);
}

void NodeID::from_json(const Json::Value& value)
{
    const Json::Value& stored = json_member(value, "val");
    // A negative or fractional number is not an id: the value is kept.
    if (stored.isUInt64())
        m_value = stored.asUInt64();
}

void EditorNode::to_json(Json::Value& value) const
{
    write_member(m_position, value["Position"]);
    write_member(m_id, value["ID"]);
    write_member(m_parent_id, value["ParentNode"]);
    Json::Value& children = value["ChildNodes"];
    children = Json::Value(Json::arrayValue);
    for (const NodeID& child : m_child_ids)
        write_member(child, children.append(Json::Value()));
}

void EditorNode::from_json(const Json::Value& value)
{
    read_member(m_position, json_member(value, "Position"));
    read_member(m_id, json_member(value, "ID"));
    read_member(m_parent_id, json_member(value, "ParentNode"));
    const Json::Value& children = json_member(value, "ChildNodes");
    if (!children.isArray())
        return;
    m_child_ids.clear();
    for (Json::ArrayIndex i = 0; i < children.size(); ++i)
    {
        NodeID child;
        read_member(child, children[i]);
        m_child_ids.push_back(child);
    }
}

std::array<Color, 6> Settings::default_colors()
{
    return {byte_color(45, 45, 55, 255), byte_color(200, 200, 200, 40), byte_color(85, 85, 85, 255),
            byte_color(70, 70, 70, 255), byte_color(148, 105, 44, 255), byte_color(148, 105, 44, 255)};
}

void Settings::to_json(Json::Value& value) const
{
    value["TreeMove"] = m_tree_move;
    value["Y_Dist"] = m_y_dist;
    Json::Value& colors = value["Colors"];
    colors = Json::Value(Json::arrayValue);
    for (const Color& color : m_colors)
        write_member(color, colors.append(Json::Value()));
}

void Settings::from_json(const Json::Value& value)
{
    read_scalar(m_tree_move, json_member(value, "TreeMove"));
    read_scalar(m_y_dist, json_member(value, "Y_Dist"));
    const Json::Value& colors = json_member(value, "Colors");
    for (Json::ArrayIndex i = 0; i < m_colors.size(); ++i)
    {
        const Json::Value& element = json_element(colors, i);
        float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (Json::ArrayIndex c = 0; c < 4; ++c)
            read_scalar(channels[c], json_element(element, c));
        m_colors[i] = Color{channels[0], channels[1], channels[2], channels[3]};
    }
}

// ---- The state -------------------------------------------------------------------------------------

BlueprintEditorState::BlueprintEditorState(const std::string& settings_path) : m_settings_path(settings_path)
{
}

void BlueprintEditorState::read_settings()
{
    if (m_settings_read)
        return;
    m_settings_read = true;
    std::ifstream file(m_settings_path, std::ios::binary);
    if (!file)
    {
        report_warning("Could not open settings file on the editor");
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    // Content that does not parse keeps every default (the parser has warned); a document that
    // parses but lacks "Colors" still rebuilds the colours from nothing.
    Json::Value document;
    if (!parse_json(text.str(), document, m_settings_path))
        return;
    read_pointer_document_with(json_member(document, "Settings"), m_settings_path,
                               [&](const Json::Value& element)
                               { m_settings.from_json(json_member(element, "Value")); });
}

BlueprintEditorState& blueprint_editor()
{
    static BlueprintEditorState state;
    return state;
}

namespace
{
EditorNode* create_editor_node_in(EditorTree& map)
{
    const NodeID id = next_node_id();
    EditorNode& node = map[id];
    node = EditorNode();
    node.m_id = id;
    return &node;
}

// Ids depth first, a node before its children, children in order.
EditorNode* build_editor_tree_in(EditorTree& map, Node* node, NodeID parent)
{
    EditorNode* editor_node = create_editor_node_in(map);
    editor_node->m_parent_id = parent;
    if (node == nullptr || node->m_kind == node_leaf)
        return editor_node;
    for (NodePtr& child : node->m_children)
    {
        if (child == nullptr)
            continue;
        // Map nodes stay where they are when others are inserted.
        const EditorNode* made = build_editor_tree_in(map, child.get(), editor_node->m_id);
        editor_node->m_child_ids.push_back(made->m_id);
    }
    return editor_node;
}
} // namespace

EditorNode* create_editor_node()
{
    return create_editor_node_in(blueprint_editor().m_head_tree);
}

EditorNode* build_editor_tree(Node* node, NodeID parent)
{
    return build_editor_tree_in(blueprint_editor().m_head_tree, node, parent);
}

void EditorNode::bind(Node* node)
{
    m_node = node;
    if (node == nullptr)
        return;
    m_display_name = node->get_display_name();
    const bool edited = node == blueprint_editor().m_blueprint;
    m_is_inner = !edited;
    m_can_have_children = edited || node->m_kind != node_leaf;
    if (!m_can_have_children)
        return;
    const std::vector<EditorNode*> kids = find_child_editor_nodes(m_child_ids);
    for (std::size_t i = 0; i < node->m_children.size() && i < kids.size(); ++i)
        kids[i]->bind(node->m_children[i].get());
}

std::vector<EditorNode*> find_child_editor_nodes(const std::vector<NodeID>& ids)
{
    std::vector<EditorNode*> found;
    if (ids.empty())
        return found;
    BlueprintEditorState& state = blueprint_editor();
    EditorTree* map = nullptr;
    if (state.m_head_tree.count(ids[0]) != 0)
        map = &state.m_head_tree;
    else
    {
        for (EditorTree& tree : state.m_free_trees)
        {
            if (tree.count(ids[0]) != 0)
            {
                map = &tree;
                break;
            }
        }
    }
    if (map == nullptr)
        return found;
    for (const NodeID& id : ids)
    {
        const auto entry = map->find(id);
        if (entry != map->end())
            found.push_back(&entry->second);
    }
    return found;
}

EditorNode* find_editor_node(NodeID id)
{
    BlueprintEditorState& state = blueprint_editor();
    const auto head = state.m_head_tree.find(id);
    if (head != state.m_head_tree.end())
        return &head->second;
    for (EditorTree& tree : state.m_free_trees)
    {
        const auto entry = tree.find(id);
        if (entry != tree.end())
            return &entry->second;
    }
    return nullptr;
}

NodeID max_node_id()
{
    const BlueprintEditorState& state = blueprint_editor();
    NodeID largest;
    if (!state.m_head_tree.empty())
        largest = state.m_head_tree.rbegin()->first;
    for (const EditorTree& tree : state.m_free_trees)
    {
        if (!tree.empty() && largest < tree.rbegin()->first)
            largest = tree.rbegin()->first;
    }
    return largest;
}

NodeID next_node_id()
{
    BlueprintEditorState& state = blueprint_editor();
    const NodeID id = state.m_next_id;
    ++state.m_next_id.m_value;
    return id;
}

glm::vec2 canvas_point(glm::vec2 screen, glm::vec2 framebuffer_size, float zoom, glm::vec2 offset)
{
    const float x = (screen.x - 304.0f - (framebuffer_size.x - 704.0f) * 0.5f) / zoom - offset.x;
    const float y = (screen.y - 24.0f - (framebuffer_size.y - 24.0f) * 0.5f) / zoom - offset.y;
    return {x, y};
}

EditorNode* add_free_node(Node* node)
{
    BlueprintEditorState& state = blueprint_editor();
    Blueprint* blueprint = state.m_blueprint;
    if (node == nullptr)
        return nullptr;
    if (blueprint == nullptr)
    {
        engine_delete(node);
        return nullptr;
    }
    // A tree dropped into itself, or into a tree it holds, would nest itself without end once saved.
    if (const auto* dropped = dynamic_cast<const Blueprint*>(node);
        dropped != nullptr && tree_nests(dropped->m_name, blueprint->m_name))
    {
        if (dropped->m_name == blueprint->m_name)
            report_warning("The behaviour tree " + dropped->m_name + ".tree cannot be dropped into itself");
        else
            report_warning("The behaviour tree " + dropped->m_name + ".tree cannot be dropped into " +
                           blueprint->m_name + ".tree, which it holds");
        engine_delete(node);
        return nullptr;
    }
    EditorNode made;
    made.m_id = next_node_id();
    bool listed = false;
    for (const NodePtr& tree : blueprint->m_free_trees)
        listed = listed || tree.get() == node;
    if (!listed)
    {
        if (node->m_blueprint == nullptr)
            node->attach_to_blueprint(blueprint, nullptr);
        blueprint->m_free_trees.emplace_back(node);
    }
    made.bind(node);
    glm::vec2 mouse(0.0f);
    glm::vec2 size(0.0f);
    if (ImGui::GetCurrentContext() != nullptr)
    {
        const ImGuiIO& io = ImGui::GetIO();
        mouse = glm::vec2(io.MousePos.x, io.MousePos.y);
        size = glm::vec2(io.DisplaySize.x * io.DisplayFramebufferScale.x,
                         io.DisplaySize.y * io.DisplayFramebufferScale.y);
    }
    made.m_position = canvas_point(mouse, size, state.m_cam_zoom, state.m_cam_offset);
    EditorTree& tree = state.m_free_trees.emplace_back();
    return &tree.emplace(made.m_id, std::move(made)).first->second;
}

void select_editor_node(EditorNode* node)
{
    BlueprintEditorState& state = blueprint_editor();
    if (state.m_selected_node.m_value != 0)
    {
        if (EditorNode* previous = find_editor_node(state.m_selected_node))
            previous->m_highlight = 0.0f;
    }
    if (node == nullptr)
    {
        state.m_selected_node = NodeID();
        return;
    }
    state.m_selected_node = node->m_id;
    node->m_highlight = 1.0f;
}

// ---- Editing the tree -------------------------------------------------------------------------------

namespace
{
// The map that holds the editor node of that id: the head tree, a free tree, or null.
EditorTree* map_of(NodeID id)
{
    BlueprintEditorState& state = blueprint_editor();
    if (state.m_head_tree.count(id) != 0)
        return &state.m_head_tree;
    for (EditorTree& tree : state.m_free_trees)
        if (tree.count(id) != 0)
            return &tree;
    return nullptr;
}

// The ids of an editor node and of everything below it in its map.
void collect_subtree(EditorTree& map, NodeID id, std::vector<NodeID>& out)
{
    const auto entry = map.find(id);
    if (entry == map.end())
        return;
    out.push_back(id);
    for (const NodeID& child : entry->second.m_child_ids)
        collect_subtree(map, child, out);
}

// The position of node in the Blueprint's free-tree list, or -1.
std::ptrdiff_t free_tree_index(const Blueprint& blueprint, const Node* node)
{
    for (std::size_t i = 0; i < blueprint.m_free_trees.size(); ++i)
        if (blueprint.m_free_trees[i].get() == node)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

bool is_free_root(const EditorNode* node)
{
    BlueprintEditorState& state = blueprint_editor();
    if (node == nullptr || node->m_node == nullptr || state.m_blueprint == nullptr ||
        node->m_parent_id.m_value != 0)
        return false;
    return map_of(node->m_id) != &state.m_head_tree && free_tree_index(*state.m_blueprint, node->m_node) >= 0;
}

// Gives a subtree moved within the edited Blueprint its new parent. A subtree already attached to
// that Blueprint keeps its bindings and state: attaching it again would run every node's
// on_attach once more and read its nested trees again from their files.
void move_under(Node& node, Blueprint* blueprint, Node* parent)
{
    if (node.m_blueprint == blueprint)
        node.m_parent = parent;
    else
        node.attach_to_blueprint(blueprint, parent);
}

void erase_map(const EditorTree* map)
{
    std::vector<EditorTree>& trees = blueprint_editor().m_free_trees;
    trees.erase(
        std::remove_if(trees.begin(), trees.end(), [&](const EditorTree& tree) { return &tree == map; }),
        trees.end());
}
} // namespace

std::string attach_refusal(const EditorNode* parent, const EditorNode* free_root)
{
    const Blueprint* blueprint = blueprint_editor().m_blueprint;
    if (blueprint == nullptr || free_root == nullptr || free_root->m_node == nullptr)
        return "Nothing to attach: no node of the edited tree was chosen";
    const std::string moved = "Cannot attach " + free_root->m_display_name;
    if (parent == nullptr || parent->m_node == nullptr)
        return moved + ": select the node to attach it to first";
    const std::string to = moved + " to " + parent->m_display_name + ": ";
    if (!is_free_root(free_root))
        return to + "only the root of a free tree is attached (detach it from its parent first)";
    if (!parent->m_can_have_children)
        return to + "a leaf takes no children";
    const EditorTree* source = map_of(free_root->m_id);
    const EditorTree* target = map_of(parent->m_id);
    if (source == nullptr || target == nullptr || source == target)
        return to + "it lies inside the tree being attached";
    // A decorator, and the Blueprint, run one child only.
    const Node* parent_node = parent->m_node;
    if (parent_node == blueprint && !parent_node->m_children.empty())
        return to + "the tree's root takes one node and holds one already (detach it first)";
    if (parent_node->m_kind == node_decorator && !parent_node->m_children.empty())
        return to + "a decorator takes one child and holds one already (detach it first)";
    return {};
}

bool attach_free_tree(EditorNode* parent, EditorNode* free_root)
{
    BlueprintEditorState& state = blueprint_editor();
    Blueprint* blueprint = state.m_blueprint;
    if (const std::string refusal = attach_refusal(parent, free_root); !refusal.empty())
    {
        report_warning(refusal);
        return false;
    }
    EditorTree* source = map_of(free_root->m_id);
    EditorTree* target = map_of(parent->m_id);
    Node* parent_node = parent->m_node;

    const std::ptrdiff_t index = free_tree_index(*blueprint, free_root->m_node);
    NodePtr moved = std::move(blueprint->m_free_trees[static_cast<std::size_t>(index)]);
    blueprint->m_free_trees.erase(blueprint->m_free_trees.begin() + index);
    Node* node = moved.get();
    parent_node->m_children.push_back(std::move(moved));
    move_under(*node, blueprint, parent_node);

    const NodeID parent_id = parent->m_id;
    const NodeID root_id = free_root->m_id;
    for (auto& [id, editor_node] : *source)
        target->emplace(id, std::move(editor_node));
    target->at(root_id).m_parent_id = parent_id;
    target->at(parent_id).m_child_ids.push_back(root_id);
    // Last: erasing a map of the list moves the maps after it, target among them.
    erase_map(source);
    return true;
}

bool detach_subtree(EditorNode* node)
{
    BlueprintEditorState& state = blueprint_editor();
    Blueprint* blueprint = state.m_blueprint;
    if (blueprint == nullptr || node == nullptr || node->m_node == nullptr || node->m_parent_id.m_value == 0)
        return false;
    EditorTree* source = map_of(node->m_id);
    EditorNode* parent = find_editor_node(node->m_parent_id);
    if (source == nullptr || parent == nullptr || parent->m_node == nullptr)
        return false;
    std::vector<NodePtr>& siblings = parent->m_node->m_children;
    const auto place = std::find_if(siblings.begin(), siblings.end(),
                                    [&](const NodePtr& child) { return child.get() == node->m_node; });
    if (place == siblings.end())
        return false;
    NodePtr moved = std::move(*place);
    siblings.erase(place);
    Node* detached = moved.get();
    blueprint->m_free_trees.push_back(std::move(moved));
    move_under(*detached, blueprint, nullptr);

    const NodeID id = node->m_id;
    std::vector<NodeID>& ids = parent->m_child_ids;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    std::vector<NodeID> subtree;
    collect_subtree(*source, id, subtree);
    EditorTree tree;
    for (const NodeID& member : subtree)
    {
        tree.emplace(member, std::move(source->at(member)));
        source->erase(member);
    }
    tree.at(id).m_parent_id = NodeID();
    // Appending may move the other free-tree maps: nothing above holds pointers into them.
    state.m_free_trees.push_back(std::move(tree));
    return true;
}

bool delete_free_tree(EditorNode* free_root)
{
    BlueprintEditorState& state = blueprint_editor();
    if (!is_free_root(free_root))
        return false;
    Blueprint* blueprint = state.m_blueprint;
    const std::ptrdiff_t index = free_tree_index(*blueprint, free_root->m_node);
    const EditorTree* map = map_of(free_root->m_id);
    if (state.m_selected_node.m_value != 0 && map->count(state.m_selected_node) != 0)
        state.m_selected_node = NodeID();
    erase_map(map);
    blueprint->m_free_trees.erase(blueprint->m_free_trees.begin() + index);
    return true;
}

// ---- Opening, loading and saving ---------------------------------------------------------------------

void reset_blueprint_editor()
{
    BlueprintEditorState& state = blueprint_editor();
    state.m_selected_node = NodeID();
    state.m_head_tree.clear();
    state.m_free_trees.clear();
    state.m_blueprint = nullptr;
    state.m_next_id = NodeID(1);
    edited_tree_name().clear();
}

void set_edited_blueprint(Blueprint* blueprint)
{
    if (blueprint == nullptr)
    {
        report_warning("Tried to set a null blueprint on the editor");
        return;
    }
    BlueprintEditorState& state = blueprint_editor();
    if (state.m_blueprint != nullptr)
        save_edited_blueprint();
    reset_blueprint_editor();
    state.m_blueprint = blueprint;
    state.m_owner = blueprint->m_owner;
    // The nested blueprints of this tree may save it while it is edited.
    edited_tree_name() = blueprint->m_name;
    ResourceManager* manager = current_resource_manager();
    state.m_layout = manager != nullptr
                         ? manager->get<BehaviourTree_Editor>(layout_name(tree_resource_name(*blueprint)))
                         : ResourceHandler<BehaviourTree_Editor>();
    load_editor_layout();
}

// ---- Automatic layout ---------------------------------------------------------------------------------

namespace
{
// The steps between the places the automatic layout gives: a node box and a gap.
constexpr float layout_column = BlueprintEditor::node_width + 20.0f;
constexpr float layout_row = BlueprintEditor::node_height + 60.0f;

// Places node and its subtree: one row per depth, the leaves in the next free columns, a parent
// over the middle of its children. A node met twice (an id listed twice, or a cycle in a layout
// file) is placed once.
void place_subtree(EditorTree& map, NodeID key, float depth, float& column, std::set<NodeID>& placed)
{
    // By the key of the map, which a layout file may give otherwise than the node's own "ID".
    placed.insert(key);
    EditorNode& node = map.at(key);
    float first = 0.0f;
    float last = 0.0f;
    bool has_children = false;
    for (const NodeID& id : node.m_child_ids)
    {
        // Only editor nodes bound to the tree's nodes are followed, so that the walk goes no deeper
        // than the tree itself whatever a layout file lists.
        const auto entry = map.find(id);
        if (entry == map.end() || placed.count(id) != 0 || entry->second.m_node == nullptr)
            continue;
        place_subtree(map, id, depth + 1.0f, column, placed);
        last = entry->second.m_position.x;
        if (!has_children)
            first = last;
        has_children = true;
    }
    node.m_position.y = depth * layout_row;
    if (has_children)
        node.m_position.x = (first + last) * 0.5f;
    else
        node.m_position.x = column++ * layout_column;
}

// The corners of the boxes of the map's nodes; empty (low above high) for an empty map.
std::pair<glm::vec2, glm::vec2> box_bounds(const EditorTree& map)
{
    const glm::vec2 half(BlueprintEditor::node_width * 0.5f, BlueprintEditor::node_height * 0.5f);
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const auto& [id, node] : map)
    {
        low = glm::min(low, node.m_position - half);
        high = glm::max(high, node.m_position + half);
    }
    return {low, high};
}

// Lays the map out from its root (the first node in id order without a parent when root is 0)
// and moves it so that its boxes' top-left corner is at corner. Nodes that the root does not
// reach keep their places.
void lay_out_map(EditorTree& map, NodeID root, glm::vec2 corner)
{
    auto entry = root.m_value != 0 ? map.find(root) : map.end();
    if (root.m_value == 0)
        entry = std::find_if(map.begin(), map.end(),
                             [](const auto& e) { return e.second.m_parent_id.m_value == 0; });
    if (entry == map.end())
        return;
    std::set<NodeID> placed;
    float column = 0.0f;
    place_subtree(map, entry->first, 0.0f, column, placed);
    EditorTree reached;
    for (const NodeID& id : placed)
        reached.emplace(id, map.at(id));
    const glm::vec2 shift = corner - box_bounds(reached).first;
    for (const NodeID& id : placed)
        map.at(id).m_position += shift;
}
} // namespace

bool has_stacked_nodes(const BlueprintEditor::EditorTree& tree)
{
    std::set<std::pair<float, float>> spots;
    for (const auto& [id, node] : tree)
    {
        // A place that is no number (from a layout file) is no place either.
        if (!std::isfinite(node.m_position.x) || !std::isfinite(node.m_position.y) ||
            !spots.emplace(node.m_position.x, node.m_position.y).second)
            return true;
    }
    return false;
}

void fit_canvas_camera(glm::vec2 canvas_size)
{
    BlueprintEditorState& state = blueprint_editor();
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    const auto take = [&](const EditorTree& tree)
    {
        const auto [tree_low, tree_high] = box_bounds(tree);
        low = glm::min(low, tree_low);
        high = glm::max(high, tree_high);
    };
    take(state.m_head_tree);
    for (const EditorTree& tree : state.m_free_trees)
        take(tree);
    if (low.x > high.x)
        return;
    // A margin of 40 canvas pixels on every side (the editor's windows lie over the canvas's
    // edges); the zoom never goes above 1 nor below the wheel's 0.1.
    const glm::vec2 size = high - low;
    float zoom = 1.0f;
    if (canvas_size.x > 0.0f && canvas_size.y > 0.0f)
        zoom = std::min({1.0f, (canvas_size.x - 80.0f) / size.x, (canvas_size.y - 80.0f) / size.y});
    const glm::vec2 centre = (low + high) * 0.5f;
    if (!std::isfinite(zoom) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return; // places far beyond any canvas, kept from a layout file
    state.m_cam_zoom = std::max(zoom, 0.1f);
    state.m_cam_offset = -centre;
}

void load_editor_layout()
{
    BlueprintEditorState& state = blueprint_editor();
    if (state.m_layout)
    {
        const Json::Value document = state.m_layout->m_document;
        const std::string origin = "layout " + state.m_layout->m_name;
        // Each payload is read only when it is not null; a failed read keeps the field.
        const auto read_payload = [&](const char* key, auto& field)
        {
            read_pointer_document_with(json_member(document, key), origin,
                                       [&](const Json::Value& payload)
                                       {
                                           if (payload.isNull())
                                               return;
                                           auto read = field;
                                           if (!read_member(read, payload))
                                               note_ignored_value(key);
                                           field = std::move(read);
                                       });
        };
        read_payload("HeadTree", state.m_head_tree);
        read_payload("FreeTrees", state.m_free_trees);
        read_payload("CamOffset", state.m_cam_offset);
        read_payload("CamZoom", state.m_cam_zoom);
    }
    // Without an editor node 1 (the Blueprint's) the head tree is rebuilt from the Blueprint's
    // tree with ids from 1 upwards. Free-tree nodes read from the same layout could hold those
    // ids, so they are dropped as well: the free trees then have no editor nodes, as without a
    // layout.
    const auto found = state.m_head_tree.find(NodeID(1));
    EditorNode* root = found != state.m_head_tree.end() ? &found->second : nullptr;
    if (root == nullptr)
    {
        state.m_head_tree.clear();
        state.m_free_trees.clear();
        state.m_next_id = NodeID(1);
        root = build_editor_tree(state.m_blueprint, NodeID());
    }
    root->bind(state.m_blueprint);
    // Editor nodes made here have no places of their own and sit on one spot, as do those of a
    // layout saved before its tree was laid out: such a tree is laid out, the head tree centred
    // on the canvas's origin, and the camera then shows every tree whole.
    bool laid_out = false;
    if (has_stacked_nodes(state.m_head_tree))
    {
        lay_out_map(state.m_head_tree, NodeID(1), glm::vec2(0.0f));
        const auto [low, high] = box_bounds(state.m_head_tree);
        for (auto& [id, node] : state.m_head_tree)
            node.m_position -= (low + high) * 0.5f;
        laid_out = true;
    }

    Blueprint* blueprint = state.m_blueprint;
    std::size_t index = 0;
    for (EditorTree& tree : state.m_free_trees)
    {
        if (blueprint == nullptr || index >= blueprint->m_free_trees.size())
            break;
        for (auto& [id, node] : tree)
        {
            if (node.m_parent_id.m_value != 0)
                continue;
            node.bind(blueprint->m_free_trees[index].get());
            ++index;
            break;
        }
    }
    // Free trees the layout has no editor nodes for (no layout yet, or trees added since) get new
    // ones, so that every free tree has its map in list order and a saved layout binds back to
    // the same trees.
    state.m_next_id = NodeID(max_node_id().m_value + 1);
    const std::size_t read_trees = state.m_free_trees.size();
    for (; blueprint != nullptr && index < blueprint->m_free_trees.size(); ++index)
    {
        EditorTree& tree = state.m_free_trees.emplace_back();
        build_editor_tree_in(tree, blueprint->m_free_trees[index].get(), NodeID())
            ->bind(blueprint->m_free_trees[index].get());
    }
    // Free trees without places of their own go in a row to the right of everything placed.
    float right = box_bounds(state.m_head_tree).second.x;
    const float top = box_bounds(state.m_head_tree).first.y;
    std::vector<EditorTree*> unplaced;
    for (std::size_t i = 0; i < state.m_free_trees.size(); ++i)
    {
        EditorTree& tree = state.m_free_trees[i];
        if (i >= read_trees || has_stacked_nodes(tree))
            unplaced.push_back(&tree);
        else
            right = std::max(right, box_bounds(tree).second.x);
    }
    for (EditorTree* tree : unplaced)
    {
        lay_out_map(*tree, NodeID(), glm::vec2(right + layout_column - BlueprintEditor::node_width, top));
        right = std::max(right, box_bounds(*tree).second.x);
        laid_out = true;
    }
    if (laid_out)
    {
        glm::vec2 canvas(0.0f);
        if (ImGui::GetCurrentContext() != nullptr)
        {
            const ImVec2 display = ImGui::GetIO().DisplaySize;
            canvas = glm::vec2(display.x - 704.0f, display.y - 24.0f);
        }
        fit_canvas_camera(canvas);
    }
}

Json::Value editor_layout_document()
{
    const BlueprintEditorState& state = blueprint_editor();
    Json::Value document(Json::objectValue);
    document["HeadTree"] = write_pointer_document(state.m_head_tree);
    document["FreeTrees"] = write_pointer_document(state.m_free_trees);
    document["CamOffset"] = write_pointer_document(state.m_cam_offset);
    document["CamZoom"] = write_pointer_document(state.m_cam_zoom);
    return document;
}

void save_edited_blueprint()
{
    BlueprintEditorState& state = blueprint_editor();
    if (state.m_blueprint == nullptr)
        return;
    const Json::Value document = editor_layout_document();
    state.m_blueprint->save();
    if (state.m_layout)
    {
        save_json_resource(*state.m_layout, document);
        return;
    }
    ResourceManager* manager = current_resource_manager();
    if (manager == nullptr)
        return;
    state.m_layout =
        create_editor_tree(*manager, layout_name(tree_resource_name(*state.m_blueprint)), document);
}

void save_blueprint_editor_settings()
{
    BlueprintEditorState& state = blueprint_editor();
    // Settings never read would write the defaults over the user's file.
    state.read_settings();
    Json::Value document(Json::objectValue);
    document["Settings"] =
        write_pointer_document_with([&](Json::Value& element) { write_tagged(state.m_settings, element); });
    // The editor folder may be missing: the shared writer then warns and nothing is written.
    write_json_file(state.m_settings_path, document);
}

void forget_edited_blueprint(const Blueprint* blueprint)
{
    BlueprintEditorState& state = blueprint_editor();
    if (blueprint == nullptr || state.m_blueprint != blueprint)
        return;
    state.m_open = false;
    editor().clear_flags_silently(editor_blueprint_open);
    reset_blueprint_editor();
}

void open_blueprint_editor(Blueprint* blueprint)
{
    blueprint_editor().read_settings();
    blueprint_editor().m_open = true;
    editor().set_flags(editor_blueprint_open);
    set_edited_blueprint(blueprint);
}

void close_blueprint_editor()
{
    save_edited_blueprint();
    save_blueprint_editor_settings();
    blueprint_editor().m_open = false;
    editor().clear_flags_silently(editor_blueprint_open);
    reset_blueprint_editor();
}
