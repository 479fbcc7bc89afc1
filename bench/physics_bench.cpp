// The physics step on scenes of unit boxes resting on a floor, with 7 passes per 1/60 s step and
// the shipped levels' gravity: one static floor box under N bodies, and N bodies on a floor of N
// static tiles (each body straddling up to four of them). Each scene is stepped with the pairs
// found through the shape grid and, in the same run, by testing every pair: the ratio of the two
// is the broad phase's gain, and the grid's times across sizes show how it scales.
#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/physics/physics_settings.h"
#include "engine/platform/window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr float spacing = 1.25f; // between body centres, and the tiles' width

// A scene in play mode with its own physics, brought to rest before the timed steps.
struct RestingBoxes
{
    RestingBoxes(int bodies, bool tiled_floor)
    {
        editor().m_mode = editor_mode_play;
        delta_time = 1.0f / 60.0f;
        m_physics.m_collision_table.init();
        m_physics.m_gravity = glm::vec3(0.0f, -20.0f, 0.0f);
        m_physics.m_show_colliders = false;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(bodies))));
        const float width = static_cast<float>(side) * spacing;
        if (tiled_floor)
        {
            for (int i = 0; i < bodies; ++i)
                add_box(tile_position(i, side), glm::vec3(spacing, 1.0f, spacing), false);
        }
        else
        {
            add_box(glm::vec3(width / 2.0f, -0.5f, width / 2.0f), glm::vec3(width + 4.0f, 1.0f, width + 4.0f),
                    false);
        }
        for (int i = 0; i < bodies; ++i)
        {
            // Over the tiles' corners, at slightly different heights so that they land apart.
            glm::vec3 position = tile_position(i, side) + glm::vec3(spacing / 2.0f, 0.0f, spacing / 2.0f);
            position.y = 0.6f + 0.05f * static_cast<float>(i % 7);
            add_box(position, glm::vec3(1.0f), true);
        }
        for (int i = 0; i < 60; ++i)
            step();
    }
    ~RestingBoxes() { m_scene.reset(); }

    static glm::vec3 tile_position(int i, int side)
    {
        return glm::vec3(static_cast<float>(i % side) * spacing, -0.5f,
                         static_cast<float>(i / side) * spacing);
    }

    void add_box(const glm::vec3& position, const glm::vec3& size, bool dynamic)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_position = position;
        object->invalidate_transform();
        object->add_component<Rigidbody>()->set_dynamic(dynamic);
        Collider* collider = object->add_component<Collider>();
        collider->m_colliders.front().m_scale = size;
        collider->m_bounds_state = Collider::bounds_reshaped;
    }

    void step()
    {
        m_scene->m_object_manager->flush_events();
        m_physics.step(*m_scene);
    }

    std::unique_ptr<Scene, ZelkDeleter> m_scene{new Scene};
    Physics m_physics;
};

// range(0): bodies; range(1): 1 for the tiled floor; range(2): 1 to test every pair. The scene is
// brought to rest through the grid either way (the pairs are the same), so that the large scenes
// of the full loop are ready in seconds rather than minutes.
void BM_PhysicsStep(benchmark::State& state)
{
    RestingBoxes scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    scene.m_physics.m_test_every_pair = state.range(2) != 0;
    for (auto _ : state)
        scene.step();
}

void step_scenes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"bodies", "tiles", "every_pair"});
    for (int every_pair : {0, 1})
    {
        for (int bodies : {100, 250, 500, 1000, 2000})
            benchmark->Args({bodies, 0, every_pair});
        benchmark->Args({1000, 1, every_pair});
        benchmark->Args({10000, 1, every_pair});
        benchmark->Args({10000, 0, every_pair});
    }
}
BENCHMARK(BM_PhysicsStep)->Apply(step_scenes)->Unit(benchmark::kMillisecond);
} // namespace
