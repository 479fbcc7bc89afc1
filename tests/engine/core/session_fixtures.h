// Fixture for the level and session tests: an engine state over a temporary resources/ tree,
// installed as the engine's resource manager, and small scenes built from the serialization
// fixture's components.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/resources/temp_tree.h"
#include "engine/serialization/serialization_fixtures.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>

class SessionTest : public testing::Test
{
protected:
    SessionTest() : m_engine(std::make_unique<EngineState>(m_tree.path("resources")))
    {
        m_tree.make_folder("resources/levels");
        m_tree.make_folder("resources/sessions");
        m_tree.make_folder("resources/archetypes");
        m_previous = set_current_resource_manager(&m_engine->m_resources);
    }
    ~SessionTest() override
    {
        delete_all_scenes(*m_engine);
        m_engine.reset();
        set_current_resource_manager(m_previous);
    }

    // Lists the tree again after files were written by hand.
    void scan() { m_engine->m_resources.scan_resources(); }
    ResourceManager& resources() { return m_engine->m_resources; }

    // A scene with "base" (a motor aimed at "pole", speed 4) and its child "arm", and "pole".
    static Scene* filled_scene(float speed = 4.0f)
    {
        Scene* scene = make_scene_ready();
        ObjectManager& manager = *scene->m_object_manager;
        Object* base = manager.create_object();
        Object* arm = manager.create_object();
        Object* pole = manager.create_object();
        base->m_name = "base";
        arm->m_name = "arm";
        pole->m_name = "pole";
        base->attach_child(arm);
        SerMotor* motor = add_fixture_component<SerMotor>(base);
        motor->m_target = pole;
        motor->m_speed = speed;
        return scene;
    }

    // A level file of that name made from scene, registered in the manager.
    ResourceHandler<Level> make_level(const std::string& name, const Scene& scene)
    {
        return create_level(resources(), name, scene);
    }

    TempTree m_tree;
    std::unique_ptr<EngineState> m_engine;
    ResourceManager* m_previous = nullptr;
};
