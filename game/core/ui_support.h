// What menus, buttons and the HUD pass read of the frame's input and change of the play state:
// the gamepad's just-pressed test and its left stick, the mouse click and wheel of this frame,
// the cursor in normalized device coordinates, the current scene's player and the time scale.
// The player and menu helpers are defined in game/systems/source/current_player.cpp, above the
// components whose classes they need.
#pragma once

#include <glm/vec2.hpp>

class MenuEditor;
class Object;
class Player;
class Scene;

// Gamepad button indices, in the order of ControllerButton.
inline constexpr int pad_a = 0;
inline constexpr int pad_b = 1;
inline constexpr int pad_start = 7;
inline constexpr int pad_up = 10;
inline constexpr int pad_right = 11;
inline constexpr int pad_down = 12;
inline constexpr int pad_left = 13;

// Axis 0 (to the right) or 1 (upward) of the left stick; 0 without a gamepad.
float left_stick_axis(int axis);

// The gamepad button went down this frame: its hold timer is exactly 0 and it is down.
bool pad_just_pressed(int button);
// The left mouse button went down this frame (down with a held duration of exactly 0).
bool mouse_clicked();
// The mouse wheel of this frame (positive away from the user); 0 without ImGui input.
float mouse_wheel();
// The cursor in normalized device coordinates (x to the right, y upward, -1 to 1 across the
// framebuffer), from the frame's cursor position in window pixels and the framebuffer size (the
// ImGui display size when there is no window).
glm::vec2 cursor_ndc();
// Whether the point lies strictly inside centre plus or minus half.
bool strictly_inside(const glm::vec2& point, const glm::vec2& centre, const glm::vec2& half);

// The current scene, null before there is one.
Scene* ui_current_scene();
// The current scene's player when it and its owner object exist, else null.
Player* ui_current_player();
// The player stops and takes no input / gets its default state back.
void freeze_player(Player& player);
void release_player(Player& player);
bool player_frozen(const Player& player);
// The object of that name in the current scene, or null.
Object* find_in_current_scene(const char* name);
// The MenuEditor of the current scene's object of that name; null without such an object or
// when it has no menu.
MenuEditor* menu_editor_named(const char* name);

// time_scale = normal_time_scale.
void restore_time_scale();
