// What the tests read back of a drawing, as RGB images with their rows from the top.
#pragma once

#include "support/image_compare.h"

// The width x height pixels at the origin of the framebuffer bound for reading (GL_RGB, unsigned
// bytes), OpenGL's bottom row last.
RgbImage read_rgb_pixels(int width, int height);

// The window's picture: its back buffer, which the software renderer keeps after the swap, at the
// window's framebuffer size.
RgbImage read_window();
