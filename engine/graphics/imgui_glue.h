// The editor's ImGui platform glue: feeds GLFW's keyboard, text, mouse and window size into the
// ImGui context and sets the mouse cursor ImGui asks for. Drawing ImGui's lists belongs to the
// renderer.
#pragma once

struct GLFWwindow;

// Installs the GLFW callbacks, the key map, the seven mouse cursors and builds the font atlas.
void imgui_glue_init(GLFWwindow* window);
// Display size, time step, mouse position and cursor for the next ImGui frame, then NewFrame.
void imgui_glue_new_frame();
// Destroys the cursors and removes the callbacks.
void imgui_glue_shutdown();
