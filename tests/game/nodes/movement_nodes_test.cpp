// The movement nodes on objects of a play-mode scene: timed turns and floats, facing, steering
// arithmetic, the body's velocity, blinking, and the roaming node's sight line.
#include "game/nodes/movement_nodes.h"

#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"
#include "game/components/player.h"
#include "game/components/sign_logic.h"

#include "game_node_world_fixture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class MovementNodes : public GameNodeWorld
{
};

// The heading of a horizontal direction, in radians from +z towards +x.
float heading(const glm::vec3& v)
{
    // atan2 gives 0 for +z and pi/2 for +x. A direction straight behind sits at the jump between
    // pi and -pi, so the tests compare absolute values and accept a turn either way.
    return std::atan2(v.x, v.z);
}

TEST_F(MovementNodes, RotateForATimeSpreadsItsAngleAndTicksItsChildren)
{
    delta_time = 0.25f;
    Object* owner = add_object("owner", glm::vec3(0.0f));
    RotateForATimeNode node;
    std::vector<std::string> log;
    add_scripted(node, "child", {node_success}, log);
    node.m_rotate_angle.m_value = 90.0f;
    node.m_rotate_time.m_value = 1.0f;
    node.m_up.m_value = true;
    attach(node, owner);
    std::vector<int> results;
    for (int i = 0; i < 5; ++i)
        results.push_back(node.tick());
    // Four ticks of 0.25 s already fill the one second, yet the fourth still returns running;
    // success comes on the next tick.
    EXPECT_EQ(results,
              (std::vector<int>{node_running, node_running, node_running, node_running, node_success}));
    EXPECT_EQ(log.size(), 15u); // enter, update, exit of the child on each of the five updates
    // 90 degrees spread over 1 s is 22.5 degrees a tick, so four ticks make the whole turn. A
    // fifth share would give 112.5 degrees, so the finishing tick must add nothing.
    EXPECT_NEAR(std::abs(heading(owner->get_world_z_axis())), 1.5707964f, 1e-4f);
    // The timer is back at zero after success, so the next tick begins a new turn.
    EXPECT_EQ(node.m_timer, 0.0f);

    // No time: done at once, without turning, the children ticked once.
    RotateForATimeNode instant;
    // The scripted children write to this shared log, so the first node's 15 entries have to go
    // before the exact comparison below.
    log.clear();
    add_scripted(instant, "child", {node_running}, log);
    instant.m_rotate_angle.m_value = 90.0f;
    instant.m_front.m_value = true;
    Object* still = add_object("still", glm::vec3(0.0f));
    attach(instant, still);
    EXPECT_EQ(instant.tick(), node_success);
    // There is no "child.exit" here: a child that returns running stays open, while the succeeding
    // child above was exited on every tick.
    EXPECT_EQ(log, (std::vector<std::string>{"child.enter", "child.update"}));
    EXPECT_EQ(still->m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(MovementNodes, FloatGoesUpAndBackAndNeverFinishes)
{
    // The full offset is 2 and the way up takes 1 s, so half a second moves the object by 1: two
    // ticks up, two ticks down, then up again.
    delta_time = 0.5f;
    Object* owner = add_object("owner", glm::vec3(0.0f));
    FloatNode node;
    node.m_vec3_up.m_value = glm::vec3(0.0f, 2.0f, 0.0f);
    node.m_float_time.m_value = 1.0f;
    attach(node, owner);
    const float expected[] = {1.0f, 2.0f, 1.0f, 0.0f, 1.0f};
    for (const float y : expected)
    {
        EXPECT_EQ(node.tick(), node_running);
        EXPECT_FLOAT_EQ(owner->m_position.y, y);
    }

    // Neither zero nor a negative time gives a usable rate, so the node holds the object where it
    // is. It still returns running, and its child is not ticked.
    for (const float time : {0.0f, -1.0f})
    {
        FloatNode held;
        std::vector<std::string> log;
        add_scripted(held, "child", {node_success}, log);
        held.m_vec3_up.m_value = glm::vec3(0.0f, 1.0f, 0.0f);
        held.m_float_time.m_value = time;
        Object* still = add_object("still", glm::vec3(0.0f));
        attach(held, still);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(held.tick(), node_running);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(still->m_position, glm::vec3(0.0f));
    }
}

TEST_F(MovementNodes, LookAtNeedsATargetAndPrefersABoundInputOverThePlayer)
{
    add_player(glm::vec3(5.0f, 0.0f, 0.0f));
    Object* owner = add_object("owner", glm::vec3(0.0f));

    // The player is in the scene, so this failure shows that the node does not fall back on the
    // player unless m_looking_at_player is set.
    LookAtNode nothing;
    nothing.m_look_vec.m_value = glm::vec3(1.0f, 0.0f, 0.0f); // an unbound value is never used
    attach(nothing, owner);
    EXPECT_EQ(nothing.tick(), node_failure);

    next_blueprint();
    LookAtNode along;
    along.m_looking_at_player.m_value = true;
    // The direction is 3 long and the resulting axis is still a unit one, so a bound vector need
    // not be normalised.
    bind(along.m_look_vec, "dir").m_value = glm::vec3(0.0f, 0.0f, -3.0f);
    attach(along, owner);
    EXPECT_EQ(along.tick(), node_success);
    EXPECT_NEAR(owner->get_world_z_axis().z, -1.0f, 1e-5f); // the bound direction, not the player

    // The previous node left the owner facing -z, so an x of 1 can only come from this node
    // turning it to the player at +x.
    LookAtNode player;
    player.m_looking_at_player.m_value = true;
    attach(player, owner);
    EXPECT_EQ(player.tick(), node_success);
    EXPECT_NEAR(owner->get_world_z_axis().x, 1.0f, 1e-5f);

    // A direction shorter than 0.02 on every axis keeps the facing.
    next_blueprint();
    LookAtNode tiny;
    bind(tiny.m_look_vec, "tiny").m_value = glm::vec3(0.01f, 0.0f, -0.01f);
    attach(tiny, owner);
    // Too short a direction is still a success. The x of 1 below is the facing left by the player
    // node, so this block depends on running after it.
    EXPECT_EQ(tiny.tick(), node_success);
    EXPECT_NEAR(owner->get_world_z_axis().x, 1.0f, 1e-5f);
}

TEST_F(MovementNodes, TurnsTowardsABackTargetAreRateLimited)
{
    // Facing +z with the target straight behind: LookAtPlayer clamps the cosine to 0 (full rate),
    // MoveRigidbody to -1 (sqrt(2) times the rate).
    delta_time = 0.1f;
    add_player(glm::vec3(0.0f, 0.0f, -10.0f));
    Object* looker = add_object("looker", glm::vec3(0.0f));
    LookAtPlayerNode look;
    look.m_max_turn.m_value = 2.0f;
    attach(look, looker);
    EXPECT_EQ(look.tick(), node_success);
    // The turn wanted is pi, but 2 rad/s for 0.1 s allows only 0.2 rad.
    EXPECT_NEAR(std::abs(heading(looker->get_world_z_axis())), 0.2f, 1e-4f);

    Object* mover = add_object("mover", glm::vec3(0.0f));
    Rigidbody* body = mover->add_component<Rigidbody>();
    body->m_velocity = glm::vec3(0.0f, -3.0f, 0.0f);
    MoveRigidbodyNode move;
    move.m_max_turn.m_value = 2.0f;
    move.m_speed.m_value = 5.0f;
    // The target is 7 units up, yet only the horizontal part steers: the horizontal speed comes
    // out as 5 and the falling speed of -3 is kept.
    move.m_target_pos.m_value = glm::vec3(0.0f, 7.0f, -10.0f);
    attach(move, mover);
    EXPECT_EQ(move.tick(), node_success);
    // The limit here is 1.414 * 0.2, about 0.283 rad. It is read from m_forward, the node's own
    // heading, because the object itself is not rotated.
    EXPECT_NEAR(std::abs(heading(move.m_forward.m_value)), std::sqrt(2.0f) * 0.2f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(body->m_velocity.x, body->m_velocity.z)), 5.0f, 1e-4f);
    EXPECT_EQ(body->m_velocity.y, -3.0f);
    EXPECT_EQ(mover->m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); // steering does not turn the object

    // Without a player the player-facing node fails.
    m_scene->m_player = nullptr;
    // The same node succeeded above without being attached again, so the player is looked up on
    // each tick and not remembered from attach.
    EXPECT_EQ(look.tick(), node_failure);
}

TEST_F(MovementNodes, BodyNodesNeedARigidbody)
{
    Object* bare = add_object("bare", glm::vec3(0.0f));
    StopNode stop_bare;
    DashNode dash_bare;
    MoveRigidbodyNode move_bare;
    for (Node* node : std::vector<Node*>{&stop_bare, &dash_bare, &move_bare})
    {
        attach(*node, bare);
        EXPECT_EQ(node->tick(), node_failure) << node->type_name();
    }

    Object* owner = add_object("owner", glm::vec3(0.0f));
    owner->m_rotation = glm::angleAxis(-0.5f, glm::vec3(1.0f, 0.0f, 0.0f)); // facing up and forward
    // The rotation was written directly, so the transform has to be invalidated before
    // get_world_z_axis is read for the expected values.
    owner->invalidate_transform();
    Rigidbody* body = owner->add_component<Rigidbody>();
    body->m_velocity = glm::vec3(1.0f, 2.0f, 3.0f);
    DashNode dash;
    dash.m_speed.m_value = 4.0f;
    attach(dash, owner);
    const glm::vec3 f = owner->get_world_z_axis();
    EXPECT_EQ(dash.tick(), node_success);
    EXPECT_NEAR(body->m_velocity.x, 4.0f * f.x, 1e-5f);
    // Dash replaces x and z but adds to y. The tilt of 0.5 rad makes the axis about (0, 0.479,
    // 0.878), so y goes from 2 to about 3.92 while z goes from 3 to about 3.51.
    EXPECT_NEAR(body->m_velocity.y, 2.0f + 4.0f * f.y, 1e-5f);
    EXPECT_NEAR(body->m_velocity.z, 4.0f * f.z, 1e-5f);
    StopNode stop;
    attach(stop, owner);
    EXPECT_EQ(stop.tick(), node_success);
    // Stop clears only the horizontal part; the vertical speed that the dash built up stays.
    EXPECT_EQ(body->m_velocity, glm::vec3(0.0f, 2.0f + 4.0f * f.y, 0.0f));
}

TEST_F(MovementNodes, BlinkAlternatesWithTheSavedColour)
{
    delta_time = 0.125f;
    Object* owner = add_object("owner", glm::vec3(0.0f));
    Model* model = owner->add_component<Model>();
    model->m_materials.resize(1);
    model->m_materials[0].m_diffuse_color = glm::vec4(0.2f, 0.3f, 0.4f, 1.0f);
    BlinkNode node;
    node.m_blink_color.m_value = Color{1.0f, 0.0f, 0.0f, 1.0f};
    node.m_frequency.m_value = 2.0f; // every 0.25 s
    attach(node, owner);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 saved(0.2f, 0.3f, 0.4f, 1.0f);
    // A change every 0.25 s at 0.125 s a tick gives each colour two ticks, and a full red and
    // saved cycle takes 0.5 s, which is the frequency of 2.
    const glm::vec4 expected[] = {red, red, saved, saved, red};
    for (const glm::vec4& colour : expected)
    {
        EXPECT_EQ(node.tick(), node_success);
        EXPECT_EQ(model->m_materials[0].m_diffuse_color, colour);
    }
    model->m_materials.clear();
    // The material list is looked at again on each tick: a node that was blinking a moment ago
    // fails once the list is empty.
    EXPECT_EQ(node.tick(), node_failure);
}

TEST_F(MovementNodes, RandomTargetsStayWithinTheAreaAroundTheAttachPoint)
{
    seed_random(7);
    Object* owner = add_object("owner", glm::vec3(3.0f, 1.0f, 4.0f));
    RandomizeDir node;
    // A negative area works as its magnitude, so the targets lie within 2 of the attach point.
    node.m_area.m_value = -2.0f;
    attach(node, owner);
    owner->m_position = glm::vec3(50.0f, 0.0f, 0.0f); // the origin was taken on attach
    owner->invalidate_transform();
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(node.tick(), node_success);
        const glm::vec3 offset = node.m_target_pos.m_value - glm::vec3(3.0f, 1.0f, 4.0f);
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_LE(glm::length(offset), 2.0f + 1e-5f);
    }
    // With no area the target is exactly the origin, still the one taken on attach although the
    // object now stands at x = 50.
    node.m_area.m_value = 0.0f;
    node.tick();
    EXPECT_EQ(node.m_target_pos.m_value, glm::vec3(3.0f, 1.0f, 4.0f));
}

TEST_F(MovementNodes, WonderChasesAVisiblePlayerThroughSignsAndBushesButNotWalls)
{
    Object* player = add_box("player", glm::vec3(0.0f, 0.5f, 6.0f), glm::vec3(1.0f), false);
    m_scene->m_player = player->add_component<Player>();
    // The blockers stand at z = 3, halfway to the player at z = 6, so each one crosses the sight
    // line.
    const struct
    {
        const char* blocker; // what stands between the enemy and the player
        bool chases;
    } cases[] = {{"none", true}, {"wall", false}, {"sign", true}, {"bush", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blocker);
        const std::string kind = c.blocker;
        Object* blocker = nullptr;
        if (kind != "none")
            blocker = add_box(kind, glm::vec3(0.0f, 0.5f, 3.0f), glm::vec3(2.0f), false);
        if (kind == "sign")
            blocker->add_component<SignLogic>();
        if (kind == "bush")
            collider_of(blocker).m_collision_group = CollisionGroup::bush;
        Object* enemy = add_object("enemy", glm::vec3(0.0f));
        next_blueprint();
        // A new node for each case starts with its full chase time of 2 s, which the check below
        // relies on.
        WonderNode node;
        node.m_range.m_value = 10.0f;
        node.m_area.m_value = 1.0f;
        attach(node, enemy);
        EXPECT_EQ(node.tick(), node_running);
        EXPECT_EQ(node.m_target_pos.m_value == player->get_world_position(), c.chases);
        // Seeing the player starts the countdown in the same tick, so one delta_time is already
        // gone; without a sight line the time stays whole.
        EXPECT_EQ(node.m_chase_time, c.chases ? 2.0f - delta_time : 2.0f);
        if (blocker != nullptr)
            blocker->destroy();
        // destroy() alone leaves the removal pending. Without this call the wall could still block
        // the sight line in the sign case.
        m_scene->m_object_manager->destroy_pending();
    }
}
} // namespace
