#include "engine/nodes/variable_nodes.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"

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

namespace
{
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
