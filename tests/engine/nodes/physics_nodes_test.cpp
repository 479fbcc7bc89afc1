// The physics query nodes over a play-mode scene: the ray node's modes, caster and group filter
// with its bound outputs, the contact walk by time and group, the cooldown gate and the removal.
#include "engine/nodes/physics_nodes.h"

#include "engine/components/model.h"
#include "engine/platform/window.h"

#include "node_world_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs a ray node built in code, with a scripted child whose log tells how often the node passed a
// hit on.
class PhysicsNodes : public NodeWorld
{
protected:
    // A ray node cast from a space point along +x for 20 units, run by a logging child.
    RaycastNode& ray_along_x(const glm::vec3& start)
    {
        m_ray.m_ray_start.m_value = start;
        m_ray.m_ray_dir.m_value = glm::vec3(20.0f, 0.0f, 0.0f);
        // The child only ever fails, so a success from the ray node must come from its hits and
        // not from the child.
        add_scripted(m_ray, "child", {node_failure}, m_log);
        return m_ray;
    }
    // Counts just the update entries, because one child tick logs more than one entry.
    int child_runs() const
    {
        int runs = 0;
        for (const std::string& entry : m_log)
            runs += entry == "child.update" ? 1 : 0;
        return runs;
    }

    RaycastNode m_ray;
    std::vector<std::string> m_log;
};

TEST_F(PhysicsNodes, MultipleRaysRunTheChildPerHitNearestFirstAndLeaveTheFarthest)
{
    // Created out of order, so nearest first cannot come from creation order. The unit boxes' near
    // faces lie at 1.5, 3.5 and 5.5.
    for (const float x : {6.0f, 2.0f, 4.0f})
        add_box("box", glm::vec3(x, 0.0f, 0.0f), glm::vec3(1.0f), false);
    Object* owner = add_object("owner", glm::vec3(0.0f));
    RaycastNode& node = ray_along_x(glm::vec3(0.0f));
    node.m_cast_type.m_value = RayCastType::multiple;
    BlueprintVar<float>& distance = bind(node.m_out_distance, "distance");
    std::vector<float> seen;
    // The child sees each hit's distance in the bound variable.
    m_log.clear();
    node.m_children.clear();
    // Copies the bound distance at each update, since the next hit overwrites the variable;
    // afterwards only the last value, 5.5, could be read.
    struct Recorder : Node
    {
        Recorder(BlueprintVar<float>* d, std::vector<float>* s) : Node(node_leaf, "rec"), m_d(d), m_s(s) {}
        std::string type_name() const override { return "Recorder"; }
        bool show_in_editor() override { return false; }
        Node* clone() override { return nullptr; }
        int update() override
        {
            m_s->push_back(m_d->m_value);
            return node_failure;
        }
        BlueprintVar<float>* m_d;
        std::vector<float>* m_s;
    };
    node.m_children.emplace_back(new Recorder(&distance, &seen));
    node.m_out_point.m_value = glm::vec3(-1.0f); // unbound: keeps its own value
    // Must follow bind, which only flags and names the link; attaching connects it to the
    // variable.
    attach(node, owner);
    EXPECT_EQ(node.tick(), node_success); // the child's failures do not count
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 3.5f, 5.5f}));
    EXPECT_EQ(distance.m_value, 5.5f);
    EXPECT_EQ(node.m_out_point.m_value, glm::vec3(-1.0f));

    // Nothing along the ray: failure, the outputs as they were.
    node.m_ray_start.m_value = glm::vec3(0.0f, 10.0f, 0.0f);
    EXPECT_EQ(node.tick(), node_failure);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(distance.m_value, 5.5f);
}

TEST_F(PhysicsNodes, TheCastingOwnerIsSkippedAndTheGroupFilterJudgesTheFirstShape)
{
    // The owner is 2 wide around the ray's start, so a ray that does not skip it meets its far
    // face at x = 1. Enemy and wall follow with near faces at 2.5 and 4.5.
    Object* owner = add_box("owner", glm::vec3(0.0f), glm::vec3(2.0f), false);
    Object* wall = add_box("wall", glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    Object* enemy = add_box("enemy", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    // The enemy's first shape takes its collider's group; its second shape's group does not count.
    collider_of(enemy).m_collision_group = CollisionGroup::enemy;
    collider_of(enemy).add_collider(Collider_Mesh::sphere);
    collider_of(enemy).m_colliders.back().m_group = static_cast<int>(CollisionGroup::player);
    RaycastNode& node = ray_along_x(glm::vec3(0.0f));
    BlueprintVar<glm::vec3>& point = bind(node.m_out_point, "point");
    attach(node, owner);

    const struct
    {
        CastActor caster;
        bool by_group;
        CollisionGroup group;
        // -1 stands for a miss: the tick must fail and leave the point at the -1 it was given
        // before.
        float hit_x; // of the surface hit
    } cases[] = {
        {CastActor::space_point, false, CollisionGroup::basic, 1.0f}, // from inside the owner: its far side
        {CastActor::obj, false, CollisionGroup::basic, 2.5f},
        {CastActor::obj, true, CollisionGroup::enemy, 2.5f},
        {CastActor::obj, true, CollisionGroup::basic, 4.5f},
        {CastActor::obj, true, CollisionGroup::player, -1.0f}, // nothing hit
    };
    for (const auto& c : cases)
    {
        // Reset for each case, or a hit left by the case before could pass for this one's.
        point.m_value = glm::vec3(-1.0f);
        node.m_caster.m_value = c.caster;
        node.m_filter_by_group.m_value = c.by_group;
        node.m_cast_filter.m_value = c.group;
        EXPECT_EQ(node.tick(), c.hit_x < 0.0f ? node_failure : node_success);
        EXPECT_NEAR(point.m_value.x, c.hit_x, 1e-4f) << static_cast<int>(c.caster) << c.by_group;
    }
    EXPECT_NE(wall, nullptr);
}

TEST_F(PhysicsNodes, AnUnbuildableRayIsReportedAndHitsNothing)
{
    add_box("box", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    RaycastNode& node = ray_along_x(glm::vec3(0.0f));
    // With an object as target the ray cannot be built here, so the tick fails with one report and
    // runs no child, although the box lies on the +x path.
    node.m_target.m_value = CastActor::obj;
    attach(node, add_object("owner", glm::vec3(0.0f)));
    m_reports.clear();
    EXPECT_EQ(node.tick(), node_failure);
    EXPECT_EQ(m_reports.count(), 1u);
    EXPECT_EQ(child_runs(), 0);
    node.m_target.m_value = CastActor::space_point;
    node.m_ray_type.m_value = RayType::use_end;
    node.m_ray_end.m_value = glm::vec3(10.0f, 0.0f, 0.0f);
    // The same node works again without a new attach: from 0 to x = 10 the ray enters the box at
    // 2.5.
    EXPECT_EQ(node.tick(), node_success);
    EXPECT_EQ(child_runs(), 1);
}

TEST_F(PhysicsNodes, OnCollisionWalksTheContactsByTimeAndGroup)
{
    add_floor();
    // Both boxes share one place and reach down to y = -0.1, so the owner touches the other box
    // and the floor from the first step.
    Object* owner = add_box("owner", glm::vec3(0.0f, 0.4f, 0.0f), glm::vec3(1.0f), true);
    Object* other = add_box("other", glm::vec3(0.0f, 0.4f, 0.0f), glm::vec3(1.0f), true);
    body_of(owner).m_gravity = body_of(other).m_gravity = false;
    collider_of(owner).m_colliders.front().m_ghost = true; // touches are reported, never resolved
    collider_of(other).m_collision_group = CollisionGroup::enemy;
    body_of(other).m_velocity = glm::vec3(0.0f, 0.0f, 2.0f);

    // Ticks a fresh node on the owner's current contacts and returns how often its child ran,
    // which is the number of matches the filters let through.
    const auto runs = [&](CollisionTime time, bool by_group, std::vector<CollisionGroup> groups)
    {
        OnCollisionNode node;
        std::vector<std::string> log;
        add_scripted(node, "child", {node_failure}, log);
        node.m_collision_time.m_value = time;
        node.m_filter_by_group.m_value = by_group;
        node.m_collision_filter.m_value = std::move(groups);
        attach(node, owner);
        const int result = node.tick();
        int count = 0;
        for (const std::string& entry : log)
            count += entry == "child.update" ? 1 : 0;
        // The child fails each time, so success depends on at least one match alone.
        EXPECT_EQ(result, count > 0 ? node_success : node_failure);
        return count;
    };

    step(); // started: the floor and the other box
    EXPECT_EQ(runs(CollisionTime::all, false, {}), 2);
    EXPECT_EQ(runs(CollisionTime::started, false, {}), 2);
    EXPECT_EQ(runs(CollisionTime::persisted, false, {}), 0);
    // A group filter with an empty list lets nothing through.
    EXPECT_EQ(runs(CollisionTime::all, true, {}), 0);
    // The one enemy contact counts twice, once for each time its group is listed.
    EXPECT_EQ(runs(CollisionTime::all, true, {CollisionGroup::enemy, CollisionGroup::enemy}), 2);
    EXPECT_EQ(runs(CollisionTime::all, true, {CollisionGroup::basic}), 1);

    // The bound output receives the other body's velocity as it was before the contact.
    OnCollisionNode velocity;
    // Restricts the walk to the other box, so the floor's velocity cannot end up in the variable.
    velocity.m_filter_by_group.m_value = true;
    velocity.m_collision_filter.m_value = {CollisionGroup::enemy};
    next_blueprint();
    BlueprintVar<glm::vec3>& other_velocity = bind(velocity.m_out_other_vel, "vel");
    attach(velocity, owner);
    EXPECT_EQ(velocity.tick(), node_success);
    EXPECT_EQ(other_velocity.m_value, body_of(other).m_prev_velocity);
    EXPECT_GT(other_velocity.m_value.z, 1.0f);

    step();
    EXPECT_EQ(runs(CollisionTime::persisted, false, {}), 2);
    // The other box leaves; the frame after, its contact has ended.
    other->m_position = glm::vec3(0.0f, 30.0f, 0.0f);
    other->invalidate_transform();
    collider_of(other).m_bounds_state = Collider::bounds_moved;
    step();
    // The floor contact persists, so just the other box's contact counts as ended, and
    // CollisionTime::all still includes it.
    EXPECT_EQ(runs(CollisionTime::ended, false, {}), 1);
    EXPECT_EQ(runs(CollisionTime::all, true, {CollisionGroup::enemy}), 1);

    Object* bare = add_object("bare", glm::vec3(0.0f));
    OnCollisionNode without;
    attach(without, bare);
    EXPECT_EQ(without.tick(), node_failure);
}

TEST_F(PhysicsNodes, CooldownLetsOneUpdateThroughPerPeriod)
{
    // At 0.25 per tick a cooldown of 0.5 lets the first tick pass (0), refuses two (1, 1) and
    // passes the fourth; zero or less never refuses.
    delta_time = 0.25f;
    const struct
    {
        float cooldown;
        std::vector<int> results;
    } cases[] = {{0.5f, {0, 1, 1, 0, 1, 1, 0}}, {0.0f, {0, 0, 0}}, {-1.0f, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        CollisionWithSpawnNode node;
        node.m_cooldown.m_value = c.cooldown;
        std::vector<int> results;
        for (std::size_t i = 0; i < c.results.size(); ++i)
            results.push_back(node.tick());
        EXPECT_EQ(results, c.results) << c.cooldown;
    }
}

TEST_F(PhysicsNodes, RemoveModelColliderStripsWhatIsThere)
{
    Object* full = add_box("full", glm::vec3(0.0f), glm::vec3(1.0f), false);
    full->add_component<Model>();
    Object* model_only = add_object("model", glm::vec3(0.0f));
    model_only->add_component<Model>();
    // One object has all three components, the other only a model, and the node succeeds on both.
    // attach() moves the shared blueprint to the owner of each pass.
    for (Object* owner : {full, model_only})
    {
        RemoveModelColliderNode node;
        attach(node, owner);
        EXPECT_EQ(node.tick(), node_success);
        EXPECT_EQ(owner->get_component<Model>(), nullptr);
        EXPECT_EQ(owner->get_component<Collider>(), nullptr);
        EXPECT_EQ(owner->get_component<Rigidbody>(), nullptr);
    }
}
} // namespace
