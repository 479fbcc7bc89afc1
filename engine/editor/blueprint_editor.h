// The behaviour-tree editor's model: the one BlueprintEditorState, which holds the edited Blueprint,
// an editor-side copy of its node structure (EditorNode records keyed by NodeID, each with a canvas
// position and the ids of its parent and children, bound at open time to the Node it stands for),
// the canvas camera and the editor settings.
//
// The structure has a head tree (the Blueprint and the nodes below it; the Blueprint's own editor
// node has id 1) and free trees (the Blueprint's detached subtrees, one map each, in the order of
// the Blueprint's free-tree list). Editor-node ids are unique over all maps; m_next_id is above
// every id in use.
//
// Two files: per tree a layout "<tree>.editor_tree" (a BehaviourTree_Editor document with
// "HeadTree", "FreeTrees", "CamOffset", "CamZoom", each a pointer document) and, for the whole
// editor, "resources/blueprints/editor/EditorSettings.stt" ({"Settings": pointer document of the
// tagged Settings}).
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/resources/resource.h"
#include "engine/utils/color.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Blueprint;
class BehaviourTree_Editor;
class Node;
class Object;
struct ImGuiTextFilter;

namespace BlueprintEditor
{
// An editor node's id; 0 is "no node".
class NodeID : public Serializable
{
public:
    NodeID() = default;
    explicit NodeID(std::uint64_t value) : m_value(value) {}

    // {"val": m_value} as an unsigned integer; a missing or non-scalar "val" keeps the value.
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "BlueprintEditor::NodeID"; }

    bool operator==(const NodeID& other) const { return m_value == other.m_value; }
    bool operator<(const NodeID& other) const { return m_value < other.m_value; }

    std::uint64_t m_value = 0;
};

// The editor's record of one node. Only the position and the ids are saved: {"Position": [x, y],
// "ID": tagged id, "ParentNode": tagged id, "ChildNodes": [tagged ids]}.
class EditorNode : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "BlueprintEditor::EditorNode"; }

    // Binds this editor node to node and, pairwise in order, its child editor nodes to the node's
    // children (as far as both lists go). A leaf other than the edited Blueprint ends the binding.
    void bind(Node* node);

    bool m_is_inner = false;          // false only for the edited Blueprint's own node
    bool m_can_have_children = false; // the Blueprint, composites and decorators
    glm::vec2 m_position{0.0f};       // canvas units
    float m_highlight = 0.0f;         // 1 for the selected node
    std::string m_display_name;
    Node* m_node = nullptr; // not owned; null until bound
    std::vector<NodeID> m_child_ids;
    NodeID m_parent_id; // 0 for a root
    NodeID m_id;        // its key in the map that holds it
};

using EditorTree = std::map<NodeID, EditorNode>;

// The size of a node's box on the canvas, in canvas units.
inline constexpr float node_width = 160.0f;
inline constexpr float node_height = 40.0f;

// Colour indices of Settings::m_colors.
inline constexpr int color_background = 0;
inline constexpr int color_grid = 1;
inline constexpr int color_node = 2;
inline constexpr int color_node_button = 3;
inline constexpr int color_selected_node = 4;
inline constexpr int color_links = 5;

struct Settings : public Serializable
{
    // "TreeMove", "Y_Dist" and "Colors" ([r, g, b, a] each); the X distance is not saved.
    void to_json(Json::Value& value) const override;
    // "TreeMove" and "Y_Dist" keep their values when missing; every colour is rebuilt from
    // "Colors" starting at (0, 0, 0, 0), so a missing colour or component reads as 0.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "struct BlueprintEditor::Settings"; }

    static std::array<Color, 6> default_colors();

    std::array<Color, 6> m_colors = default_colors();
    bool m_tree_move = false;
    float m_y_dist = 300.0f;
    float m_x_dist = 300.0f;
};
} // namespace BlueprintEditor

// The settings file, relative to the working folder.
inline constexpr const char* blueprint_editor_settings_file =
    "resources/blueprints/editor/EditorSettings.stt";

class BlueprintEditorState
{
public:
    // The default settings; the file at settings_path is read by read_settings, when the editor is
    // first used, so that a program that never opens the editor never reads (or misses) it.
    explicit BlueprintEditorState(const std::string& settings_path = blueprint_editor_settings_file);

    // Reads the settings from m_settings_path once; later calls do nothing. A file that cannot be
    // opened warns "Could not open settings file on the editor" and keeps the defaults.
    void read_settings();

    bool m_open = false;
    BlueprintEditor::NodeID m_selected_node;
    glm::vec2 m_cam_offset{0.0f};
    float m_cam_zoom = 1.0f;
    BlueprintEditor::Settings m_settings;
    Blueprint* m_blueprint = nullptr; // not owned
    Object* m_owner = nullptr;        // not owned
    ResourceHandler<BehaviourTree_Editor> m_layout;
    BlueprintEditor::NodeID m_next_id{1};
    bool m_drop_enabled = false; // set by the canvas while the mouse is over it
    BlueprintEditor::EditorTree m_head_tree;
    std::vector<BlueprintEditor::EditorTree> m_free_trees;
    std::string m_settings_path;
    bool m_settings_read = false; // set by read_settings, whether or not the file could be read
};

// The one editor model, made on first use; its settings are read when the editor opens.
BlueprintEditorState& blueprint_editor();

// Makes blueprint the edited one: saves the one edited before, empties the model, takes the layout
// "<tree>.editor_tree" from the current resource manager and loads it. Null warns "Tried to set a
// null blueprint on the editor" and changes nothing.
void set_edited_blueprint(Blueprint* blueprint);
// Reads the layout document into the model (each payload only when not null), binds the head tree
// (built from the Blueprint when the layout has no node 1) and the free trees, builds editor nodes
// for the free trees the layout has none for, and sets m_next_id. A tree whose nodes have no places
// (built here, or two of them on one spot) is laid out, a row per depth: the head tree centred on
// the canvas's origin, free trees in a row to its right; the camera is then fitted to them all.
void load_editor_layout();
// Whether two nodes of the tree sit on one spot.
bool has_stacked_nodes(const BlueprintEditor::EditorTree& tree);
// Centres the camera on the boxes of every tree of the model and zooms out (never in beyond 1) so
// that they fit a canvas of that size, with a margin of 40 pixels; a size of 0 keeps zoom 1.
void fit_canvas_camera(glm::vec2 canvas_size);
// New editor nodes for node and its subtree in the head tree, depth first, under parent.
BlueprintEditor::EditorNode* build_editor_tree(Node* node, BlueprintEditor::NodeID parent);
// A cleared editor node with the next id, put into the head tree.
BlueprintEditor::EditorNode* create_editor_node();
// The editor nodes of the ids, all looked up in the map that holds the first one (the head tree,
// else the first free tree that has it); ids not found are skipped.
std::vector<BlueprintEditor::EditorNode*>
find_child_editor_nodes(const std::vector<BlueprintEditor::NodeID>& ids);
// The editor node of that id in the head tree, else in the first free tree holding it, else null.
BlueprintEditor::EditorNode* find_editor_node(BlueprintEditor::NodeID id);
// The largest id over every map; 0 when all are empty.
BlueprintEditor::NodeID max_node_id();
// The current m_next_id, which then grows by one.
BlueprintEditor::NodeID next_node_id();
// Makes node (owned by the edited Blueprint from then on) a new free tree placed at the mouse
// position on the canvas, and returns its editor node. Null without an edited Blueprint, and for a
// nested blueprint whose tree is the edited one or holds it (warned about); the node is then
// released.
BlueprintEditor::EditorNode* add_free_node(Node* node);
// The canvas point of a screen point, for a canvas spanning x 304 .. width - 400 and y 24 .. height:
// the offset from that area's centre, divided by the zoom, minus the camera offset.
glm::vec2 canvas_point(glm::vec2 screen, glm::vec2 framebuffer_size, float zoom, glm::vec2 offset);
// Tree editing from the canvas, on the edited Blueprint and the model together:
// Makes the free tree whose root is free_root the last child of parent (a composite, or a
// decorator or the Blueprint without a child yet); for any other pair (parent inside that free
// tree, a leaf parent, a full decorator or Blueprint, a node that is no free-tree root) it warns
// with the reason and gives false, changing nothing.
bool attach_free_tree(BlueprintEditor::EditorNode* parent, BlueprintEditor::EditorNode* free_root);
// Why attach_free_tree would refuse the pair; empty when it would attach.
std::string attach_refusal(const BlueprintEditor::EditorNode* parent,
                           const BlueprintEditor::EditorNode* free_root);
// Takes node and its subtree out of its parent and makes them a new free tree; false for a root.
bool detach_subtree(BlueprintEditor::EditorNode* node);
// Releases a free tree, nodes and editor nodes; false for a node that is no free-tree root.
bool delete_free_tree(BlueprintEditor::EditorNode* free_root);

// Moves the highlight to editor node (null: nothing is selected).
void select_editor_node(BlueprintEditor::EditorNode* node);
// Writes the edited Blueprint's ".tree" and its layout (created in the editor folder when the tree
// has none yet). Nothing without an edited Blueprint.
void save_edited_blueprint();
// Writes the settings file.
void save_blueprint_editor_settings();
// Empties the model: selection, head tree, free trees, edited Blueprint, next id 1.
void reset_blueprint_editor();
// The layout document of the model as save_edited_blueprint writes it.
Json::Value editor_layout_document();

// Called by every Blueprint as it goes: the editor of that blueprint is closed without saving
// (there is nothing left to save it from) so that the model keeps no pointer into it.
void forget_edited_blueprint(const Blueprint* blueprint);

// Opens the editor on blueprint (flag 0x100 of the Editor set, with its hook).
void open_blueprint_editor(Blueprint* blueprint);
// Saves the tree, its layout and the settings, clears flag 0x100 and empties the model.
void close_blueprint_editor();

// The three tabs of "blueprint_space".
void show_node_palette();
void show_node_inspector_tab();
void show_editor_settings();
// The canvas of the head tree and the free trees, drawn into the current window's draw list.
void show_blueprint_canvas();
// The palette label of a node type: three blanks, the name without its "Node" ending and a blank
// before every upper-case letter ("GreaterThanIntNode" gives "    Greater Than Int").
std::string node_palette_label(const std::string& type_name);
// The palette's text filter, kept for the whole run.
ImGuiTextFilter& node_palette_filter();
// Releases the node the palette holds for dragging, if any (at exit).
void drop_dragged_node();
