// Fixture of the tests of the world's particle effects: a small real window, a resources/ tree
// with an archetype folder and "white.png", and a scene with a ready particle system made the engine's
// current one; the burst and parameters of an emitter read back from its buffers.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/graphics/particle_system.h"

#include "engine/core/core_fixtures.h"
#include "engine/graphics/gl_buffer_probe.h"
#include "engine/resources/gl_window.h"
#include "support/source_root.h"

#include <cstdint>
#include <filesystem>

class ParticleWorld : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::filesystem::create_directories(m_tree.path("resources/archetypes"));
        std::filesystem::create_directories(m_tree.path("resources/textures"));
        std::filesystem::copy_file(source_root / "resources/textures/white.png",
                                   m_tree.path("resources/textures/white.png"));
        scan();
        m_scene = make_scene();
        m_scene->m_particle_system.init();
        m_saved_scene = engine_state().m_current_scene;
        engine_state().m_current_scene = m_scene.get();
    }
    void TearDown() override
    {
        if (m_scene)
        {
            engine_state().m_current_scene = m_saved_scene;
            // The objects leave while the context still holds their emitters' buffers.
            m_scene->m_object_manager->clear();
            m_scene->m_particle_system.clear();
            m_scene.reset();
        }
        GlResourceTest::TearDown();
    }

    Object* add_object(const glm::vec3& position = glm::vec3(0.0f))
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_position = position;
        object->invalidate_transform();
        return object;
    }
    ParticleSystem& particles() { return m_scene->m_particle_system; }
    bool live(ParticleID id) const { return m_scene->m_particle_system.m_slot_of.count(id) == 1; }
    // The particles the emitter bursts at its next simulation.
    std::uint32_t burst_of(ParticleID id)
    {
        return buffer_words(particles().m_buffers.at(*particles().find_slot(id)).m_counters)[4];
    }
    EmitterParams params_of(ParticleID id)
    {
        return emitter_params(particles().m_buffers.at(*particles().find_slot(id)).m_params);
    }

    ScenePtr m_scene;
    Scene* m_saved_scene = nullptr;
};
