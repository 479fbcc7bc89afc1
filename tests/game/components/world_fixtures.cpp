/*
 * Puts the process-wide state that the level tests touch into a known condition and back again:
 * the constructor saves the frame step and editor mode, and the destructor restores both.
 */
#include "world_fixtures.h"

#include "engine/components/rigidbody.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "game/components/hub_manager.h"
#include "game/components/level_change.h"
#include "game/components/player.h"
#include "game/components/send_to_the_hub.h"
#include "game/gameplay/render_request.h"

namespace
{
void reset_shared_state()
{
    LevelChange::reset_transition();
    SendToHUB::reset_transition();
    HUBManager::reset_progress();
    render_queue.clear();
}
} // namespace

WorldTest::WorldTest() : m_saved_delta_time(delta_time), m_saved_mode(editor().m_mode)
{
    delta_time = 1.0f / 60.0f;
    reset_shared_state();
}

WorldTest::~WorldTest()
{
    // The scene goes first, so that whatever its components do to the shared state while being
    // destroyed is cleared by the reset below.
    m_scene.reset();
    reset_shared_state();
    delta_time = m_saved_delta_time;
    editor().m_mode = m_saved_mode;
}

Object* WorldTest::add_object(const std::string& name)
{
    Object* object = m_scene->m_object_manager->create_object();
    object->m_name = name;
    return object;
}

Player* WorldTest::add_player()
{
    return add_object("player")->add_component<Player>();
}
