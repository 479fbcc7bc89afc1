// The editor's ImGui platform glue: feeds GLFW's keyboard, text, mouse and window size into the
// ImGui context and sets the mouse cursor ImGui asks for. Drawing ImGui's lists is the other half
// of the glue (engine/graphics/gui_render.h), whose objects these calls create and destroy.
#pragma once

struct GLFWwindow;

// Installs the GLFW callbacks, the key map, the seven mouse cursors and builds the font atlas.
void imgui_glue_init(GLFWwindow* window);
// The drawing objects when they are missing (gui_prepare_device_objects), then display size,
// time step (1/60 s in the first frame), mouse position (none while the window is unfocused),
// mouse buttons, the keys tapped since the last frame (imgui_glue_key), the gamepad's navigation inputs (when
// ImGui's gamepad navigation is on: GLFW's first joystick) and cursor for the next ImGui frame, then
// NewFrame.
void imgui_glue_new_frame();
// Raises ImGui's navigation inputs (nav_inputs: ImGuiNavInput_COUNT values, in ImGui's order)
// from a gamepad's axes and buttons as GLFW reports them: buttons 0 to 3 activate, cancel, menu
// and input; 13, 11, 10 and 12 the d-pad left, right, up and down; 4 and 5 both focus
// previous/next and tweak slow/fast. The left stick (axis 0 left and right, axis 1 up and down)
// gives 0 up to a deflection of 0.3 and rises to 1 at 0.9. An input fed twice keeps the larger
// value; missing buttons and axes (null lists, short counts) give nothing.
void gui_gamepad_navigation(const float* axes, int axis_count, const unsigned char* buttons, int button_count,
                            float* nav_inputs);
// A mouse button event (GLFW's button and action): a press of button 0, 1 or 2 is kept until the
// next frame, which shows the button down even when it was released in between; the held state
// itself is read from the window at each frame.
void imgui_glue_mouse_button(int button, int action);
// A key event (GLFW's key and action): the key's entry of ImGui's KeysDown follows it, except that
// a key pressed since the last frame stays down until the frame after its release, so a tap
// between two frames is down for one frame for the GUI and for the engine's key queries.
void imgui_glue_key(int key, int action);
// Destroys the drawing objects and the cursors and removes the callbacks, with the window's
// context still current.
void imgui_glue_shutdown();
