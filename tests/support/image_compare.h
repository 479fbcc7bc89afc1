// Comparison of an image with a reference image, for tests that look at what was drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An 8-bit RGB image, rows from the top.
struct RgbImage
{
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels; // m_width * m_height * 3 bytes
};

// The share (0 to 1) of pixels of actual whose three channels all lie within tolerance of the
// reference's; 0 when the sizes differ or either image is empty.
double share_of_matching_pixels(const RgbImage& actual, const RgbImage& reference, int tolerance);

// Whether at least min_share of the pixels match within tolerance (8/255 and 99.5% by default).
inline bool images_match(const RgbImage& actual, const RgbImage& reference, int tolerance = 8,
                         double min_share = 0.995)
{
    return share_of_matching_pixels(actual, reference, tolerance) >= min_share;
}

// PNG files; reading gives an empty image when the file cannot be read.
RgbImage read_png(const std::filesystem::path& file);
bool write_png(const std::filesystem::path& file, const RgbImage& image);
