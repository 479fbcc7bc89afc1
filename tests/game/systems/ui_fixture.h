// Fixture for the menu, button and HUD tests: the game test resources (with the levels, sessions
// and images the buttons name), a current scene, a scripted gamepad and left stick, ImGui's input
// record for the mouse (a 200 x 100 display) and captured reports.
#pragma once

#include "engine/core/core_fixtures.h"
#include "game/components/game_fixtures.h"
#include "support/report_capture.h"

#include <glm/vec2.hpp>

#include <optional>

class Menu;
class Object;
class Player;

struct ScriptedInput
{
    static inline bool present = false;
    static inline bool pressed[14] = {};
    static inline float axes[2] = {};
};

class UiTest : public GameResourcesTest
{
protected:
    UiTest();
    ~UiTest() override;

    // The gamepad's button goes down this frame (timer 0) or is held for seconds.
    void press(int button, float held = 0.0f);
    void release_all();
    // The cursor at a point in normalized device coordinates, and a click there this frame.
    void point_at(glm::vec2 ndc);
    void click_at(glm::vec2 ndc);
    // The mouse button is up again (the next frame's state).
    void mouse_up();

    Object* add_object(const char* name);
    // An object with a Player in a state other than frozen (the player's default state).
    Player* add_player();

    ScenePtr m_scene = make_scene();
    std::optional<ReportCapture> m_reports;

private:
    Scene* m_previous_scene = nullptr;
};
