#include "engine/nodes/composite_nodes.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/utils/random.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int S = node_success;
constexpr int F = node_failure;
constexpr int R = node_running;

// A composite over scripted children named a, b, c, ... ticked for a number of updates.
struct FlowCase
{
    const char* name;
    std::vector<std::vector<int>> children;
    int ticks;
    std::vector<int> results;
    std::vector<std::string> log;
};

void run_cases(const std::function<NodePtr()>& make, const std::vector<FlowCase>& cases)
{
    for (const FlowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        NodePtr node = make();
        for (std::size_t i = 0; i < c.children.size(); ++i)
            add_scripted(*node, std::string(1, static_cast<char>('a' + i)), c.children[i], log);
        std::vector<int> results;
        for (int t = 0; t < c.ticks; ++t)
            results.push_back(node->tick());
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(log, c.log);
    }
}

template <class X>
NodePtr make()
{
    return NodePtr(engine_new<X>());
}

TEST(CompositeNodesTest, SequenceStopsAtTheFirstFailureOrRunning)
{
    run_cases(make<SequenceNode>, {
                                      {"none", {}, 1, {S}, {}},
                                      {"success, running, success",
                                       {{S}, {R}, {S}},
                                       2,
                                       {R, R},
                                       {"a.enter", "a.update", "a.exit", "b.enter", "b.update", "a.enter",
                                        "a.update", "a.exit", "b.update"}},
                                      // c runs on the first update; b's failure on the second stops it.
                                      {"failure stops the running later child",
                                       {{S}, {R, F}, {R}},
                                       2,
                                       {R, F},
                                       {"a.enter", "a.update", "a.exit", "b.enter", "b.update", "a.enter",
                                        "a.update", "a.exit", "b.update", "b.exit"}},
                                  });
}

TEST(CompositeNodesTest, SelectorAndParallel)
{
    run_cases(make<SelectorNode>, {
                                      {"none", {}, 1, {F}, {}},
                                      {"failure then success",
                                       {{F}, {S}, {S}},
                                       1,
                                       {S},
                                       {"a.enter", "a.update", "a.exit", "b.enter", "b.update", "b.exit"}},
                                  });
    // A running later child is stopped by an earlier success.
    std::vector<std::string> log;
    SelectorNode selector;
    ScriptedNode* a = add_scripted(selector, "a", {F, S}, log);
    add_scripted(selector, "b", {F}, log);
    ScriptedNode* x = add_scripted(selector, "x", {R}, log);
    EXPECT_EQ(selector.tick(), R);
    EXPECT_TRUE(x->m_running);
    EXPECT_EQ(selector.tick(), S);
    EXPECT_FALSE(x->m_running);
    EXPECT_EQ(log.back(), "x.exit");
    EXPECT_FALSE(a->m_running);

    run_cases(
        make<ParallelNode>,
        {
            {"none", {}, 1, {S}, {}},
            {"all ticked", {{F}, {R}}, 1, {S}, {"a.enter", "a.update", "a.exit", "b.enter", "b.update"}},
        });
}

TEST(CompositeNodesTest, LinearNodesResumeAtTheRunningChild)
{
    run_cases(make<LinearSequenceNode>,
              {{"resumes, then starts over",
                {{S}, {R, F, R}},
                3,
                {R, F, R},
                {"a.enter", "a.update", "a.exit", "b.enter", "b.update", "b.update", "b.exit", "a.enter",
                 "a.update", "a.exit", "b.enter", "b.update"}}});
    run_cases(make<LinearSelectorNode>,
              {{"failure moves on, success ends",
                {{F}, {S}},
                2,
                {S, S},
                {"a.enter", "a.update", "a.exit", "b.enter", "b.update", "b.exit", "a.enter", "a.update",
                 "a.exit", "b.enter", "b.update", "b.exit"}}});
}

TEST(CompositeNodesTest, InverterIfSwitchAndJustExecuteOnce)
{
    run_cases(make<InverterNode>, {{"success", {{S}}, 1, {F}, {"a.enter", "a.update", "a.exit"}},
                                   {"failure", {{F}}, 1, {S}, {"a.enter", "a.update", "a.exit"}},
                                   {"running", {{R}}, 1, {R}, {"a.enter", "a.update"}},
                                   {"no child", {}, 1, {F}, {}}});
    run_cases(make<IfNode>,
              {{"condition fails, no alternative", {{F}, {S}}, 1, {F}, {"a.enter", "a.update", "a.exit"}},
               {"condition runs, alternative taken",
                {{R}, {S}, {F}},
                1,
                {F},
                {"a.enter", "a.update", "c.enter", "c.update", "c.exit"}},
               {"condition succeeds",
                {{S}, {R}},
                1,
                {R},
                {"a.enter", "a.update", "a.exit", "b.enter", "b.update"}}});

    ReportCapture reports;
    run_cases(make<IfNode>,
              {{"four children", {{F}, {S}, {S}, {S}}, 1, {F}, {"a.enter", "a.update", "a.exit"}},
               {"one child", {{S}}, 1, {F}, {"a.enter", "a.update", "a.exit"}}});
    EXPECT_EQ(reports.texts(),
              (std::vector<std::string>{"warning: This node should have at most 3 children",
                                        "warning: This node should have at least 2 children"}));

    for (const int index : {-1, 0, 2, 3})
    {
        std::vector<std::string> log;
        SwitchNode node;
        for (const char* name : {"a", "b", "c"})
            add_scripted(node, name, {S}, log);
        node.m_index.m_value = index;
        EXPECT_EQ(node.tick(), index >= 0 && index < 3 ? S : F) << index;
        EXPECT_EQ(log.size(), index >= 0 && index < 3 ? 3u : 0u);
    }

    NodePtr once = make<JustExecuteOnceNode>();
    EXPECT_EQ(once->tick(), S);
    EXPECT_EQ(once->tick(), F);
    EXPECT_EQ(once->tick(), F);
}

TEST(CompositeNodesTest, RandomOrderIsShuffledOnEnterWithTheEnginesGenerator)
{
    // One child: the order stays and no number is drawn.
    std::vector<std::string> log;
    RandomSequenceNode single;
    add_scripted(single, "a", {S}, log);
    seed_random(5);
    single.tick();
    seed_random(5);
    const int first = next_random();
    seed_random(5);
    single.tick();
    EXPECT_EQ(next_random(), first);

    // Three children: the pass for positions 1 and 2 draws j in 0..1, then in 0..2.
    RandomSelectorNode three;
    ScriptedNode* a = add_scripted(three, "a", {F}, log);
    ScriptedNode* b = add_scripted(three, "b", {F}, log);
    ScriptedNode* c = add_scripted(three, "c", {F}, log);
    seed_random(11);
    std::vector<Node*> expected = {a, b, c};
    for (std::size_t k = 1; k < 3; ++k)
    {
        const std::size_t j = static_cast<std::size_t>(next_random()) % (k + 1);
        std::swap(expected[k], expected[j]);
    }
    seed_random(11);
    EXPECT_EQ(three.tick(), F);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(three.m_children[i].get(), expected[i]) << i;
}
} // namespace
