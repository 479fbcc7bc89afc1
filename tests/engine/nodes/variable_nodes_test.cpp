/*
 * Ticks the value nodes directly and reads back their result codes and links. A link that is not
 * linked works on its own m_value; one that is flagged and named reaches the blueprint variable of
 * that name after attach_to_blueprint, so flag and name are set first. The cross-blueprint tests
 * give one object two blueprints and bind each node to a variable in both, then check which side
 * was written, or that nothing was when a side is absent.
 */
#include "engine/nodes/variable_nodes.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(VariableNodesTest, ComparisonsAndChecks)
{
    // Both comparisons are strict: the equal pair 3, 3 fails either node.
    const struct
    {
        int value;
        int check;
        int greater;
        int smaller;
    } cases[] = {{3, 3, node_failure, node_failure},
                 {4, 3, node_success, node_failure},
                 {-1, 0, node_failure, node_success},
                 {2, 3, node_failure, node_success}};
    for (const auto& c : cases)
    {
        GreaterThanIntNode greater;
        SmallerThanIntNode smaller;
        greater.m_var_to_check.m_value = smaller.m_var_to_check.m_value = c.value;
        greater.m_check_val.m_value = smaller.m_check_val.m_value = c.check;
        EXPECT_EQ(greater.tick(), c.greater) << c.value << " > " << c.check;
        EXPECT_EQ(smaller.tick(), c.smaller) << c.value << " < " << c.check;
    }
    for (const bool a : {false, true})
        for (const bool b : {false, true})
        {
            CheckBoolNode check;
            check.m_bool_to_check.m_value = a;
            check.m_bool.m_value = b;
            // Success means the two values agree, so false against false succeeds as well.
            EXPECT_EQ(check.tick(), a == b ? node_success : node_failure);
        }
}

TEST(VariableNodesTest, SettersWriteThroughTheirLinks)
{
    Blueprint blueprint;
    BlueprintVar<float>& total = add_variable<float>(blueprint, "total");
    total.m_value = 1.5f;
    AddFloatNode add;
    add.m_value_to_add.m_value = 2.0f;
    add.m_float_result.m_linked = true;
    add.m_float_result.m_name = "total";
    add.attach_to_blueprint(&blueprint, &blueprint);
    EXPECT_EQ(add.tick(), node_success);
    // 1.5 + 2 = 3.5, then 5.5: each tick adds to what the variable holds.
    EXPECT_EQ(total.m_value, 3.5f);
    add.tick();
    EXPECT_EQ(total.m_value, 5.5f);
    // A linked write goes to the variable and leaves the link's own value at its default.
    EXPECT_EQ(add.m_float_result.m_value, 0.0f);

    SetBoolNode set_bool;
    set_bool.m_bool_to_set.m_value = true;
    EXPECT_EQ(set_bool.tick(), node_success);
    // The new value was left at its default, false, and has overwritten the true.
    EXPECT_FALSE(set_bool.m_bool_to_set.m_value);

    SetFloatNode set_float;
    set_float.m_new_value.m_value = 4.0f;
    set_float.tick();
    EXPECT_EQ(set_float.m_value_to_change.m_value, 4.0f);

    ChangeLinkedIntNode change;
    change.m_new_val.m_value = -3;
    change.tick();
    EXPECT_EQ(change.m_link.m_value, -3);
}

TEST(VariableNodesTest, WaitRunsItsChildUntilTheTimeIsReached)
{
    // delta_time is global, so it is put back at the end for the tests that follow.
    const float saved_delta = delta_time;
    delta_time = 0.25f;
    for (const bool reset : {true, false})
    {
        SCOPED_TRACE(reset);
        std::vector<std::string> log;
        WaitNode wait;
        // At 0.25 per tick the time reaches 1.0 after four running ticks (2), and the fifth
        // succeeds (0) without running the child. With reset the sixth starts over and leaves
        // 0.25; without it the time stays at 1.0 and the sixth succeeds too.
        wait.m_wait_time.m_value = 1.0f;
        wait.m_reset_timer.m_value = reset;
        add_scripted(wait, "child", {node_success}, log);
        std::vector<int> results;
        for (int i = 0; i < 6; ++i)
            results.push_back(wait.tick());
        if (reset)
            EXPECT_EQ(results, (std::vector<int>{2, 2, 2, 2, 0, 2}));
        else
            EXPECT_EQ(results, (std::vector<int>{2, 2, 2, 2, 0, 0}));
        const std::size_t child_ticks = reset ? 5u : 4u;
        // One child tick logs three entries, so five ticks make 15 and four make 12.
        EXPECT_EQ(log.size(), child_ticks * 3);
        EXPECT_EQ(wait.m_cur_time.m_value, reset ? 0.25f : 1.0f);
    }
    WaitNode at_once;
    std::vector<std::string> log;
    add_scripted(at_once, "child", {node_success}, log);
    EXPECT_EQ(at_once.tick(), node_success);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(at_once.m_reset_timer.m_value);

    // A reset lands within the bounds, in either order of their signs; NaN counts as reached.
    for (const float bounds : {0.5f, -0.5f})
    {
        WaitNode random;
        random.m_random_bounds.m_value = bounds;
        seed_random(3);
        for (int i = 0; i < 20; ++i)
        {
            // Puts the time past the default limit before each tick, so each of the 20 ticks makes
            // a reset.
            random.m_cur_time.m_value = 10.0f;
            random.tick();
            EXPECT_LE(std::fabs(random.m_cur_time.m_value), 0.5f);
        }
    }
    WaitNode not_a_number;
    // Ordered comparisons with NaN are false, so a wait that goes on only while the time is below
    // its limit ends here.
    not_a_number.m_wait_time.m_value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(not_a_number.tick(), node_success);
    delta_time = saved_delta;
}

// An object with two blueprints, "own" and "other", each with variables.
class CrossBlueprintTest : public testing::Test
{
protected:
    // The order matters: own() and other() find their blueprints by position in m_components.
    void SetUp() override
    {
        for (const char* name : {"own", "other"})
        {
            ComponentEntry entry;
            entry.m_type_name = name;
            entry.m_blueprint.reset(new Blueprint);
            entry.m_blueprint->m_name = name;
            entry.m_blueprint->m_owner = &m_object;
            m_object.m_components.push_back(std::move(entry));
        }
        m_own_value = &add_variable<float>(own(), "mine");
        add_variable<int>(own(), "count");
        m_other_value = &add_variable<float>(other(), "theirs");
        m_own_value->m_value = 1.0f;
        m_other_value->m_value = 2.0f;
    }
    void TearDown() override { m_object.m_components.clear(); }

    Blueprint& own() { return *m_object.m_components[0].m_blueprint; }
    Blueprint& other() { return *m_object.m_components[1].m_blueprint; }

    // Marks both links linked by name, then attaches the node to the own blueprint.
    template <class X>
    void bind(X& node, const char* local_name, const char* other_blueprint = "other")
    {
        node.m_other_var.m_linked = true;
        node.m_other_var.m_name = "theirs";
        node.m_other_var.m_blueprint_name = other_blueprint;
        node.m_local_var.m_linked = true;
        node.m_local_var.m_name = local_name;
        node.attach_to_blueprint(&own(), &own());
    }

    Object m_object;
    BlueprintVar<float>* m_own_value = nullptr;
    // Points into the other blueprint, so it must not be read once the variable or that blueprint
    // is gone.
    BlueprintVar<float>* m_other_value = nullptr;
    ReportCapture m_reports;
};

TEST_F(CrossBlueprintTest, UpdateOtherCopiesTheLocalValueOutOnlyWhenBothAreBound)
{
    UpdateOtherBlueNode unbound;
    unbound.attach_to_blueprint(&own(), &own());
    EXPECT_EQ(unbound.tick(), node_failure);
    EXPECT_EQ(m_other_value->m_value, 2.0f);

    UpdateOtherBlueNode node;
    bind(node, "mine");
    EXPECT_EQ(node.tick(), node_success);
    EXPECT_EQ(m_other_value->m_value, 1.0f);

    // A pair of different value types is refused instead of copied.
    UpdateOtherBlueNode mismatched;
    // count is an int and theirs a float; the refusal is quiet, with no report.
    bind(mismatched, "count");
    EXPECT_EQ(mismatched.tick(), node_failure);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(CrossBlueprintTest, UpdateFromOtherCopiesInTheDirectionOfItsFlag)
{
    UpdateFromOtherBlueNode node;
    bind(node, "mine");
    // True copies theirs into mine (1 becomes 2); false, further down, copies mine out (2 becomes
    // 5).
    node.m_change_local.m_value = true;
    EXPECT_EQ(node.tick(), node_success);
    EXPECT_EQ(m_own_value->m_value, 2.0f);

    m_own_value->m_value = 5.0f;
    node.m_change_local.m_value = false;
    EXPECT_EQ(node.tick(), node_success);
    EXPECT_EQ(m_other_value->m_value, 5.0f);

    // The other blueprint not found: marked linked without a variable, which counts as unlinked.
    UpdateFromOtherBlueNode lost;
    bind(lost, "mine", "nobody");
    EXPECT_TRUE(lost.m_other_var.m_linked);
    EXPECT_EQ(lost.tick(), node_failure);
    EXPECT_EQ(m_own_value->m_value, 5.0f);
}

TEST_F(CrossBlueprintTest, AnExternalVariableThatWentIsNeverReached)
{
    UpdateOtherBlueNode deleted;
    bind(deleted, "mine");
    UpdateFromOtherBlueNode removed;
    bind(removed, "mine");
    ASSERT_EQ(deleted.tick(), node_success);

    // The other blueprint deletes the variable, then leaves the object.
    other().m_vars.erase("theirs");
    EXPECT_EQ(deleted.tick(), node_failure);
    // Removes the other blueprint with its entry while the second node is still bound to it; the
    // tick must notice that.
    m_object.m_components.pop_back();
    EXPECT_EQ(removed.tick(), node_failure);
    EXPECT_EQ(m_own_value->m_value, 1.0f);
    EXPECT_TRUE(m_reports.texts().empty());
}
} // namespace
