// Behaviour-tree nodes: the base of every node (the composites, the decorators, the leaves and
// Blueprint, the node that owns a whole tree), the tick that runs a node, and the catalogue of
// node types by category that the behaviour-tree editor offers.
//
// A parent runs a child only through Node::tick, which wraps the child's own update with its
// enter and exit hooks: a node is entered on the tick that starts a run and exited on the tick
// whose update ends it with success or failure. A running node keeps m_running set between ticks.
//
// Why nodes are zero-filled before construction: every factory makes a node with engine_new, which
// sets the storage to zero before the constructor runs, so a member a constructor leaves alone
// (the blueprint pointer, JustExecuteOnceNode's flag) reads as zero. The members still carry
// default initialisers, so a node built any other way starts the same.
#pragma once

#include "engine/base/flags.h"
#include "engine/pools/pool_registry.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class Blueprint;
class Object;

// Results of Node::update and Node::tick.
inline constexpr int node_success = 0;
inline constexpr int node_failure = 1;
inline constexpr int node_running = 2;

// Node kinds: which of its children a node saves.
inline constexpr int node_composite = 0; // all of them
inline constexpr int node_decorator = 1; // the first one
inline constexpr int node_leaf = 2;      // none

class Node;
// An owning pointer to a node, released through engine_delete.
using NodePtr = std::unique_ptr<Node, ZelkDeleter>;

class Node : public Serializable, public Flags<StateFlags, int>
{
public:
    Node(int kind, std::string display_name);
    // Releases the children, and with them the whole subtree.
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The node document: {"NodeProperties": children, "Properties": members}. The base writes and
    // reads nothing; every node class's generated operations write both keys.
    void to_json(Json::Value& value) const override {}
    void from_json(const Json::Value& value) override {}

    // The editor's icon texture, "node.png" unless a class has its own.
    virtual std::string icon_file() const;
    // Static texts for the editor's tooltip; a null text has no line.
    virtual const char* description() const;
    virtual const char* success_text() const { return nullptr; }
    virtual const char* failure_text() const { return nullptr; }
    virtual const char* running_text() const { return nullptr; }

    // Runs once the node's links are bound to its blueprint, on every attach.
    virtual void on_attach() {}
    // Runs on the tick that starts a run.
    virtual void on_enter() {}
    // One step of the node's behaviour: node_success, node_failure or node_running.
    virtual int update() = 0;
    // Runs when a run ends with success or failure, or when a composite stops the node.
    virtual void on_exit() {}
    // Appends the blueprints nested in this subtree, depth-first; depth limits how many levels
    // of nested blueprints are entered (-1 for no limit).
    virtual void collect_blueprints(std::vector<Blueprint*>& out, int depth);
    // The node's property widgets in the behaviour-tree editor; true when something changed.
    virtual bool show_in_editor() = 0;
    // No node can be copied: every class warns "Clone returns null" and gives null.
    virtual Node* clone() = 0;
    // Gives every link member the blueprint and binds the linked ones again by name.
    virtual void set_blueprint_on_links(Blueprint* blueprint) {}
    // Binds the node to its tree: blueprint, owner and parent, then the links, then on_attach,
    // then every child with this node as parent (null children are removed from the list).
    virtual void attach_to_blueprint(Blueprint* blueprint, Node* parent);

    // Runs the node once: enters it when a run starts, updates it, and exits it when the update
    // ends the run. An update result other than the three codes is reported, gives
    // node_failure and leaves the node running.
    int tick();
    // Ends a run from outside (a composite stopping a child): when the node is running, clears
    // m_running and calls on_exit. The node's own children are not touched.
    void stop();

    std::string get_display_name() const { return m_display_name; }

    // The children layer of the node document, under "NodeProperties": a composite writes
    // "Nodes_Composite" (every child's identity, null without children), a decorator with a child
    // "Nodes_Decorator" (the first child's identity), a leaf nothing. Reading follows the node's
    // own kind, whatever keys the document holds.
    void children_to_json(Json::Value& node_properties) const;
    void children_from_json(const Json::Value& node_properties);

    bool m_running = false;
    std::vector<NodePtr> m_children; // in execution order
    Node* m_parent = nullptr;        // not owned; a root's parent is its Blueprint, a free tree has none
    int m_kind = node_leaf;
    std::string m_display_name;
    Object* m_owner = nullptr;        // not owned: the object the tree drives
    Blueprint* m_blueprint = nullptr; // not owned: the blueprint that owns the tree
};

// Stands in the body of every node class; declares what the generated lines define
// (engine/behaviour_trees/node_registration.h). Leaves the body
// in public access.
#define NODE                                                                                                 \
public:                                                                                                      \
    std::string type_name() const override;                                                                  \
    void to_json(Json::Value& value) const override;                                                         \
    void from_json(const Json::Value& value) override;                                                       \
    bool show_in_editor() override;                                                                          \
    Node* clone() override;                                                                                  \
    void set_blueprint_on_links(Blueprint* blueprint) override;

// The node catalogue: node types by category, then by type name, for the editor's node palette.
// Reading a tree creates nodes through FactoryManager<Serializable> instead.
class NodeFactoryManager
{
public:
    class IFactory
    {
    public:
        virtual ~IFactory() = default;
        virtual Node* create() = 0;
    };

    template <class X>
    class Factory final : public IFactory
    {
    public:
        Node* create() override { return engine_new<X>(); }
    };

    // Category (ascending) to type name (byte order) to factory. Made on first use and never
    // destroyed; its factories are never deleted.
    static std::map<int, std::map<std::string, IFactory*>>& registry()
    {
        static auto* const catalogue = new std::map<int, std::map<std::string, IFactory*>>;
        return *catalogue;
    }
};

// Enters X under its category (X::category) and the name. A name already in that category throws
// std::runtime_error(name + " node already registered"); the category's entry stays either way.
template <class X>
void register_node_factory(const std::string& name)
{
    std::map<std::string, NodeFactoryManager::IFactory*>& names = NodeFactoryManager::registry()[X::category];
    if (names.count(name) != 0)
        throw std::runtime_error(name + " node already registered");
    names.emplace(name, new NodeFactoryManager::Factory<X>);
}

// One catalogue registration, performed by its constructor during static initialisation.
template <class X>
class NodeFactoryRegistrar
{
public:
    explicit NodeFactoryRegistrar(std::string name) { register_node_factory<X>(name); }
};

// The category names of the catalogue ("core", "composite", ...); a value outside the table warns
// "get string from enum did not found the enum, impossible?" and gives "core".
std::string node_category_name(int category);
