// Screenshots for tests: an 8-bit RGB image, read from and written to PNG files, and the share of
// pixels in which two images agree within a tolerance per channel.
#pragma once

#include <string>
#include <vector>

struct Image
{
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_pixels; // RGB, row by row from the top
};

// The PNG file as RGB; an image of size 0 x 0 when it cannot be read.
Image read_png(const std::string& path);
// Whether the file was written.
bool write_png(const std::string& path, const Image& image);
// The fraction (0..1) of pixels whose three channels each differ by at most tolerance; 0 when
// the sizes differ or the images are empty.
double fraction_within(const Image& a, const Image& b, int tolerance);
