#include "engine/nodes/variable_nodes.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"

#include <imgui.h>

#include <cmath>

// ---- Copies and arithmetic -----------------------------------------------------------------------

int SetFloatNode::update()
{
    m_value_to_change.get() = m_new_value.get();
    return node_success;
}

int SetBoolNode::update()
{
    m_bool_to_set.get() = m_set_to_true.get();
    return node_success;
}

int AddFloatNode::update()
{
    m_float_result.get() = m_value_to_add.get() + m_float_result.get();
    return node_success;
}

int ChangeLinkedIntNode::update()
{
    m_link.get() = m_new_val.get();
    return node_success;
}

int ChangeLinkedFloatNode::update()
{
    m_link.get() = m_new_val.get();
    return node_success;
}

// ---- Tests -----------------------------------------------------------------------------------------

int CheckBoolNode::update()
{
    return m_bool.get() == m_bool_to_check.get() ? node_success : node_failure;
}

int GreaterThanIntNode::update()
{
    return m_var_to_check.get() > m_check_val.get() ? node_success : node_failure;
}

int SmallerThanIntNode::update()
{
    return m_var_to_check.get() < m_check_val.get() ? node_success : node_failure;
}

// ---- Waiting ----------------------------------------------------------------------------------------

const char* WaitNode::description() const
{
    return "Returns running until the given time is reached, \nafter that, the timer is reset";
}

int WaitNode::update()
{
    // The time is compared before it advances; a comparison with NaN counts as reached.
    if (m_wait_time.get() > m_cur_time.get())
    {
        for (NodePtr& child : m_children)
            child->tick();
        m_cur_time.get() = m_cur_time.get() + delta_time;
        return node_running;
    }
    if (m_reset_timer.get())
        m_cur_time.get() = random_float(-m_random_bounds.get(), m_random_bounds.get());
    return node_success;
}

// ---- Across blueprints --------------------------------------------------------------------------

namespace
{
// The variable a bound external link reaches, looked up again by its blueprint's name and its own
// name among the blueprints of the link's object: the other blueprint may have deleted that
// variable, or left the object, since the link was bound. Null when it is gone or the link holds
// no variable.
IBlueprintVar* live_external_variable(const LinkExternal& link)
{
    if (!link.m_linked || link.get_variable() == nullptr || link.m_blueprint == nullptr ||
        link.m_blueprint->m_owner == nullptr)
        return nullptr;
    for (Blueprint* blueprint : link.m_blueprint->m_owner->get_blueprints())
    {
        if (blueprint->get_name() == link.m_blueprint_name)
            return blueprint->find_variable(link.m_name);
    }
    return nullptr;
}

// The variables of the two links, or false while either holds none (a link marked linked whose
// blueprint was not found holds none) or they hold different value types.
bool bound_pair(const LinkExternal& other, const LinkIBlueprintVar& local, IBlueprintVar*& other_var,
                IBlueprintVar*& local_var)
{
    if (!other.m_linked || !local.m_linked)
        return false;
    other_var = live_external_variable(other);
    local_var = local.get_variable();
    return other_var != nullptr && local_var != nullptr && other_var->is_same_type(*local_var);
}

// "Linked to " + name, and on the same line an "UnLink" button; true when it was pressed.
bool linked_row(const ILink& link)
{
    const std::string text = "Linked to " + link.m_name;
    ImGui::TextUnformatted(text.c_str());
    ImGui::SameLine();
    return ImGui::Button("UnLink");
}

// The editor of the external variable: its row while linked, otherwise the menu of the owner's other
// blueprints and their variables. The UnLink button unbinds both links.
void show_other_variable(Node& node, LinkExternal& other, LinkIBlueprintVar& local)
{
    if (other.m_linked)
    {
        if (linked_row(other))
        {
            other.unlink();
            local.unlink();
        }
        return;
    }
    if (!ImGui::BeginMenu("External variable"))
        return;
    if (node.m_owner != nullptr)
    {
        for (Blueprint* blueprint : node.m_owner->get_blueprints())
        {
            if (blueprint == node.m_blueprint)
                continue;
            if (!ImGui::BeginMenu(blueprint->get_name().c_str()))
                continue;
            for (const auto& [name, variable] : blueprint->m_vars)
            {
                if (ImGui::MenuItem(name.c_str()))
                    other.link_to_blueprint_variable(name, blueprint);
            }
            ImGui::EndMenu();
        }
    }
    ImGui::EndMenu();
}

// The editor of the own variable, once the external one is bound: its row while linked, otherwise
// the menu of the own blueprint's variables of the external variable's type.
void show_local_variable(Node& node, LinkExternal& other, LinkIBlueprintVar& local)
{
    if (!other.m_linked)
        return;
    if (local.m_linked)
    {
        ImGui::PushID(local.m_var);
        if (linked_row(local))
            local.unlink();
        ImGui::PopID();
        return;
    }
    if (!ImGui::BeginMenu("Local Variable"))
        return;
    const IBlueprintVar* external = live_external_variable(other);
    if (node.m_blueprint != nullptr && external != nullptr)
    {
        for (const auto& [name, variable] : node.m_blueprint->m_vars)
        {
            if (!variable->is_same_type(*external))
                continue;
            if (ImGui::MenuItem(name.c_str()))
            {
                local.link_to_variable(name);
                break;
            }
        }
    }
    ImGui::EndMenu();
}
} // namespace

int UpdateOtherBlueNode::update()
{
    IBlueprintVar* other = nullptr;
    IBlueprintVar* local = nullptr;
    if (!bound_pair(m_other_var, m_local_var, other, local))
        return node_failure;
    other->assign_from(*local);
    return node_success;
}

bool UpdateOtherBlueNode::show_m_other_var()
{
    show_other_variable(*this, m_other_var, m_local_var);
    return false;
}

bool UpdateOtherBlueNode::show_m_local_var()
{
    show_local_variable(*this, m_other_var, m_local_var);
    return false;
}

int UpdateFromOtherBlueNode::update()
{
    IBlueprintVar* other = nullptr;
    IBlueprintVar* local = nullptr;
    if (!bound_pair(m_other_var, m_local_var, other, local))
        return node_failure;
    if (m_change_local.get())
        local->assign_from(*other);
    else
        other->assign_from(*local);
    return node_success;
}

bool UpdateFromOtherBlueNode::show_m_other_var()
{
    show_other_variable(*this, m_other_var, m_local_var);
    return false;
}

bool UpdateFromOtherBlueNode::show_m_local_var()
{
    show_local_variable(*this, m_other_var, m_local_var);
    return false;
}
