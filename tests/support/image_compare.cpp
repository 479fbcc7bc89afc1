#include "support/image_compare.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>

double share_of_matching_pixels(const RgbImage& actual, const RgbImage& reference, int tolerance)
{
    const std::size_t count =
        static_cast<std::size_t>(actual.m_width) * static_cast<std::size_t>(actual.m_height);
    if (count == 0 || actual.m_width != reference.m_width || actual.m_height != reference.m_height ||
        actual.m_pixels.size() != count * 3 || reference.m_pixels.size() != count * 3)
        return 0.0;
    std::size_t matching = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        bool close = true;
        for (std::size_t c = 0; c < 3; ++c)
            close = close && std::abs(int(actual.m_pixels[i * 3 + c]) - int(reference.m_pixels[i * 3 + c])) <=
                                 tolerance;
        matching += close ? 1 : 0;
    }
    return static_cast<double>(matching) / static_cast<double>(count);
}

RgbImage read_png(const std::filesystem::path& file)
{
    RgbImage image;
    int channels = 0;
    // The texture loader turns images upside down for OpenGL; these rows stay top first.
    stbi_set_flip_vertically_on_load(0);
    stbi_uc* data = stbi_load(file.string().c_str(), &image.m_width, &image.m_height, &channels, 3);
    if (data == nullptr)
        return RgbImage{};
    image.m_pixels.assign(data, data + static_cast<std::size_t>(image.m_width) * image.m_height * 3);
    stbi_image_free(data);
    return image;
}

bool write_png(const std::filesystem::path& file, const RgbImage& image)
{
    return stbi_write_png(file.string().c_str(), image.m_width, image.m_height, 3, image.m_pixels.data(),
                          image.m_width * 3) != 0;
}
