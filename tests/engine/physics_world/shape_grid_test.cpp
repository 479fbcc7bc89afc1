// The shape grid of the collision passes: its queries against a plain scan of the same boxes,
// and whole random scenes stepped through the grid and through the every-pair loop, which must
// agree exactly while collision handlers change the scene inside the step.
#include "physics_world.h"

#include "engine/physics/shape_grid.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <sstream>

namespace
{
// ---- Queries against a plain scan ---------------------------------------------------------

// What a query must give: the overlapping shapes from list[first] on, in order.
std::vector<ShapeRef> scan(const std::vector<Collider*>& list, std::size_t first, const glm::vec3& center,
                           const glm::vec3& size)
{
    std::vector<ShapeRef> found;
    for (std::size_t c = first; c < list.size(); ++c)
        for (std::size_t j = 0; j < list[c]->m_colliders.size(); ++j)
        {
            const Collider_Mesh& shape = list[c]->m_colliders[j];
            if (boxes_overlap(center, size, shape.m_bounds_center, shape.m_bounds_size))
                found.push_back({list[c], j});
        }
    return found;
}

std::string describe(const std::vector<ShapeRef>& shapes, const std::vector<Collider*>& list)
{
    std::ostringstream text;
    for (const ShapeRef& shape : shapes)
        text << " (" << (std::find(list.begin(), list.end(), shape.m_collider) - list.begin()) << ", "
             << shape.m_shape << ")";
    return text.str();
}

// Boxes that a grid gets wrong first: on the lattice of the cell edges (touching, or overlapping
// by a rounding), tiny and huge ones, planes, negative sizes, far away, and not numbers.
Collider_Mesh random_box(std::mt19937& random)
{
    Collider_Mesh shape;
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto lattice = [&](int range)
    { return static_cast<float>(std::uniform_int_distribution<int>(-range, range)(random)) * 0.5f; };
    switch (kind(random))
    {
    case 0: // a plane's bounds
        shape.m_bounds_center = glm::vec3(0.0f, lattice(4) - 50.0f, 0.0f);
        shape.m_bounds_size = glm::vec3(std::numeric_limits<float>::max() / 10.0f, 100.0f,
                                        std::numeric_limits<float>::max() / 10.0f);
        break;
    case 1: // tiny
        shape.m_bounds_center = glm::vec3(lattice(8), lattice(8), lattice(8));
        shape.m_bounds_size = glm::vec3(1.0e-6f);
        break;
    case 2: // large
        shape.m_bounds_center = glm::vec3(lattice(8), lattice(8), lattice(8));
        shape.m_bounds_size = glm::vec3(20.0f * (unit(random) + 1.5f), 1.0f, 9.0f);
        break;
    case 3: // a negative size
        shape.m_bounds_center = glm::vec3(lattice(8), lattice(8), lattice(8));
        shape.m_bounds_size = glm::vec3(-0.5f, 2.0f, 1.0f);
        break;
    case 4: // far away
        shape.m_bounds_center = glm::vec3(1.0e7f * unit(random), 0.0f, 3.0e9f * unit(random));
        shape.m_bounds_size = glm::vec3(1.0f);
        break;
    case 5: // not a number, or infinite
        shape.m_bounds_center = glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
        shape.m_bounds_size = glm::vec3(1.0f, std::numeric_limits<float>::infinity(), 1.0f);
        break;
    case 6: // overlapping its lattice neighbours by a rounding
        shape.m_bounds_center = glm::vec3(lattice(8), lattice(8), lattice(8)) * 1.1f;
        shape.m_bounds_size = glm::vec3(0.55f + 1.0e-7f);
        break;
    default: // on the lattice: touching its neighbours
        shape.m_bounds_center = glm::vec3(lattice(8), lattice(8), lattice(8));
        shape.m_bounds_size =
            glm::vec3(0.5f * static_cast<float>(std::uniform_int_distribution<int>(1, 3)(random)));
        break;
    }
    return shape;
}

TEST(ShapeGrid, AQueryGivesExactlyTheOverlappingShapesFromTheGivenColliderOnInOrder)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        std::deque<Collider> colliders(std::uniform_int_distribution<int>(0, 60)(random));
        std::vector<Collider*> list;
        for (Collider& collider : colliders)
        {
            list.push_back(&collider);
            for (int n = std::uniform_int_distribution<int>(0, 3)(random); n > 0; --n)
                collider.m_colliders.push_back(random_box(random));
        }
        ShapeGrid grid;
        grid.index(list);
        const auto check_queries = [&](const char* stage)
        {
            for (int q = 0; q < 40; ++q)
            {
                const Collider_Mesh box = random_box(random);
                const std::size_t first = std::uniform_int_distribution<std::size_t>(0, list.size())(random);
                std::vector<ShapeRef> found;
                grid.query(box.m_bounds_center, box.m_bounds_size, first, found);
                const std::vector<ShapeRef> expected =
                    scan(list, first, box.m_bounds_center, box.m_bounds_size);
                ASSERT_EQ(describe(found, list), describe(expected, list)) << stage << ", query " << q;
            }
        };
        check_queries("as indexed");

        // Shapes changed, added and removed between queries, as collision handlers do.
        for (Collider& collider : colliders)
        {
            const int change = std::uniform_int_distribution<int>(0, 5)(random);
            if (change == 0)
                collider.m_colliders.push_back(random_box(random));
            else if (change == 1 && !collider.m_colliders.empty())
                collider.m_colliders.erase(collider.m_colliders.begin());
            else if (change == 2 && !collider.m_colliders.empty())
                collider.m_colliders.back().m_bounds_center += glm::vec3(0.5f, 0.0f, 0.0f);
        }
        grid.note_outside_code();
        check_queries("after the shapes changed");
        grid.index(list);
        check_queries("indexed again");
    }
}

// ---- Whole scenes through both ways of pairing --------------------------------------------

// Bitwise, so that two worlds agree only when every rounding agreed.
bool same(const glm::vec3& a, const glm::vec3& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

std::string text_of(const glm::vec3& v)
{
    std::ostringstream text;
    text.precision(9);
    text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}

// A random scene, stepped with one way of pairing. Every object logs the collision events it
// receives and, now and then on Started and Persisted, changes the scene from inside the step: it adds or
// removes a shape, changes a collider's group, moves an object and refreshes its bounds, deactivates or
// reactivates an object, removes a collider or destroys an object, or adds a new body. Two
// worlds made from the same seed stay the same as long as both pair the same shapes in the
// same order.
class RandomWorld
{
public:
    RandomWorld(unsigned seed, bool every_pair) : m_random(seed), m_actions(seed + 1)
    {
        m_physics.m_collision_table.init();
        m_physics.m_test_every_pair = every_pair;
        m_physics.m_it_count = 2; // more than one pass, and few enough for the every-pair loop
        m_physics.m_show_colliders = false;
        m_physics.m_gravity = glm::vec3(0.0f, -20.0f, 0.0f);
        // A few groups with random cells among them.
        for (int cell = 0; cell < 30; ++cell)
            m_physics.m_collision_table.m_table[group()][group()] =
                std::uniform_int_distribution<int>(0, 3)(m_random);

        add_static("floor", Collider_Mesh::aabb, glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(24.0f, 1.0f, 24.0f));
        add_static("plane", Collider_Mesh::plane, glm::vec3(0.0f, -4.0f, 0.0f), glm::vec3(1.0f));
        for (int i = 0; i < 20; ++i)
            add_static("wall" + std::to_string(i), i % 3 == 0 ? Collider_Mesh::sphere : Collider_Mesh::aabb,
                       glm::vec3(coordinate(9.0f), real(0.0f, 1.5f), coordinate(9.0f)),
                       glm::vec3(real(0.5f, 3.0f), real(0.5f, 2.0f), real(0.5f, 3.0f)));
        for (int i = 0; i < 160; ++i)
            add_dynamic("body" + std::to_string(i));
    }
    ~RandomWorld() { m_scene.reset(); }

    // One frame: the subscription changes, the step, the destructions.
    void step()
    {
        m_scene->m_object_manager->flush_events();
        m_physics.step(*m_scene);
        // Each collider's sweep goes through its contacts by the other shape's address, which
        // differs between the worlds: the step's Ended events are compared sorted.
        std::sort(m_ended.begin(), m_ended.end());
        m_log.insert(m_log.end(), m_ended.begin(), m_ended.end());
        m_ended.clear();
        m_scene->m_object_manager->destroy_pending();
        ++m_step;
    }

    std::vector<std::string> m_log; // every event received, in order, with its contact
    std::vector<Object*> m_objects; // in making order; null once destroyed

private:
    // The receiver of one object's events.
    struct Listener
    {
        void on_started(const OnCollisionStarted& event) { m_world->heard("Started", m_index, event); }
        void on_persisted(const OnCollisionPersisted& event) { m_world->heard("Persisted", m_index, event); }
        void on_ended(const OnCollisionEnded& event) { m_world->heard("Ended", m_index, event); }

        RandomWorld* m_world;
        std::size_t m_index;
    };

    float real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_random); }
    float coordinate(float reach) { return real(-reach, reach); }
    int group() { return std::uniform_int_distribution<int>(0, 5)(m_random); }
    // A collider's group: basic, player, sword_attack, arrow_attack or hazard_low.
    static CollisionGroup collider_group(std::mt19937& random)
    {
        const int group = std::uniform_int_distribution<int>(0, 4)(random);
        return static_cast<CollisionGroup>(group == 0 ? 0 : group + 1);
    }

    Collider_Mesh random_shape(std::mt19937& random, bool first)
    {
        Collider_Mesh shape;
        shape.m_type = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? Collider_Mesh::sphere
                                                                             : Collider_Mesh::aabb;
        shape.m_scale = glm::vec3(std::uniform_real_distribution<float>(0.4f, 1.6f)(random),
                                  std::uniform_real_distribution<float>(0.4f, 1.6f)(random),
                                  std::uniform_real_distribution<float>(0.4f, 1.6f)(random));
        if (!first)
            shape.m_offset = glm::vec3(std::uniform_real_distribution<float>(-0.8f, 0.8f)(random), 0.0f,
                                       std::uniform_real_distribution<float>(-0.8f, 0.8f)(random));
        shape.m_ghost = std::uniform_int_distribution<int>(0, 9)(random) == 0;
        const int group = std::uniform_int_distribution<int>(0, 5)(random);
        shape.m_group = group <= 1 ? 1 : group; // mostly the collider's own group
        return shape;
    }

    Object* add_object(const std::string& name, const glm::vec3& position, bool dynamic)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_name = name;
        object->m_position = position;
        object->invalidate_transform();
        object->add_component<Rigidbody>()->set_dynamic(dynamic);
        object->add_component<Collider>()->clear_colliders();
        m_listeners.push_back({this, m_objects.size()});
        Listener& listener = m_listeners.back();
        object->subscribe(&listener, &Listener::on_started);
        object->subscribe(&listener, &Listener::on_persisted);
        object->subscribe(&listener, &Listener::on_ended);
        m_objects.push_back(object);
        return object;
    }

    void add_static(const std::string& name, int type, const glm::vec3& position, const glm::vec3& size)
    {
        Collider& collider = *add_object(name, position, false)->get_component<Collider>();
        Collider_Mesh shape;
        shape.m_type = type;
        shape.m_scale = size;
        collider.push_collider(shape);
        collider.m_collision_group = collider_group(m_random);
    }

    void add_dynamic(const std::string& name, std::mt19937& random)
    {
        const auto real = [&](float low, float high)
        { return std::uniform_real_distribution<float>(low, high)(random); };
        Object* object =
            add_object(name, glm::vec3(real(-8.0f, 8.0f), real(0.5f, 6.0f), real(-8.0f, 8.0f)), true);
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) // some boxes are rotated
            object->m_rotation = glm::quat(glm::vec3(real(-1.0f, 1.0f), real(-1.0f, 1.0f), 0.0f));
        object->invalidate_transform();
        Rigidbody& body = *object->get_component<Rigidbody>();
        body.m_velocity = glm::vec3(real(-3.0f, 3.0f), real(-3.0f, 1.0f), real(-3.0f, 3.0f));
        body.m_restitution = real(0.0f, 1.0f);
        Collider& collider = *object->get_component<Collider>();
        for (int n = std::uniform_int_distribution<int>(1, 3)(random); n > 0; --n)
            collider.push_collider(random_shape(random, collider.m_colliders.empty()));
        collider.m_collision_group = collider_group(random);
    }
    void add_dynamic(const std::string& name) { add_dynamic(name, m_random); }

    void heard(const char* kind, std::size_t receiver, const OnCollision& event)
    {
        // The other shape by its object and index, as both worlds name it alike.
        std::string other_shape = "?";
        if (event.m_other_shape != nullptr && event.m_other_shape->m_owner != nullptr)
        {
            const std::vector<Collider_Mesh>& shapes = event.m_other_shape->m_owner->m_colliders;
            for (std::size_t j = 0; j < shapes.size(); ++j)
                if (&shapes[j] == event.m_other_shape)
                    other_shape = std::to_string(j);
        }
        std::ostringstream line;
        line << "step " << m_step << ": #" << receiver << " " << kind << " with "
             << (event.m_other != nullptr ? event.m_other->m_name : "<none>") << "#" << other_shape
             << " groups " << event.m_own_group << "/" << event.m_other_group << " normal "
             << text_of(event.m_contact.m_normal) << " point " << text_of(event.m_contact.m_point)
             << " depth " << event.m_contact.m_penetration;
        if (std::strcmp(kind, "Ended") == 0)
        {
            m_ended.push_back(line.str()); // and no change, which would follow that order
            return;
        }
        m_log.push_back(line.str());
        act();
    }

    // Now and then, one change to the scene.
    void act()
    {
        std::uniform_int_distribution<int> chance(0, 99);
        if (chance(m_actions) >= 8)
            return;
        Object* object =
            m_objects[std::uniform_int_distribution<std::size_t>(0, m_objects.size() - 1)(m_actions)];
        Collider* collider = object != nullptr ? object->get_component<Collider>() : nullptr;
        switch (std::uniform_int_distribution<int>(0, 8)(m_actions))
        {
        case 0:
            if (collider != nullptr)
                collider->push_collider(random_shape(m_actions, false));
            break;
        case 1:
            if (collider != nullptr && !collider->m_colliders.empty())
                collider->remove_collider(std::uniform_int_distribution<unsigned>(
                    0, static_cast<unsigned>(collider->m_colliders.size() - 1))(m_actions));
            break;
        case 2:
            if (collider != nullptr)
                collider->m_collision_group = collider_group(m_actions);
            break;
        case 3: // moved, with its bounds at once
            if (collider != nullptr)
            {
                object->m_position +=
                    glm::vec3(std::uniform_real_distribution<float>(-2.0f, 2.0f)(m_actions), 0.0f,
                              std::uniform_real_distribution<float>(-2.0f, 2.0f)(m_actions));
                object->invalidate_transform();
                collider->m_bounds_state = Collider::bounds_reshaped;
                for (Collider_Mesh& shape : collider->m_colliders)
                    shape.update_bounds();
            }
            break;
        case 4:
            if (object != nullptr)
                object->deactivate();
            break;
        case 5: // back to active
            if (object != nullptr)
            {
                static_cast<Object::StateFlagWord&>(*object).clear_flags_silently(state_inactive);
                for (const ComponentEntry& entry : object->m_components)
                    entry.m_component->clear_flags_silently(state_inactive);
            }
            break;
        case 6:
            if (collider != nullptr)
                object->remove_component<Collider>();
            break;
        case 7:
            if (object != nullptr && object->m_name.rfind("body", 0) == 0)
            {
                object->destroy();
                std::replace(m_objects.begin(), m_objects.end(), object, static_cast<Object*>(nullptr));
            }
            break;
        default:
            add_dynamic("new" + std::to_string(m_objects.size()), m_actions);
            break;
        }
    }

    std::mt19937 m_random;  // the scene
    std::mt19937 m_actions; // the handlers' changes
    std::deque<Listener> m_listeners;
    std::vector<std::string> m_ended; // this step's Ended events
    int m_step = 0;

public:
    std::unique_ptr<Scene, ZelkDeleter> m_scene{new Scene};
    Physics m_physics;
};

using ShapeGridScenes = PhysicsWorld;

TEST_F(ShapeGridScenes, RandomScenesStepAlikeThroughTheGridAndThroughEveryPair)
{
    for (unsigned seed : {11u, 12u})
    {
        SCOPED_TRACE(seed);
        RandomWorld through_grid(seed, false);
        RandomWorld every_pair(seed, true);
        std::size_t checked = 0; // events compared so far
        for (int step = 0; step < 150; ++step)
        {
            through_grid.step();
            every_pair.step();
            ASSERT_EQ(through_grid.m_objects.size(), every_pair.m_objects.size()) << "step " << step;
            for (std::size_t i = 0; i < every_pair.m_objects.size(); ++i)
            {
                Object* a = through_grid.m_objects[i];
                Object* b = every_pair.m_objects[i];
                ASSERT_EQ(a == nullptr, b == nullptr) << "step " << step << ", object " << i;
                if (a == nullptr)
                    continue;
                const Rigidbody& body_a = *a->get_component<Rigidbody>();
                const Rigidbody& body_b = *b->get_component<Rigidbody>();
                ASSERT_TRUE(same(a->m_position, b->m_position) && same(body_a.m_velocity, body_b.m_velocity))
                    << "step " << step << ", " << a->m_name << ": " << text_of(a->m_position) << " "
                    << text_of(body_a.m_velocity) << " against " << text_of(b->m_position) << " "
                    << text_of(body_b.m_velocity);
            }
            // This step's events.
            const auto differ = std::mismatch(through_grid.m_log.begin() + checked, through_grid.m_log.end(),
                                              every_pair.m_log.begin() + checked, every_pair.m_log.end());
            ASSERT_TRUE(differ.first == through_grid.m_log.end() && differ.second == every_pair.m_log.end())
                << "step " << step << ", event " << (differ.first - through_grid.m_log.begin()) << ": "
                << (differ.first != through_grid.m_log.end() ? *differ.first : "nothing") << " against "
                << (differ.second != every_pair.m_log.end() ? *differ.second : "nothing");
            checked = every_pair.m_log.size();
        }
        // The scenes were busy: contacts of every kind, and changes from the handlers.
        EXPECT_GT(every_pair.m_log.size(), 1000u);
        EXPECT_GT(every_pair.m_objects.size(), 170u);
        // Bodies made in the handlers take the places of destroyed ones: nothing of the old
        // objects may stand in their way.
        EXPECT_EQ(m_reports.texts(), std::vector<std::string>{});
    }
}
} // namespace
