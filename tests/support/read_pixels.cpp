/*
 * Copies framebuffer pixels into an RGB image and turns the rows over. It needs a current OpenGL
 * context.
 */
#include "support/read_pixels.h"

#include "engine/platform/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstddef>

RgbImage read_rgb_pixels(int width, int height)
{
    RgbImage image;
    image.m_width = width;
    image.m_height = height;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 3);
    // The default alignment of 4 pads rows: at width 5 a row of 15 bytes would take 16 and overrun
    // the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    image.m_pixels.resize(rows.size());
    // OpenGL's rows start at the bottom, the image's at the top.
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * (height - 1 - y)), stride,
                    image.m_pixels.begin() + static_cast<std::ptrdiff_t>(stride * y));
    return image;
}

RgbImage read_window()
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_state().m_window, &width, &height);
    // Selects the back buffer for the read that follows.
    glReadBuffer(GL_BACK);
    return read_rgb_pixels(width, height);
}
