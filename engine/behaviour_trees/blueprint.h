// Blueprint: an object's behaviour tree. It is itself a node whose single child is the tree's
// root, and it owns the tree's named variables, the detached subtrees the editor keeps (free
// trees), one visibility bit per variable and the handle of the ".tree" file the tree is read
// from and saved to.
//
// Two roles:
//   top level  held by one of its Object's component entries; in play mode it ticks its tree
//              once per LogicUpdate, and a run that ended is started again on the next frame;
//   nested     a leaf inside another blueprint's tree; it runs its own tree whenever its parent
//              ticks it, after copying in the outer variables its own variables are linked to.
//
// The ".tree" file holds the structure and the variable declarations (names and type keys); the
// variables' values live with each blueprint instance, in the document that holds the blueprint
// (the object's level or archetype for a top-level one, the outer tree's file for a nested one).
//
// ".tree" document: {"Variables": {name: type key} (absent without variables), "Visibility":
// [[bits], null], "Tree": [root identity, table] (absent without a root), "Free Trees":
// [[identities] or null, table]}.
//
// Blueprint document (its entry in the document that holds it): "IsNode", "Owner" (top level),
// "Res" ({"Resource Name": "name.tree"}), "Name", "Links" (nested: [{"Key": name, "Value":
// tagged LinkIBlueprintVar}]), "Vars" ([{"Key": name, "Value": variable identity}]).
#pragma once

#include "engine/behaviour_trees/blueprint_var.h"
#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LogicUpdate;

// An owning pointer to a variable, released through engine_delete.
using VarPtr = std::unique_ptr<IBlueprintVar, ZelkDeleter>;

class Blueprint : public Node
{
public:
    // Not loaded, no root, no variables: kind decorator, display name "EntryBlue".
    Blueprint();
    // The same, named name, with the handle of the resource name + ".tree" (null when there is
    // no such tree).
    explicit Blueprint(const std::string& name);
    ~Blueprint() override;

    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return get_type_name<Blueprint>(); }
    std::string icon_file() const override { return "entry.png"; }

    // Loads the tree; a top-level blueprint then subscribes its update to its owner's LogicUpdate.
    void on_attach() override;
    // No root: node_failure. Nested: copies in the linked outer variables first. Then ticks the root.
    int update() override;
    // A top-level blueprint takes its LogicUpdate subscription back; a nested one does nothing.
    void on_exit() override;
    // Appends this blueprint; with depth not -1, goes one level less deep and stops at 0.
    void collect_blueprints(std::vector<Blueprint*>& out, int depth) override;
    // The node inspector of the blueprint: a nested blueprint that is not the one being edited shows
    // its link rows, any other its visible variables. Edits act at once; always false.
    bool show_in_editor() override;
    Node* clone() override { return nullptr; }
    // Every variable link gets outer as its blueprint; the linked ones bind again by name.
    void set_blueprint_on_links(Blueprint* outer) override;
    // Makes this blueprint a leaf of outer's tree and loads its own tree.
    void attach_to_blueprint(Blueprint* outer, Node* parent) override;

    // Reads the ".tree" document: reconciles the variables with the declarations (a variable
    // already held keeps its value and its type), then reads the visibility bits, the tree and the
    // free trees, replacing those held, and attaches them. Warns "Loading the blueprint again"
    // when the blueprint was loaded before.
    void load();
    // Writes the ".tree" document and its file. A nested blueprint that is not the one being
    // edited reports "Trying to save a blueprint that is a node(Not the actual blueprint)" and
    // saves all the same.
    void save();

    std::string get_name() const { return m_name; }
    // The variable of that name (exact, case-sensitive), or null; a lookup never creates one.
    IBlueprintVar* find_variable(const std::string& name) const;
    // Binds every link of the tree and of the free trees again (after a variable was removed, so
    // that no link keeps a pointer into it).
    void rebind_links();

    // The blueprint's entry in its object's inspector: a collapsing header titled with the tree
    // name whose close button clears m_header_open, the visible variables, and the link rows of the
    // blueprints nested directly in the tree. Always false; the object removes the entry once
    // m_header_open is false.
    bool show_in_object_inspector();
    // One row per visible variable: its type key, its name and its value widget.
    void show_visible_variables();
    // Nested only: one row per own variable, showing the outer variable it is linked to (with
    // "UnLink") or its own value with a "Link" button listing the outer variables of its type.
    bool show_links();
    // The variables panel of the blueprint open in the behaviour-tree editor: adding (saved at
    // once), showing or hiding and deleting (saved at once) variables, and "Cancel", which
    // reloads the tree from its file and opens the editor on it again. Always false.
    bool show_variables_editor();
    // One row per variable whose visibility bit equals visible, with an "Opt" menu to move it to
    // the other list or to mark it for deletion (doomed).
    void show_variable_list(std::string& doomed, bool visible);
    // Adds a variable of the registered type under name, shown, with an unlinked link entry, and
    // saves the tree; false (nothing changes) for an empty or taken name or an unknown type.
    bool add_new_variable(const std::string& name, const std::string& type);
    // Removes the variable, its visibility bit and its first link entry, and saves the tree.
    void delete_variable(const std::string& name);

    // The LogicUpdate handler of a top-level blueprint: one update, its result unused.
    void logic_update(const LogicUpdate& event);

    std::string m_name;                   // the tree's name, without ".tree"
    std::vector<NodePtr> m_free_trees;    // attached, never ticked
    std::map<std::string, VarPtr> m_vars; // in byte order of the names
    std::vector<bool> m_visibility;       // one bit per variable, in the order of m_vars
    // Nested only: for each own variable, its link to a variable of the outer blueprint.
    std::vector<std::pair<std::string, LinkIBlueprintVar>> m_links;
    ResourceHandler<BehaviourTree> m_tree;
    bool m_is_node = false;
    bool m_loaded = false;
    bool m_header_open = true; // the close button of the blueprint's header in the object inspector
};
SPELL_CLASS(Blueprint)

// Whether the tree named outer (without ".tree") is inner or holds a blueprint of inner, directly or
// through the trees it holds, as their files say. Dropping outer into inner would then make inner
// nest itself.
bool tree_nests(const std::string& outer, const std::string& inner);

// The name of the blueprint open in the behaviour-tree editor, empty when none; a nested
// blueprint of that name may save its tree.
std::string& edited_tree_name();
