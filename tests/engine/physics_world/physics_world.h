// Fixture for the physics tests: a scene in play mode with its own Physics (collision table of
// zeros, no gravity unless a test sets one), objects with a collider of one shape, the frame's
// steps that the physics sees (subscription flush, then the step), and a log of the collision
// events each object receives.
#pragma once

#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_settings.h"
#include "engine/pools/pool_registry.h"
#include "support/report_capture.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// One collision event as an object received it.
struct CollisionRecord
{
    std::string m_kind;  // "Started", "Persisted", "Ended"
    std::string m_other; // the other object's name
    glm::vec3 m_normal{0.0f};
    int m_other_group = 0;
    int m_own_group = 0;
};

// The receiver of one object's collision events.
class CollisionLog
{
public:
    void on_started(const OnCollisionStarted& event) { record("Started", event); }
    void on_persisted(const OnCollisionPersisted& event) { record("Persisted", event); }
    void on_ended(const OnCollisionEnded& event) { record("Ended", event); }

    // The kinds received, in order.
    std::vector<std::string> kinds() const;
    void clear() { m_records.clear(); }

    std::vector<CollisionRecord> m_records;

private:
    void record(const char* kind, const OnCollision& event);
};

class PhysicsWorld : public ::testing::Test
{
protected:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // A named object at position with a collider of one shape of that type and full size (a
    // sphere's diameter is size.x) and a dynamic or static body.
    Object* add_body(const std::string& name, int type, const glm::vec3& position, const glm::vec3& size,
                     bool dynamic);
    Object* add_box(const std::string& name, const glm::vec3& position, const glm::vec3& size, bool dynamic)
    {
        return add_body(name, Collider_Mesh::aabb, position, size, dynamic);
    }
    // The static floor: a 10 x 1 x 10 box whose top is at height 0.
    Object* add_floor()
    {
        return add_box("floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f), false);
    }

    // A new log subscribed to the object's three collision events.
    CollisionLog& log_of(Object* object);

    // n frames of physics: the queued subscription changes, then the step.
    void step(int n = 1);

    static Collider& collider_of(Object* object) { return *object->get_component<Collider>(); }
    static Rigidbody& body_of(Object* object) { return *object->get_component<Rigidbody>(); }

    ReportCapture m_reports;
    std::deque<CollisionLog> m_logs; // outlive the scene, whose dispatchers call them
    std::unique_ptr<Scene, ZelkDeleter> m_scene;
    Physics m_physics;

private:
    int m_saved_mode;
    float m_saved_delta_time;
};
