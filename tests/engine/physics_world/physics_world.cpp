/*
 * Runs one physics test under the global editor mode and delta time it needs, and puts the saved
 * values back afterwards. Objects come from the scene's object manager, and log_of() queues
 * subscriptions on them. Since step() flushes that queue before the physics runs, a log receives
 * events from the next step on.
 */
#include "physics_world.h"

#include "engine/editor/editor.h"
#include "engine/platform/window.h"

std::vector<std::string> CollisionLog::kinds() const
{
    std::vector<std::string> kinds;
    for (const CollisionRecord& record : m_records)
        kinds.push_back(record.m_kind);
    return kinds;
}

void CollisionLog::record(const char* kind, const OnCollision& event)
{
    m_records.push_back({kind, event.m_other != nullptr ? event.m_other->m_name : std::string("<none>"),
                         event.m_contact.m_normal, event.m_other_group, event.m_own_group});
}

PhysicsWorld::PhysicsWorld()
    : m_scene(new Scene), m_saved_mode(editor().m_mode), m_saved_delta_time(delta_time)
{
    editor().m_mode = editor_mode_play;
    delta_time = 1.0f / 60.0f;
    m_physics.m_collision_table.init();
}

PhysicsWorld::~PhysicsWorld()
{
    // The scene goes first, while play mode, the fixed delta time, m_physics and the logs are all
    // still there for its teardown.
    m_scene.reset();
    editor().m_mode = m_saved_mode;
    delta_time = m_saved_delta_time;
}

Object* PhysicsWorld::add_body(const std::string& name, int type, const glm::vec3& position,
                               const glm::vec3& size, bool dynamic)
{
    Object* object = m_scene->m_object_manager->create_object();
    object->m_name = name;
    object->m_position = position;
    object->invalidate_transform();
    object->add_component<Rigidbody>()->set_dynamic(dynamic);
    Collider* collider = object->add_component<Collider>();
    collider->m_colliders.front().m_type = type;
    collider->m_colliders.front().m_scale = size;
    // Type and scale were written straight into the shape, so its bounds must be marked out of
    // date.
    collider->m_bounds_state = Collider::bounds_reshaped;
    return object;
}

CollisionLog& PhysicsWorld::log_of(Object* object)
{
    m_logs.emplace_back();
    // Growing a deque at its end keeps references valid, so earlier logs stay subscribed at their
    // addresses.
    CollisionLog& log = m_logs.back();
    object->subscribe(&log, &CollisionLog::on_started);
    object->subscribe(&log, &CollisionLog::on_persisted);
    object->subscribe(&log, &CollisionLog::on_ended);
    return log;
}

void PhysicsWorld::step(int n)
{
    for (int i = 0; i < n; ++i)
    {
        m_scene->m_object_manager->flush_events();
        m_physics.step(*m_scene);
    }
}
