/*
 * Sets up the state that menu, button and HUD code reads, and takes it down again. The constructor
 * registers resource names, makes an ImGui context, points the time-and-input state at its IO
 * record and swaps in a gamepad source that reads ScriptedInput. The input helpers then write
 * directly into ScriptedInput, the pad timers and ImGui's mouse fields. Because the engine state
 * is shared by the whole process, the destructor restores or clears what a test may have left in
 * it.
 */
#include "ui_fixture.h"

#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_table.h"
#include "engine/resources/sound.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"

#include <imgui.h>

#include <algorithm>

namespace
{
// Held at file scope, so two UiTest objects must not overlap: the second would overwrite the
// source the first has to restore.
GamepadSource previous_pad;

void stand_in_state(float) {}
} // namespace

UiTest::UiTest()
{
    for (const char* name : {"Tutorial_01.level", "forest.level", "a.b.level"})
        m_resources.table<Level>().insert(name, "resources/levels/", FileType::level, true);
    m_resources.table<SessionDataResource>().insert("Level_T.session_data", "resources/sessions/",
                                                    FileType::session_data, true);
    for (const char* name : {"button_template.png", "sold.png", "Candado.png"})
        m_resources.table<Texture>().insert(name, "resources/textures/", FileType::png, true);
    m_resources.table<Font>().insert("Roboto-Medium.ttf", "resources/fonts/", FileType::ttf, true);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini shared by tests run side by side
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(200.0f, 100.0f);
    time_and_input().m_io = &io;
    time_and_input().m_time_scale = 1.0f;
    time_and_input().m_normal_time_scale = 1.0f;
    // The scripted axes read upward; the gamepad source reports the vertical one downward.
    previous_pad = set_gamepad_source({[] { return ScriptedInput::present; },
                                       [](int button) { return ScriptedInput::pressed[button]; },
                                       [](int* count) -> const float*
                                       {
                                           // Static, because the caller uses the pointer after the
                                           // lambda has returned.
                                           static float raw[2];
                                           raw[0] = ScriptedInput::axes[0];
                                           // A stick scripted fully up, 1, is reported as -1.
                                           raw[1] = -ScriptedInput::axes[1];
                                           *count = 2;
                                           return raw;
                                       }});
    // ScriptedInput is static and would otherwise carry values over from an earlier test in the
    // same process.
    ScriptedInput::present = false;
    release_all();
    m_previous_scene = engine_state().m_current_scene;
    engine_state().m_current_scene = m_scene.get();
    // Capture starts last, so reports made during the setup above are not recorded.
    m_reports.emplace();
}

UiTest::~UiTest()
{
    m_reports.reset();
    render_queue.clear();
    dialogue_queue.clear();
    // Goes before m_scene is reset, or the current scene would point at a destroyed one.
    engine_state().m_current_scene = m_previous_scene;
    engine_state().m_next_level.clear();
    engine_state().m_pending_session.clear();
    engine_state().m_run_state = run_state_running;
    m_scene.reset();
    set_gamepad_source(previous_pad);
    // The IO record belongs to the ImGui context, so the pointer is dropped before the context
    // goes.
    time_and_input().m_io = nullptr;
    ImGui::DestroyContext();
}

void UiTest::press(int button, float held)
{
    ScriptedInput::pressed[button] = true;
    time_and_input().m_pad_timers[button] = held;
}

void UiTest::release_all()
{
    std::fill(std::begin(ScriptedInput::pressed), std::end(ScriptedInput::pressed), false);
    std::fill(std::begin(ScriptedInput::axes), std::end(ScriptedInput::axes), 0.0f);
    std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), -1.0f);
}

void UiTest::point_at(glm::vec2 ndc)
{
    // Maps -1..1 onto the 200 x 100 display with y turned over: (0, 0) gives (100, 50) and (-1, 1)
    // gives (0, 0).
    time_and_input().m_mouse_position = glm::vec2((ndc.x + 1.0f) * 100.0f, (1.0f - ndc.y) * 50.0f);
}

void UiTest::click_at(glm::vec2 ndc)
{
    point_at(ndc);
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[0] = true;
    // ImGui takes a duration of exactly 0 as the frame of the click; a negative one means the
    // button is up.
    io.MouseDownDuration[0] = 0.0f;
}

void UiTest::mouse_up()
{
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[0] = false;
    io.MouseDownDuration[0] = -1.0f;
}

Object* UiTest::add_object(const char* name)
{
    Object* object = m_scene->m_object_manager->create_object();
    object->m_name = name;
    return object;
}

Player* UiTest::add_player()
{
    Player* player = add_object("player")->add_component<Player>();
    player->m_default_state = nullptr;
    player->m_state = nullptr;
    (void)stand_in_state;
    return player;
}
