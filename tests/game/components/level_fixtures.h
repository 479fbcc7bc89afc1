// Fixture for the tests of the level objects, triggers and the components that talk to the
// player: a scene with helpers to make objects and contacts, a fixed time step and play mode,
// and the HUD queues emptied before and after each test.
#pragma once

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/gameplay/render_request.h"

#include "engine/components/rigidbody.h"
#include "engine/core/level.h"
#include "engine/resources/resource_manager.h"

#include "engine/core/core_fixtures.h"
#include "engine/resources/temp_tree.h"
#include "game_fixtures.h"

#include <imgui.h>

#include <algorithm>
#include <string>

class LevelObjectTest : public GameResourcesTest
{
protected:
    LevelObjectTest() : m_previous_step(delta_time), m_previous_mode(editor().m_mode)
    {
        delta_time = 0.1f;
        editor().m_mode = editor_mode_play;
        render_queue.clear();
        dialogue_queue.clear();
    }
    ~LevelObjectTest() override
    {
        delta_time = m_previous_step;
        editor().m_mode = m_previous_mode;
        render_queue.clear();
        dialogue_queue.clear();
    }

    Object* add_object(const std::string& name = "object")
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_name = name;
        return object;
    }

    // A collision event of type E from other, whose shape is of group.
    template <class E>
    static E contact(Object* other, CollisionGroup group)
    {
        E event;
        event.m_other = other;
        event.m_other_group = static_cast<int>(group);
        return event;
    }

    ScenePtr m_scene = make_scene();
    float m_previous_step;
    int m_previous_mode;
};

// The same with the frame's input scripted: a gamepad whose presence and buttons the test sets
// (absent at first), and a keyboard in an ImGui context of its own.
class LevelObjectInputTest : public LevelObjectTest
{
protected:
    struct Pad
    {
        static inline bool present = false;
        static inline bool pressed[14] = {};
    };

    LevelObjectInputTest()
    {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr; // no imgui.ini shared by tests run side by side
        time_and_input().m_io = &ImGui::GetIO();
        m_previous_pad =
            set_gamepad_source({[] { return Pad::present; }, [](int b) { return Pad::pressed[b]; }});
        Pad::present = false;
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 0.0f);
    }
    ~LevelObjectInputTest() override
    {
        set_gamepad_source(m_previous_pad);
        time_and_input().m_io = nullptr;
        ImGui::DestroyContext();
    }

    // Button b of the gamepad is down, for held seconds (0: it went down this frame).
    static void press(ControllerButton b, float held = 0.0f)
    {
        Pad::present = true;
        Pad::pressed[static_cast<int>(b)] = true;
        time_and_input().m_pad_timers[static_cast<int>(b)] = held;
    }
    static void set_key(Key key, bool down, float held)
    {
        ImGui::GetIO().KeysDown[static_cast<int>(key)] = down;
        ImGui::GetIO().KeysDownDuration[static_cast<int>(key)] = held;
    }

    GamepadSource m_previous_pad;
};

// Archetypes written to a temporary resources tree, whose manager is the current one while the
// shelf lives.
class ArchetypeShelf
{
public:
    ArchetypeShelf()
    {
        m_tree.make_folder("resources/archetypes");
        m_previous = set_current_resource_manager(&m_resources);
    }
    ~ArchetypeShelf() { set_current_resource_manager(m_previous); }

    // Saves object (then destroyed at once) as the archetype name.
    ResourceHandler<Archetype> make(const std::string& name, Object* object)
    {
        ResourceHandler<Archetype> archetype = create_archetype(m_resources, name, object);
        EXPECT_TRUE(archetype) << name;
        object->destroy();
        object->m_scene->m_object_manager->destroy_pending();
        return archetype;
    }

    TempTree m_tree;
    ResourceManager m_resources{m_tree.path("resources")};
    ResourceManager* m_previous = nullptr;
};
