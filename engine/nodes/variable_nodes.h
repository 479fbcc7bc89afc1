// The nodes that work on blueprint variables through their links: setting, adding and copying
// values, comparing them, waiting while a child runs, and copying a variable between two
// blueprints of the same object. A Link<T> member is always read and written through Link::get:
// the bound variable while linked, the node's own value otherwise.
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"

// m_value_to_change takes m_new_value; always success.
class SetFloatNode : public Node
{
public:
    static constexpr int category = 0; // core
    SetFloatNode() : Node(node_leaf, "Set Float") {}
    int update() override;

    /* [property] */ Link<float> m_value_to_change;
    /* [property] */ Link<float> m_new_value;

    NODE
};
SPELL_CLASS(SetFloatNode)

// m_bool_to_set takes m_set_to_true (which may be false); always success.
class SetBoolNode : public Node
{
public:
    static constexpr int category = 0; // core
    SetBoolNode() : Node(node_leaf, "Set Bool") {}
    int update() override;

    /* [property] */ Link<bool> m_set_to_true;
    /* [property] */ Link<bool> m_bool_to_set;

    NODE
};
SPELL_CLASS(SetBoolNode)

// m_float_result becomes m_value_to_add + m_float_result; always success.
class AddFloatNode : public Node
{
public:
    static constexpr int category = 4; // task
    AddFloatNode() : Node(node_leaf, "AddFloatNode") {}
    const char* description() const override { return "Adds a float"; }
    const char* success_text() const override { return "Always"; }
    int update() override;

    /* [property] */ Link<float> m_value_to_add;
    /* [property] */ Link<float> m_float_result;

    NODE
};
SPELL_CLASS(AddFloatNode)

// Success when m_bool equals m_bool_to_check, else failure.
class CheckBoolNode : public Node
{
public:
    static constexpr int category = 0; // core
    CheckBoolNode() : Node(node_leaf, "CheckBool") {}
    int update() override;

    /* [property] */ Link<bool> m_bool_to_check;
    /* [property] */ Link<bool> m_bool;

    NODE
};
SPELL_CLASS(CheckBoolNode)

// Runs its child while the timer m_cur_time is below m_wait_time, advancing the timer by the
// frame's delta_time after the child; once reached, succeeds without ticking the child and, when
// m_reset_timer is set, restarts the timer at a random offset within m_random_bounds.
class WaitNode : public Node
{
public:
    static constexpr int category = 0; // core
    WaitNode() : Node(node_decorator, "Wait") {}
    std::string icon_file() const override { return "wait.png"; }
    const char* description() const override;
    const char* success_text() const override { return "The timer reached the time"; }
    const char* running_text() const override { return "The timer is running"; }
    int update() override;

    /* [property] */ Link<float> m_wait_time;
    /* [property] */ Link<float> m_cur_time;
    /* [property] */ Link<float> m_random_bounds;
    /* [property] */ Link<bool> m_reset_timer = Link<bool>(true);

    NODE
};
SPELL_CLASS(WaitNode)

// Success when m_var_to_check > m_check_val, else failure.
class GreaterThanIntNode : public Node
{
public:
    static constexpr int category = 0; // core
    GreaterThanIntNode() : Node(node_leaf, "GreaterThanInt") {}
    std::string icon_file() const override { return "bigger_than.png"; }
    const char* description() const override { return "Compares if link is bigger than checkval"; }
    const char* success_text() const override { return "Link is bigger"; }
    const char* failure_text() const override { return "Link is smaller or equal"; }
    int update() override;

    /* [property] */ Link<int> m_var_to_check;
    /* [property] */ Link<int> m_check_val;

    NODE
};
SPELL_CLASS(GreaterThanIntNode)

// Success when m_var_to_check < m_check_val, else failure.
class SmallerThanIntNode : public Node
{
public:
    static constexpr int category = 0; // core
    SmallerThanIntNode() : Node(node_leaf, "SmallerThanInt") {}
    std::string icon_file() const override { return "smaller_than.png"; }
    const char* description() const override { return "Compares if link is smaller than checkval"; }
    const char* success_text() const override { return "Link is smaller"; }
    const char* failure_text() const override { return "Link is bigger or equal"; }
    int update() override;

    /* [property] */ Link<int> m_var_to_check;
    /* [property] */ Link<int> m_check_val;

    NODE
};
SPELL_CLASS(SmallerThanIntNode)

// m_link takes m_new_val; always success.
class ChangeLinkedIntNode : public Node
{
public:
    static constexpr int category = 0; // core
    ChangeLinkedIntNode() : Node(node_leaf, "ChangeLinkedInt") {}
    std::string icon_file() const override { return "change.png"; }
    const char* description() const override { return "Changes the given int link"; }
    const char* success_text() const override { return "Always returns success"; }
    int update() override;

    /* [property] */ Link<int> m_link;
    /* [property] */ Link<int> m_new_val;

    NODE
};
SPELL_CLASS(ChangeLinkedIntNode)

// m_link takes m_new_val; always success.
class ChangeLinkedFloatNode : public Node
{
public:
    static constexpr int category = 0; // core
    ChangeLinkedFloatNode() : Node(node_leaf, "ChangeLinkedFloat") {}
    std::string icon_file() const override { return "change.png"; }
    const char* description() const override { return "Changes the given float link"; }
    const char* success_text() const override { return "Always returns success"; }
    int update() override;

    /* [property] */ Link<float> m_link;
    /* [property] */ Link<float> m_new_val;

    NODE
};
SPELL_CLASS(ChangeLinkedFloatNode)

// The variable of another blueprint of the owner (m_other_var) takes the value of the own
// blueprint's m_local_var. Failure, changing nothing, while either link holds no variable or the
// two hold different value types.
class UpdateOtherBlueNode : public Node
{
public:
    static constexpr int category = 0; // core
    UpdateOtherBlueNode() : Node(node_leaf, "Update Other Blue") {}
    const char* description() const override { return "Changes a variable of a different node."; }
    const char* success_text() const override { return "If both variables are well linked"; }
    const char* failure_text() const override { return "Could not update the variable"; }
    int update() override;

    // The own editors of the two variable links (never a change to record).
    bool show_m_other_var();
    bool show_m_local_var();

    /* [property] [custom] */ LinkExternal m_other_var;
    /* [property] [custom] */ LinkIBlueprintVar m_local_var;

    NODE
};
SPELL_CLASS(UpdateOtherBlueNode)

// With m_change_local set, the own variable takes the other blueprint's; otherwise the other way,
// as UpdateOtherBlueNode does.
class UpdateFromOtherBlueNode : public Node
{
public:
    static constexpr int category = 0; // core
    UpdateFromOtherBlueNode() : Node(node_leaf, "UpdateFromOtherBlue") {}
    const char* description() const override
    {
        return "Updates the variable from the variable of the other node";
    }
    const char* success_text() const override { return "If both variables are well linked"; }
    const char* failure_text() const override { return "Could not update the variable"; }
    int update() override;

    bool show_m_other_var();
    bool show_m_local_var();

    /* [property] [custom] */ LinkExternal m_other_var;
    /* [property] [custom] */ LinkIBlueprintVar m_local_var;
    /* [property] */ Link<bool> m_change_local;

    NODE
};
SPELL_CLASS(UpdateFromOtherBlueNode)

// The variable a bound external link reaches, looked up again by its blueprint's name and its own
// name among the blueprints of the link's object; null when it is gone or the link holds none.
IBlueprintVar* live_external_variable(const LinkExternal& link);
