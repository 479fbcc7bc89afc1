// The control-flow nodes of behaviour trees: sequences and selectors (plain, in random order and
// resuming), the parallel node, the inverter, the branching nodes If and Switch, and the one-shot
// leaf JustExecuteOnce. They run their children only through Node::tick, so every child is
// entered and exited by the tick contract. To stop a child is Node::stop: its run ends there, its
// own children are not touched.
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"

#include <cstdint>

// Ticks the children in order until one fails or runs; success when all succeed (or there are
// none). A failure stops the children after the failing one.
class SequenceNode : public Node
{
public:
    static constexpr int category = 1; // composite
    SequenceNode() : Node(node_composite, "Sequence") {}
    std::string icon_file() const override { return "sequence.png"; }
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    int update() override;

    NODE
};
SPELL_CLASS(SequenceNode)

// The mirror image of SequenceNode: until one succeeds or runs; failure when all fail.
class SelectorNode : public Node
{
public:
    static constexpr int category = 1; // composite
    SelectorNode() : Node(node_composite, "Selector") {}
    std::string icon_file() const override { return "selector.png"; }
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    int update() override;

    NODE
};
SPELL_CLASS(SelectorNode)

// Ticks every child once, ignoring their results; always success.
class ParallelNode : public Node
{
public:
    static constexpr int category = 1; // composite
    ParallelNode() : Node(node_composite, "Parallel") {}
    std::string icon_file() const override { return "parallel.png"; }
    const char* description() const override;
    const char* success_text() const override;
    int update() override;

    NODE
};
SPELL_CLASS(ParallelNode)

// A sequence whose child order is shuffled on every enter (and kept until the next).
class RandomSequenceNode : public Node
{
public:
    static constexpr int category = 1; // composite
    RandomSequenceNode() : Node(node_composite, "RandomSequence") {}
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    void on_enter() override;
    int update() override;

    NODE
};
SPELL_CLASS(RandomSequenceNode)

// A selector whose child order is shuffled on every enter.
class RandomSelectorNode : public Node
{
public:
    static constexpr int category = 1; // composite
    RandomSelectorNode() : Node(node_composite, "RandomSelector") {}
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    void on_enter() override;
    int update() override;

    NODE
};
SPELL_CLASS(RandomSelectorNode)

// A sequence that resumes at the child that was running, instead of starting from the first;
// every enter starts again at child 0. Stops no children.
class LinearSequenceNode : public Node
{
public:
    static constexpr int category = 1; // composite
    LinearSequenceNode() : Node(node_composite, "LinearSequence") {}
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    void on_enter() override { m_current = 0; }
    int update() override;

    std::uint32_t m_current = 0; // the child to tick next; not saved

    NODE
};
SPELL_CLASS(LinearSequenceNode)

// The resuming selector.
class LinearSelectorNode : public Node
{
public:
    static constexpr int category = 1; // composite
    LinearSelectorNode() : Node(node_composite, "LinearSelector") {}
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    void on_enter() override { m_current = 0; }
    int update() override;

    std::uint32_t m_current = 0; // the child to tick next; not saved

    NODE
};
SPELL_CLASS(LinearSelectorNode)

// Ticks its child and swaps success and failure; running stays running. Without a child: failure.
class InverterNode : public Node
{
public:
    static constexpr int category = 4; // task
    InverterNode() : Node(node_decorator, "Inverter") {}
    const char* description() const override;
    const char* success_text() const override;
    const char* failure_text() const override;
    const char* running_text() const override;
    int update() override;

    NODE
};
SPELL_CLASS(InverterNode)

// Child 0 is the condition, child 1 the action on success, child 2 (optional) the action
// otherwise. A branch not taken is not stopped. A missing child that the update reaches gives
// failure.
class IfNode : public Node
{
public:
    static constexpr int category = 1; // composite
    IfNode() : Node(node_composite, "If") {}
    const char* description() const override;
    // Warns when the node has fewer than 2 or more than 3 children; the run goes on.
    void on_enter() override;
    int update() override;

    NODE
};
SPELL_CLASS(IfNode)

// Ticks the child at m_index; an index outside the children gives failure. A child that was
// running is not stopped when the index changes.
class SwitchNode : public Node
{
public:
    static constexpr int category = 1; // composite
    SwitchNode() : Node(node_composite, "Switch") {}
    const char* description() const override;
    int update() override;

    /* [property] */ Link<int> m_index;

    NODE
};
SPELL_CLASS(SwitchNode)

// Success on its first update, failure on every later one, for the life of the node.
class JustExecuteOnceNode : public Node
{
public:
    static constexpr int category = 4; // task
    JustExecuteOnceNode() : Node(node_leaf, "JustExecuteOnce") {}
    int update() override;

    bool m_executed = false; // not saved: a tree read again runs it again

    NODE
};
SPELL_CLASS(JustExecuteOnceNode)
