#include "engine/behaviour_trees/blueprint.h"

#include "engine/base/report.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/events.h"
#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_document.h"

#include <algorithm>
#include <set>

REGISTER_FACTORY(Serializable, Blueprint)

namespace
{
// A behaviour-tree entry from the pair's "Value": true when the entry took a tree, which is attached
// when the object enters its scene.
bool read_blueprint_entry(Object& object, const Json::Value& pointees, ComponentEntry& entry)
{
    Blueprint* blueprint = nullptr;
    // As the object reader reads its keys: a value of the wrong kind is noted under its key.
    if (!read_member(blueprint, json_member(pointees, "Value")))
        note_ignored_value("Value");
    if (blueprint == nullptr)
        return false;
    if (!claim_pointee(blueprint))
    {
        note_read_problem("a behaviour tree \"" + blueprint->m_name + "\" listed by two objects");
        return false;
    }
    blueprint->m_owner = &object;
    entry.m_blueprint.reset(blueprint);
    return true;
}

Blueprint* make_blueprint(const std::string& name, Object& owner)
{
    auto* blueprint = new Blueprint(name);
    blueprint->m_owner = &owner;
    return blueprint;
}

void attach_blueprint(Blueprint& blueprint, Object& owner)
{
    blueprint.m_owner = &owner;
    blueprint.on_attach();
}

// The objects layer holds trees through these hooks (engine/core/hooks.h).
const bool core_hooks_installed = []
{
    CoreHooks& hooks = core_hooks();
    hooks.make_blueprint = make_blueprint;
    hooks.attach_blueprint = attach_blueprint;
    hooks.exit_blueprint = [](Blueprint& blueprint) { blueprint.on_exit(); };
    hooks.blueprint_name = [](const Blueprint& blueprint) { return blueprint.get_name(); };
    hooks.blueprint_type_name = [] { return get_type_name<Blueprint>(); };
    hooks.read_blueprint_entry = read_blueprint_entry;
    hooks.write_blueprint = [](const Blueprint* blueprint, Json::Value& json)
    { write_pointer(blueprint, json); };
    return true;
}();
} // namespace

void BlueprintDeleter::operator()(Blueprint* blueprint) const
{
    // A tree may be removed from inside a dispatch that is still running its update.
    release_after_dispatch(blueprint);
}

std::string& edited_tree_name()
{
    static std::string name;
    return name;
}

namespace
{
const char* const tree_extension = ".tree";

std::string tree_origin(const Blueprint& blueprint, const char* key)
{
    // Appended piece by piece: g++ 12 warns wrongly (-Wrestrict) about a literal + a temporary string.
    std::string origin = "\"";
    origin += key;
    origin += "\" of the behaviour tree ";
    origin += blueprint.m_name;
    origin += tree_extension;
    return origin;
}

// The trees whose nodes are being read and attached, outermost first: the nesting path of the
// blueprint being loaded. A tree met again on it would nest itself without end.
std::vector<const BehaviourTree*>& trees_being_loaded()
{
    static std::vector<const BehaviourTree*> trees;
    return trees;
}

class LoadingTree
{
public:
    explicit LoadingTree(const BehaviourTree* tree) { trees_being_loaded().push_back(tree); }
    ~LoadingTree() { trees_being_loaded().pop_back(); }
    LoadingTree(const LoadingTree&) = delete;
    LoadingTree& operator=(const LoadingTree&) = delete;
};

bool being_loaded(const BehaviourTree* tree)
{
    const std::vector<const BehaviourTree*>& path = trees_being_loaded();
    return tree != nullptr && std::find(path.begin(), path.end(), tree) != path.end();
}

// The names of the blueprints nested in a ".tree" document ("Tree" and "Free Trees"), by their
// table entries; the document is not read into nodes.
void nested_tree_names(const Json::Value& document, std::vector<std::string>& names)
{
    for (const char* key : {"Tree", "Free Trees"})
    {
        const Json::Value& table = json_element(json_member(document, key), 1);
        if (!table.isArray())
            continue;
        for (const Json::Value& entry : table)
        {
            const Json::Value& tagged = json_member(entry, "Value");
            const Json::Value& name = json_member(json_member(tagged, "Value"), "Name");
            if (json_member(tagged, "ID") == "Blueprint" && name.isString())
                names.push_back(name.asString());
        }
    }
}

// The outer variable a nested blueprint's link names, looked up again for each copy.
IBlueprintVar* outer_variable(const LinkIBlueprintVar& link)
{
    // Looked up by name, so a variable the outer tree deleted since the link was bound is never read.
    return link.m_blueprint != nullptr ? link.m_blueprint->find_variable(link.m_name) : nullptr;
}
} // namespace

Blueprint::Blueprint() : Node(node_decorator, "EntryBlue") {}

Blueprint::Blueprint(const std::string& name) : Blueprint()
{
    m_name = name;
    if (ResourceManager* manager = current_resource_manager())
        m_tree = manager->get<BehaviourTree>(name + tree_extension);
}

Blueprint::~Blueprint()
{
    // The behaviour-tree editor drops its pointers to a tree that goes.
    if (void (*freed)(const Blueprint*) = core_hooks().blueprint_freed)
        freed(this);
}

// ---- Running -------------------------------------------------------------------------------------

void Blueprint::on_attach()
{
    load();
    if (!m_is_node && m_owner != nullptr)
        m_owner->subscribe(this, &Blueprint::logic_update);
}

void Blueprint::on_exit()
{
    if (!m_is_node && m_owner != nullptr)
        m_owner->unsubscribe(this, &Blueprint::logic_update);
}

void Blueprint::logic_update(const LogicUpdate&)
{
    update();
}

int Blueprint::update()
{
    if (m_children.empty() || m_children[0] == nullptr)
        return node_failure;
    if (m_is_node)
    {
        for (const auto& [name, link] : m_links)
        {
            if (!link.m_linked)
                continue;
            // Only between live variables of one value type: an entry whose own variable is gone
            // or whose outer variable changed type is skipped.
            IBlueprintVar* own = find_variable(name);
            IBlueprintVar* outer = outer_variable(link);
            if (own != nullptr && outer != nullptr && own->is_same_type(*outer))
                own->assign_from(*outer);
        }
    }
    return m_children[0]->tick();
}

void Blueprint::collect_blueprints(std::vector<Blueprint*>& out, int depth)
{
    out.push_back(this);
    if (depth != -1 && --depth <= 0)
        return;
    Node::collect_blueprints(out, depth);
}

void Blueprint::set_blueprint_on_links(Blueprint* outer)
{
    for (auto& [name, link] : m_links)
    {
        link.m_blueprint = outer;
        if (link.m_linked)
            link.link_to_variable(link.m_name);
    }
}

void Blueprint::attach_to_blueprint(Blueprint* outer, Node* parent)
{
    m_blueprint = outer;
    m_is_node = true;
    m_owner = outer != nullptr ? outer->m_owner : nullptr;
    m_parent = parent;
    m_display_name = m_name;
    m_kind = node_leaf;
    if (m_links.empty())
    {
        on_attach();
        set_blueprint_on_links(outer);
    }
    else
    {
        set_blueprint_on_links(outer);
        on_attach();
    }
}

IBlueprintVar* Blueprint::find_variable(const std::string& name) const
{
    const auto found = m_vars.find(name);
    return found == m_vars.end() ? nullptr : found->second.get();
}

namespace
{
// Binds the links of node and of the nodes below it to blueprint again, and nothing else: no hook
// runs and no nested tree is read again. A nested blueprint rebinds its links to the outer
// variables; its own tree binds to its own variables and is left alone.
void rebind_subtree(Node& node, Blueprint* blueprint)
{
    node.set_blueprint_on_links(blueprint);
    if (dynamic_cast<Blueprint*>(&node) != nullptr)
        return;
    for (NodePtr& child : node.m_children)
    {
        if (child != nullptr)
            rebind_subtree(*child, blueprint);
    }
}
} // namespace

void Blueprint::rebind_links()
{
    if (!m_children.empty() && m_children[0] != nullptr)
        rebind_subtree(*m_children[0], this);
    for (NodePtr& tree : m_free_trees)
    {
        if (tree != nullptr)
            rebind_subtree(*tree, this);
    }
}

// ---- The ".tree" file ------------------------------------------------------------------------------

void Blueprint::load()
{
    if (m_loaded)
        report_warning("Loading the blueprint again");
    static const Json::Value no_document;
    const BehaviourTree* tree = m_tree.get();
    if (tree == nullptr)
        report_warning("The behaviour tree " + m_name + tree_extension +
                       " does not exist: the blueprint runs no tree and has no variables");
    const Json::Value& document = tree != nullptr ? tree->m_document : no_document;

    // The variables: the declared ones, in key order; one already held keeps its value and type.
    std::map<std::string, VarPtr> held = std::move(m_vars);
    m_vars.clear();
    m_visibility.clear();
    const Json::Value& declarations = json_member(document, "Variables");
    if (declarations.isObject())
    {
        for (const std::string& name : declarations.getMemberNames())
        {
            const auto kept = held.find(name);
            VarPtr variable;
            if (kept == held.end())
            {
                std::string key;
                if (!read_member(key, declarations[name]))
                    note_ignored_value(name);
                variable.reset(FactoryManager<IBlueprintVar>::create(key));
            }
            else
                variable = std::move(kept->second);
            if (variable == nullptr)
                continue;
            variable->m_blueprint = this;
            m_vars.emplace(name, std::move(variable));
            m_visibility.push_back(true);
        }
    }
    else if (!declarations.isNull())
        report_warning("The \"Variables\" of the behaviour tree " + m_name + tree_extension +
                       " are not an object and were ignored");

    // A nested blueprint keeps one link per variable: read links stay while their number fits.
    // Rebuilt links are unlinked but know the outer blueprint, so that the inspector can bind them.
    if (m_is_node && m_links.size() != m_vars.size())
    {
        m_links.clear();
        for (const auto& [name, variable] : m_vars)
        {
            LinkIBlueprintVar link;
            link.m_blueprint = m_blueprint;
            m_links.emplace_back(name, link);
        }
    }
    // Variables no longer declared go, with the links bound to them (the tree is attached again
    // below, and the outer blueprints' links find them by name).
    held.clear();

    std::vector<bool> visibility = m_visibility;
    read_pointer_document(visibility, json_member(document, "Visibility"), tree_origin(*this, "Visibility"));
    // One bit per variable, whatever the file holds: missing bits are shown, extra ones dropped.
    visibility.resize(m_vars.size(), true);
    m_visibility = std::move(visibility);

    // The tree and the free trees replace what a previous load read.
    m_children.clear();
    if (being_loaded(tree))
    {
        // Loading it again would nest it without end: this copy stays without a tree.
        report_warning("The behaviour tree " + tree->m_path + " nests itself: the blueprint " + m_name +
                       " inside it is left without a tree");
        m_free_trees.clear();
        if (!m_is_node)
            m_blueprint = this;
        m_loaded = true;
        return;
    }
    const LoadingTree loading(tree);
    NodePtr root;
    read_pointer_document(root, json_member(document, "Tree"), tree_origin(*this, "Tree"));
    if (root != nullptr)
    {
        m_children.push_back(std::move(root));
        m_children[0]->attach_to_blueprint(this, this);
    }
    if (!m_is_node)
        m_blueprint = this;

    std::vector<NodePtr> free_trees;
    read_pointer_document(free_trees, json_member(document, "Free Trees"), tree_origin(*this, "Free Trees"));
    m_free_trees.clear();
    for (NodePtr& free_tree : free_trees)
    {
        if (free_tree == nullptr)
            continue;
        free_tree->attach_to_blueprint(this, nullptr);
        m_free_trees.push_back(std::move(free_tree));
    }
    m_loaded = true;
}

bool tree_nests(const std::string& outer, const std::string& inner)
{
    ResourceManager* manager = current_resource_manager();
    std::vector<std::string> pending{outer};
    std::set<std::string> seen;
    while (!pending.empty())
    {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == inner)
            return true;
        if (manager == nullptr || !seen.insert(name).second)
            continue;
        const ResourceHandler<BehaviourTree> tree = manager->get<BehaviourTree>(name + tree_extension);
        if (tree && tree->is_loaded())
            nested_tree_names(tree->m_document, pending);
    }
    return false;
}

void Blueprint::save()
{
    if (m_is_node && edited_tree_name() != m_name)
        report_error("Trying to save a blueprint that is a node(Not the actual blueprint)");
    BehaviourTree* tree = m_tree.get();
    if (tree == nullptr)
    {
        report_warning("The behaviour tree " + m_name + tree_extension +
                       " does not exist: nothing was saved");
        return;
    }
    Json::Value document(Json::objectValue);
    for (const auto& [name, variable] : m_vars)
        document["Variables"][name] = variable->type_key();
    document["Visibility"] = write_pointer_document(m_visibility);
    if (!m_children.empty() && m_children[0] != nullptr)
        document["Tree"] = write_pointer_document(m_children[0]);
    document["Free Trees"] = write_pointer_document(m_free_trees);
    save_json_resource(*tree, document);
}

// ---- The blueprint document ----------------------------------------------------------------------

void Blueprint::to_json(Json::Value& value) const
{
    write_member(m_is_node, json_member_to_write(value, "IsNode"));
    if (!m_is_node)
        write_pointer(static_cast<const Object*>(m_owner), json_member_to_write(value, "Owner"));
    write_resource_name(m_tree, json_member_to_write(value, "Res"));
    write_member(m_name, json_member_to_write(value, "Name"));
    if (m_is_node)
        write_member(m_links, json_member_to_write(value, "Links"));
    write_member(m_vars, json_member_to_write(value, "Vars"));
}

void Blueprint::from_json(const Json::Value& value)
{
    const auto read_key = [&](const char* key, auto& member)
    {
        if (!read_member(member, json_member(value, key)))
            note_ignored_value(key);
    };
    read_key("IsNode", m_is_node);
    if (!m_is_node)
        read_key("Owner", m_owner);
    if (!json_member(value, "Res").isNull())
        read_key("Res", m_tree);
    read_key("Name", m_name);

    const Json::Value& links = json_member(value, "Links");
    if (m_is_node && links.isArray())
    {
        m_links.clear();
        for (Json::ArrayIndex i = 0; i < links.size(); ++i)
        {
            const Json::Value& key = json_member(links[i], "Key");
            if (key.isNull())
                continue;
            std::pair<std::string, LinkIBlueprintVar> entry;
            read_json_string(key, entry.first);
            const Json::Value& link = json_member(links[i], "Value");
            if (!link.isNull())
                read_tagged(entry.second, link);
            m_links.push_back(std::move(entry));
        }
    }
    else if (m_is_node && !links.isNull())
        note_ignored_value("Links");

    const Json::Value& vars = json_member(value, "Vars");
    if (vars.isArray())
    {
        m_vars.clear();
        for (Json::ArrayIndex i = 0; i < vars.size(); ++i)
        {
            std::string name;
            read_json_string(json_member(vars[i], "Key"), name);
            IBlueprintVar* variable = nullptr;
            if (!read_pointer(variable, json_member(vars[i], "Value")))
                note_ignored_value("Vars");
            if (variable == nullptr || !claim_pointee(variable))
                continue;
            // A name already read keeps its first variable; the later one is released.
            if (m_vars.count(name) != 0)
            {
                engine_delete(variable);
                continue;
            }
            variable->m_blueprint = this;
            m_vars.emplace(name, VarPtr(variable));
        }
    }
    else if (!vars.isNull())
        note_ignored_value("Vars");
}
