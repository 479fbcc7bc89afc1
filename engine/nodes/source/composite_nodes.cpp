/*
 * Implements the control-flow nodes on top of two walks over the children. run_in_order starts
 * from the first child at every update and serves the plain and random sequences and selectors;
 * run_from continues from a stored position and serves the linear ones. A sequence and its
 * selector use the same walk with success and failure exchanged. The random nodes reorder
 * m_children on enter, before the updates walk it. The remaining nodes tick chosen children
 * directly and map their results.
 */
#include "engine/nodes/composite_nodes.h"

#include "engine/base/report.h"
#include "engine/utils/random.h"

#include <utility>

namespace
{
// Ticks the children from the first; a child whose result is `ends` ends the walk with it, and the
// children after it are stopped; a running child ends it with running. Without an ending child the
// result is `otherwise`.
int run_in_order(std::vector<NodePtr>& children, int ends, int otherwise)
{
    for (std::size_t k = 0; k < children.size(); ++k)
    {
        const int result = children[k]->tick();
        // The children after a running one are neither ticked nor stopped in this update.
        if (result == node_running)
            return node_running;
        if (result == ends)
        {
            // A later child may still be running from an earlier update. If child 0 succeeded and
            // child 1 ran last time, and child 0 now ends the walk, child 1 would be left in the
            // middle of its run without this.
            for (std::size_t later = k + 1; later < children.size(); ++later)
                children[later]->stop();
            return ends;
        }
    }
    return otherwise;
}

// Resumes at current; a child whose result is `moves_on` advances it, any other result is returned
// as it is. Past the last child the result is `otherwise`.
int run_from(std::vector<NodePtr>& children, std::uint32_t& current, int moves_on, int otherwise)
{
    // Several children can finish within one update. Since current refers to the node's own
    // counter, the position survives between updates: if child 0 moves on and child 1 runs, the
    // next update starts at child 1.
    while (current < children.size())
    {
        const int result = children[current]->tick();
        // current is not advanced here, so a further update without a new enter ticks this same
        // child again.
        if (result != moves_on)
            return result;
        ++current;
    }
    return otherwise;
}

// A uniform draw in 0 to m - 1 from the engine's 15-bit generator: random bits are gathered until
// they cover m values, and a draw from the uneven top of the range is drawn again.
std::size_t uniform_index(std::size_t m)
{
    // m must be at least 1. For m = 1 no bits are drawn and the result is 0.
    for (;;)
    {
        unsigned long long r = 0;
        unsigned long long bound = 0;
        while (bound < m - 1)
        {
            // Each draw is one base-32768 digit, so r stays uniform in 0 to bound. A second digit
            // is needed only when m exceeds 32768.
            r = r * 32768 + static_cast<unsigned long long>(next_random());
            bound = bound * 32768 + 32767;
        }
        // Accepts r below the last whole multiple of m, or any r when bound + 1 divides evenly.
        // For m = 3, bound is 32767: 0 to 32765 give each result 10922 times, while 32766 and
        // 32767 are drawn again. For m = 4 nothing is rejected.
        if (r / m < bound / m || bound % m == m - 1)
            return static_cast<std::size_t>(r % m);
    }
}

// The standard Fisher-Yates pass: position k swaps with a position drawn in 0 to k.
void shuffle(std::vector<NodePtr>& children)
{
    if (children.size() < 2)
        return;
    for (std::size_t k = 1; k < children.size(); ++k)
    {
        // k + 1 lets a child stay where it is, which equal odds require: three children take 2 * 3
        // equally likely draws for their 6 orders.
        const std::size_t j = uniform_index(k + 1);
        if (j != k)
            std::swap(children[k], children[j]);
    }
}
} // namespace

// ---- Sequence, selector, parallel -----------------------------------------------------------------

const char* SequenceNode::description() const
{
    // A string literal, as in the other text methods here: the pointer stays valid for the whole
    // program and must not be freed.
    return "Will execute all the child nodes in order until one returns failure or running";
}
const char* SequenceNode::success_text() const
{
    return "All the child nodes returned success";
}
const char* SequenceNode::failure_text() const
{
    return "One of the child nodes returned failure";
}
const char* SequenceNode::running_text() const
{
    return "One of the child nodes returned running";
}
int SequenceNode::update()
{
    // Failure ends the walk early and success is what remains, so a sequence without children
    // succeeds.
    return run_in_order(m_children, node_failure, node_success);
}

const char* SelectorNode::description() const
{
    return "Will execute all the child nodes in order until one returns success or running";
}
const char* SelectorNode::success_text() const
{
    return "One of the child nodes returned success";
}
const char* SelectorNode::failure_text() const
{
    return "All the child nodes returned failure";
}
const char* SelectorNode::running_text() const
{
    return "One of the child nodes returned running";
}
int SelectorNode::update()
{
    // The exchanged arguments make success the early end; a selector without children fails.
    return run_in_order(m_children, node_success, node_failure);
}

const char* ParallelNode::description() const
{
    return "Will execute all the child nodes";
}
const char* ParallelNode::success_text() const
{
    return "Always returns success";
}
int ParallelNode::update()
{
    // A child that returns running does not keep this node running, and a failing one does not
    // keep the others from being ticked.
    for (NodePtr& child : m_children)
        child->tick();
    return node_success;
}

// ---- Random order ---------------------------------------------------------------------------------

const char* RandomSequenceNode::description() const
{
    return "Will execute all the child nodes in random order until one returns failure or running";
}
const char* RandomSequenceNode::success_text() const
{
    return "All of the child nodes returned success";
}
const char* RandomSequenceNode::failure_text() const
{
    return "One of the child nodes returned failure";
}
const char* RandomSequenceNode::running_text() const
{
    return "One of the child nodes returned running";
}
void RandomSequenceNode::on_enter()
{
    // Shuffling belongs to enter, not update: a new order at each update would change which
    // children come before one that is still running. The list itself is reordered, so the next
    // enter shuffles the order left by this one.
    shuffle(m_children);
}
int RandomSequenceNode::update()
{
    // The walk restarts at the first child of the shuffled order, so children that already
    // succeeded are ticked again while a later one runs.
    return run_in_order(m_children, node_failure, node_success);
}

const char* RandomSelectorNode::description() const
{
    return "Will execute all the child nodes in random order until one returns success or running";
}
const char* RandomSelectorNode::success_text() const
{
    return "One of the child nodes returned success";
}
const char* RandomSelectorNode::failure_text() const
{
    return "All the child nodes returned failure";
}
const char* RandomSelectorNode::running_text() const
{
    return "One of the child nodes returned running";
}
void RandomSelectorNode::on_enter()
{
    // Done once per run, so the order holds while a child is running.
    shuffle(m_children);
}
int RandomSelectorNode::update()
{
    return run_in_order(m_children, node_success, node_failure);
}

// ---- Resuming order -------------------------------------------------------------------------------

const char* LinearSequenceNode::description() const
{
    return "Will execute all the child nodes in order until one returns failure or running,\nwhen returning "
           "to "
           "this node will start the execution from the last running node";
}
const char* LinearSequenceNode::success_text() const
{
    return "All the child nodes returned success";
}
const char* LinearSequenceNode::failure_text() const
{
    return "One of the child nodes returned failure";
}
const char* LinearSequenceNode::running_text() const
{
    return "One of the child nodes returned running";
}
int LinearSequenceNode::update()
{
    // Success moves on to the next child; failure or running is returned at once. After the last
    // success m_current equals the child count, and it takes an enter to start over.
    return run_from(m_children, m_current, node_success, node_success);
}

const char* LinearSelectorNode::description() const
{
    return "Will execute all the child nodes in order until one returns success or running,\nwhen returning "
           "to "
           "this node will start the execution from the last running node";
}
const char* LinearSelectorNode::success_text() const
{
    return "One of the child nodes returned success";
}
const char* LinearSelectorNode::failure_text() const
{
    return "All the child nodes returned failure";
}
const char* LinearSelectorNode::running_text() const
{
    return "One of the child nodes returned running";
}
int LinearSelectorNode::update()
{
    // Here failure moves on, and running out of children is the failure of the whole node.
    return run_from(m_children, m_current, node_failure, node_failure);
}

// ---- Inverter, If, Switch, JustExecuteOnce ----------------------------------------------------------

const char* InverterNode::description() const
{
    return "Will invert the output of the child node";
}
const char* InverterNode::success_text() const
{
    return "The child node returned failure";
}
const char* InverterNode::failure_text() const
{
    return "The child node returned success";
}
const char* InverterNode::running_text() const
{
    return "The child node returned running";
}
int InverterNode::update()
{
    // Tested first because the switch reads child 0; children beyond it are not ticked.
    if (m_children.empty())
        return node_failure;
    switch (m_children[0]->tick())
    {
    case node_success:
        return node_failure;
    case node_failure:
        return node_success;
    default:
        return node_running;
    }
}

const char* IfNode::description() const
{
    return "First child: condition, Second Child: action to perform if success, Third child(optional) : "
           "action "
           "to perform if failure";
}
void IfNode::on_enter()
{
    // This only reports. update checks the child count again before it reaches for a branch.
    if (m_children.size() < 2)
        report_warning("This node should have at least 2 children");
    else if (m_children.size() >= 4)
        report_warning("This node should have at most 3 children");
}
int IfNode::update()
{
    if (m_children.empty())
        return node_failure;
    // The condition is ticked at every update, even while a branch is running, so a changed result
    // switches branches in the middle of a run.
    if (m_children[0]->tick() == node_success)
        return m_children.size() >= 2 ? m_children[1]->tick() : node_failure;
    // Any condition result but success leads here, running included, so the third child can run
    // while the condition is still undecided.
    return m_children.size() == 3 ? m_children[2]->tick() : node_failure;
}

const char* SwitchNode::description() const
{
    return "It would run the child corresponding to the linked index";
}
int SwitchNode::update()
{
    // Read at every update, so a change of the linked value takes effect on the next one.
    const int index = m_index.get();
    // With three children, 0 to 2 are accepted, while -1 and 3 give failure.
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
        return node_failure;
    return m_children[static_cast<std::size_t>(index)]->tick();
}

int JustExecuteOnceNode::update()
{
    if (m_executed)
        return node_failure;
    // The class has no on_enter that clears the flag, so entering the node again does not bring
    // back the success.
    m_executed = true;
    return node_success;
}
