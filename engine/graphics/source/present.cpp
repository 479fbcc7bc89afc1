/*
 * Ends the ImGui frame, then clears the window to black and swaps its buffers.
 */
#include "engine/graphics/present.h"

#include "engine/core/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

void present_frame()
{
    // ImGui::Render needs a current context, and runs even when there is no window.
    if (ImGui::GetCurrentContext())
        ImGui::Render();
    GLFWwindow* window = window_state().m_window;
    if (!window)
        return;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
}
