// One tick of 1,000 behaviour trees of 13 nodes each (composites, an inverter, a branch and
// counting leaves), against one plain virtual call per node of the same trees; "ratio" is the
// first over the second.
#include "reference_timing.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/nodes/composite_nodes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int tree_count = 1000;

// A leaf that counts its updates and succeeds.
class CountingNode : public Node
{
public:
    CountingNode() : Node(node_leaf, "Counting") {}
    std::string type_name() const override { return "CountingNode"; }
    bool show_in_editor() override { return false; }
    Node* clone() override { return nullptr; }
    int update() override
    {
        ++m_updates;
        return node_success;
    }
    std::uint64_t m_updates = 0;
};

template <class T>
T* add_child(Node& parent)
{
    T* child = new T;
    parent.m_children.emplace_back(child);
    return child;
}

// Parallel(Sequence(leaf, leaf, leaf), Selector(Inverter(leaf), leaf), If(leaf, leaf, leaf)).
void build_tree(Blueprint& blueprint)
{
    auto* parallel = add_child<ParallelNode>(blueprint);
    auto* sequence = add_child<SequenceNode>(*parallel);
    for (int i = 0; i < 3; ++i)
        add_child<CountingNode>(*sequence);
    auto* selector = add_child<SelectorNode>(*parallel);
    add_child<CountingNode>(*add_child<InverterNode>(*selector));
    add_child<CountingNode>(*selector);
    auto* branch = add_child<IfNode>(*parallel);
    for (int i = 0; i < 3; ++i)
        add_child<CountingNode>(*branch);
}

void collect(Node& node, std::vector<Node*>& all)
{
    all.push_back(&node);
    for (NodePtr& child : node.m_children)
        collect(*child, all);
}

void BM_BehaviourTreeTickAgainstVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<Blueprint>> trees;
    std::vector<Node*> nodes;
    for (int i = 0; i < tree_count; ++i)
    {
        trees.push_back(std::make_unique<Blueprint>());
        build_tree(*trees.back());
        collect(*trees.back()->m_children.front(), nodes);
    }
    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            watch.start();
            for (const std::unique_ptr<Blueprint>& tree : trees)
                benchmark::DoNotOptimize(tree->update());
            watch.stop();
        },
        [&](Stopwatch& watch)
        {
            watch.start();
            for (Node* node : nodes)
                benchmark::DoNotOptimize(node->success_text());
            watch.stop();
        });
    // The first leaf of every tree runs on every tick.
    const auto* first_leaf =
        static_cast<const CountingNode*>(trees.front()->m_children[0]->m_children[0]->m_children[0].get());
    if (first_leaf->m_updates != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a tree did not tick its first leaf");
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.SetItemsProcessed(state.iterations() * tree_count);
}
BENCHMARK(BM_BehaviourTreeTickAgainstVirtualCalls)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
