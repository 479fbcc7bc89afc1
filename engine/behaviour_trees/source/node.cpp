#include "engine/behaviour_trees/node.h"

#include "engine/base/report.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/serialization/enum_tables.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_table.h"

#include <algorithm>
#include <utility>

Node::Node(int kind, std::string display_name) : m_kind(kind), m_display_name(std::move(display_name)) {}

// The children go with the vector of owning pointers, each through engine_delete.
Node::~Node() = default;

std::string Node::icon_file() const
{
    return "node.png";
}

const char* Node::description() const
{
    return "This node does not have documentation";
}

void Node::collect_blueprints(std::vector<Blueprint*>& out, int depth)
{
    for (NodePtr& child : m_children)
    {
        if (child != nullptr)
            child->collect_blueprints(out, depth);
    }
}

void Node::attach_to_blueprint(Blueprint* blueprint, Node* parent)
{
    m_blueprint = blueprint;
    m_owner = blueprint != nullptr ? blueprint->m_owner : nullptr;
    m_parent = parent;
    set_blueprint_on_links(blueprint);
    on_attach();
    for (std::size_t i = 0; i < m_children.size();)
    {
        if (m_children[i] == nullptr)
        {
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        m_children[i]->attach_to_blueprint(blueprint, this);
        ++i;
    }
}

int Node::tick()
{
    if (!m_running)
    {
        on_enter();
        m_running = true;
    }
    const int result = update();
    switch (result)
    {
    case node_success:
    case node_failure:
        m_running = false;
        on_exit();
        return result;
    case node_running:
        return node_running;
    default:
        report_warning("default state in internal update of behaviour tree");
        return node_failure;
    }
}

void Node::stop()
{
    if (!m_running)
        return;
    m_running = false;
    on_exit();
}

void Node::children_to_json(Json::Value& node_properties) const
{
    if (m_kind == node_composite)
        write_member(m_children, json_member_to_write(node_properties, "Nodes_Composite"));
    else if (m_kind == node_decorator && !m_children.empty())
        write_member(m_children.front(), json_member_to_write(node_properties, "Nodes_Decorator"));
}

namespace
{
// The nodes whose children are being read, outermost first. A child that is one of them would
// make the tree own itself: the read leaves such a child out.
std::vector<const Node*>& nodes_being_read()
{
    static std::vector<const Node*> nodes;
    return nodes;
}

class ReadingChildren
{
public:
    explicit ReadingChildren(const Node* node) { nodes_being_read().push_back(node); }
    ~ReadingChildren() { nodes_being_read().pop_back(); }
    ReadingChildren(const ReadingChildren&) = delete;
    ReadingChildren& operator=(const ReadingChildren&) = delete;
};

// Gives back a child that closes a cycle: it stays null, and attaching removes the slot.
void drop_cyclic_child(NodePtr& child)
{
    const std::vector<const Node*>& reading = nodes_being_read();
    if (child == nullptr || std::find(reading.begin(), reading.end(), child.get()) == reading.end())
        return;
    note_read_problem("a \"" + child->type_name() + "\" listed as a child of itself or of a node below it");
    unclaim_pointee(child.release());
}
} // namespace

void Node::children_from_json(const Json::Value& node_properties)
{
    if (!node_properties.isNull() && !node_properties.isObject())
    {
        note_ignored_value("NodeProperties");
        return;
    }
    const ReadingChildren reading(this);
    if (m_kind == node_composite)
    {
        // A read that fails part-way (an identity missing from the table) still gives back the
        // cyclic children it took: a node that held itself would have no other owner, and the
        // failed read would release neither it nor what it holds.
        try
        {
            if (!read_member(m_children, json_member(node_properties, "Nodes_Composite")))
                note_ignored_value("Nodes_Composite");
        }
        catch (...)
        {
            for (NodePtr& child : m_children)
                drop_cyclic_child(child);
            throw;
        }
        for (NodePtr& child : m_children)
            drop_cyclic_child(child);
    }
    else if (m_kind == node_decorator)
    {
        NodePtr child;
        if (!read_member(child, json_member(node_properties, "Nodes_Decorator")))
            note_ignored_value("Nodes_Decorator");
        drop_cyclic_child(child);
        if (child != nullptr)
            m_children.push_back(std::move(child));
    }
}

std::string node_category_name(int category)
{
    return enum_to_name(static_cast<NodeCategory>(category));
}
