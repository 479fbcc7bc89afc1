/*
 * Reads and writes tightly packed 8-bit RGB images and measures how far two of them agree. A pixel
 * counts as matching only when its three channels are all within the tolerance, so one channel
 * that is off rejects the whole pixel.
 */
#include "support/image_compare.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>

Image read_png(const std::string& path)
{
    Image image;
    int channels = 0;
    // The flag is the loader's global; every loader of the engine sets its own before loading.
    stbi_set_flip_vertically_on_load(0);
    // The last argument makes the loader deliver three channels whatever the file holds, which the
    // size computed below relies on.
    unsigned char* data = stbi_load(path.c_str(), &image.m_width, &image.m_height, &channels, 3);
    if (data == nullptr)
        return Image{};
    image.m_pixels.assign(data, data + static_cast<size_t>(image.m_width) * image.m_height * 3);
    stbi_image_free(data);
    return image;
}

bool write_png(const std::string& path, const Image& image)
{
    return stbi_write_png(path.c_str(), image.m_width, image.m_height, 3, image.m_pixels.data(),
                          image.m_width * 3) != 0;
}

double fraction_within(const Image& a, const Image& b, int tolerance)
{
    // Rejecting empty images here also keeps the division at the end from dividing by zero.
    if (a.m_width != b.m_width || a.m_height != b.m_height || a.m_pixels.empty() ||
        a.m_pixels.size() != b.m_pixels.size())
        return 0.0;
    size_t within = 0;
    const size_t count = a.m_pixels.size() / 3;
    for (size_t p = 0; p < count; ++p)
    {
        bool close = true;
        for (size_t c = 0; c < 3; ++c)
            close = close && std::abs(int(a.m_pixels[p * 3 + c]) - int(b.m_pixels[p * 3 + c])) <= tolerance;
        within += close ? 1 : 0;
    }
    // With 3 of 4 pixels within the tolerance this gives 0.75.
    return static_cast<double>(within) / static_cast<double>(count);
}
