// Fixtures of the behaviour-tree tests: a scripted leaf that logs its hooks, and a resources tree
// with ".tree" files served by the current resource manager.
#pragma once

#include "engine/behaviour_trees/blueprint.h"
#include "engine/behaviour_trees/node.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"

#include "engine/resources/temp_tree.h"

#include <json/value.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A leaf that returns its script's results in turn (the last one from then on) and logs every
// hook into a shared log as "name.enter", "name.update", "name.exit".
class ScriptedNode : public Node
{
public:
    ScriptedNode(std::string name, std::vector<int> script, std::vector<std::string>* log)
        : Node(node_leaf, name), m_script(std::move(script)), m_log(log)
    {
    }
    std::string type_name() const override { return "ScriptedNode"; }
    bool show_in_editor() override { return false; }
    Node* clone() override { return nullptr; }
    void on_enter() override { m_log->push_back(m_display_name + ".enter"); }
    void on_exit() override { m_log->push_back(m_display_name + ".exit"); }
    int update() override
    {
        m_log->push_back(m_display_name + ".update");
        const int result = m_script[std::min(m_next, m_script.size() - 1)];
        ++m_next;
        return result;
    }

    std::vector<int> m_script;
    std::size_t m_next = 0;
    std::vector<std::string>* m_log;
};

// Appends a scripted child to parent and returns it.
inline ScriptedNode* add_scripted(Node& parent, const std::string& name, std::vector<int> script,
                                  std::vector<std::string>& log)
{
    auto* child = new ScriptedNode(name, std::move(script), &log);
    parent.m_children.emplace_back(child);
    child->m_parent = &parent;
    return child;
}

// Adds a variable of the type key to the blueprint, as the blueprint inspector does, and returns it
// as a BlueprintVar<T>.
template <class T>
BlueprintVar<T>& add_variable(Blueprint& blueprint, const std::string& name)
{
    IBlueprintVar* made = FactoryManager<IBlueprintVar>::create(get_type_name<T>());
    EXPECT_NE(made, nullptr) << get_type_name<T>();
    made->m_blueprint = &blueprint;
    blueprint.m_vars[name].reset(made);
    blueprint.m_visibility.resize(blueprint.m_vars.size(), true);
    return dynamic_cast<BlueprintVar<T>&>(*made);
}

// The own JSON of the object of that identity in a pointer document's table ([root, table]).
inline Json::Value& own_json(Json::Value& document, Json::UInt64 identity)
{
    for (Json::Value& entry : document[1])
    {
        if (entry["Key"].asUInt64() == identity)
            return entry["Value"]["Value"];
    }
    ADD_FAILURE() << "no table entry " << identity;
    static Json::Value none;
    return none;
}

// A resources folder holding ".tree" files, scanned by a resource manager that is the current one
// while the fixture lives.
class TreeResources
{
public:
    TreeResources() { m_previous = set_current_resource_manager(&m_manager); }
    ~TreeResources() { set_current_resource_manager(m_previous); }

    // Writes resources/blueprints/<name>.tree and enters it into the manager.
    void add_tree(const std::string& name, const Json::Value& document)
    {
        m_tree.write("resources/blueprints/" + name + ".tree", json_to_string(document));
        m_manager.scan_resources();
    }
    // The document the file of the tree holds now.
    Json::Value file_document(const std::string& name) const
    {
        Json::Value document;
        read_json_file(m_tree.path("resources/blueprints/" + name + ".tree"), document);
        return document;
    }

    TempTree m_tree;
    ResourceManager m_manager{m_tree.path("resources")};
    ResourceManager* m_previous = nullptr;
};
