// The editor's ImGui platform glue: feeds GLFW's keyboard, text, mouse and window size into the
// ImGui context and sets the mouse cursor ImGui asks for. Drawing ImGui's lists is the other half
// of the glue (engine/graphics/gui_render.h), whose objects these calls create and destroy.
#pragma once

struct GLFWwindow;

// Installs the GLFW callbacks, the key map, the seven mouse cursors and builds the font atlas.
void imgui_glue_init(GLFWwindow* window);
// The drawing objects when they are missing (gui_prepare_device_objects), then display size,
// time step, mouse position and cursor for the next ImGui frame, then NewFrame.
void imgui_glue_new_frame();
// A mouse button event (GLFW's button and action): a press of button 0, 1 or 2 is kept until the
// next frame, which shows the button down even when it was released in between; the held state
// itself is read from the window at each frame.
void imgui_glue_mouse_button(int button, int action);
// Destroys the drawing objects and the cursors and removes the callbacks, with the window's
// context still current.
void imgui_glue_shutdown();
