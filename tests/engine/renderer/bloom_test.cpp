// The bloom pass against a model of the blur made pass by pass: the bright parts, then
// m_blur_passes times a 9-tap horizontal and a 9-tap vertical blur, each into an 8-bit target
// whose border is black, then the composite. The renderer may group and order the blurs as it
// likes; the image must stay the model's (within the rounding of the 8-bit targets it skips).
#include "engine/graphics/renderer_fixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int side = 16;
constexpr float kernel[5] = {0.227027f, 0.1945946f, 0.1216216f, 0.054054f, 0.016216f};

using Image = std::vector<float>; // side x side x 3, rows from the bottom

float stored(float value)
{
    return std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

Image blur(const Image& image, int dx, int dy)
{
    Image out(image.size(), 0.0f);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
            {
                float sum = 0.0f;
                for (int t = -4; t <= 4; ++t)
                {
                    const int sx = x + t * dx;
                    const int sy = y + t * dy;
                    if (sx >= 0 && sx < side && sy >= 0 && sy < side)
                        sum += image[static_cast<size_t>((sy * side + sx) * 3 + c)] * kernel[std::abs(t)];
                }
                out[static_cast<size_t>((y * side + x) * 3 + c)] = stored(sum);
            }
    return out;
}

// What the bright target holds after the bloom pass of the model.
Image model_bloom(const Image& scene, const Image& pong, uint32_t passes, float threshold, float exposure)
{
    Image bloom = pong;
    if (passes > 0)
    {
        Image bright(scene.size());
        for (size_t p = 0; p < scene.size(); p += 3)
        {
            const float brightness = 0.2126f * scene[p] + 0.7152f * scene[p + 1] + 0.0722f * scene[p + 2];
            const float share =
                brightness > 0.0f ? std::max(brightness - threshold, 0.0f) / brightness : 0.0f;
            for (int c = 0; c < 3; ++c)
                bright[p + c] = stored(scene[p + c] * share);
        }
        bloom = bright;
        for (uint32_t i = 0; i < passes; ++i)
            bloom = blur(blur(bloom, 1, 0), 0, 1);
    }
    Image out(scene.size());
    for (size_t p = 0; p < scene.size(); ++p)
        out[p] = stored(1.0f - std::exp(-(scene[p] + bloom[p]) * exposure));
    return out;
}

std::vector<unsigned char> bytes(const Image& image)
{
    std::vector<unsigned char> out(image.size());
    std::transform(image.begin(), image.end(), out.begin(),
                   [](float v) { return static_cast<unsigned char>(std::lround(v * 255.0f)); });
    return out;
}

void upload(GLuint texture, const Image& image)
{
    const std::vector<unsigned char> data = bytes(image);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

TEST_F(RendererTest, TheBloomIsThatOfItsBlursMadePassByPassForEveryPassCount)
{
    // Bright spots at a corner, at an edge and inside, on a dim ramp: the blurs reach the edges,
    // where every pass loses what falls on the black border.
    Image scene(side * side * 3);
    Image pong(side * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const size_t at = static_cast<size_t>((y * side + x) * 3 + c);
                scene[at] = stored(0.02f * static_cast<float>(x + c));
                pong[at] = stored(0.01f * static_cast<float>(y));
            }
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 6}, std::pair{7, 9}, std::pair{2, 14}})
        for (int c = 0; c < 3; ++c)
            scene[static_cast<size_t>((y * side + x) * 3 + c)] = c == 1 ? 1.0f : 0.8f;
    m_graphics.m_bloom = true;
    m_graphics.m_brightness_threshold = 0.1f;
    m_graphics.m_exposure = 1.5f;
    m_graphics.m_gamma = 1.0f;
    for (const uint32_t passes : {0u, 1u, 2u, 3u, 4u, 7u})
    {
        SCOPED_TRACE(passes);
        m_graphics.m_blur_passes = passes;
        upload(m_graphics.m_targets[target_scene].m_texture_id, scene);
        upload(m_graphics.m_targets[target_pong].m_texture_id, pong);
        m_graphics.bloom_pass();
        const std::vector<unsigned char> expected = bytes(model_bloom(scene, pong, passes, 0.1f, 1.5f));
        std::vector<unsigned char> drawn(expected.size());
        glBindFramebuffer(GL_FRAMEBUFFER, m_graphics.m_framebuffers[framebuffer_bright].m_fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, side, side, GL_RGB, GL_UNSIGNED_BYTE, drawn.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        int worst = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            worst = std::max(worst, std::abs(static_cast<int>(drawn[i]) - static_cast<int>(expected[i])));
        EXPECT_LE(worst, 2);
    }
}

// The compute blurs stand in for the fragment programs' blurs and composite: the bright target
// holds the same bytes either way, for every pass count and with the bloom on and off. The lines
// of the targets are shorter than the edges' reach, and longer than one or several of the compute
// invocations' and groups' runs with a part left over, so that the edge lines' own kernels, the
// taps and texels past the image and the partly filled groups all show.
TEST_F(RendererTest, TheComputeBlursGiveTheFragmentProgramsBloom)
{
    ComputeBlur* const blurs[] = {&m_graphics.m_blur_compute_horizontal, &m_graphics.m_blur_compute_vertical,
                                  &m_graphics.m_blur_compute_composite};
    for (const ComputeBlur* blur : blurs)
        ASSERT_TRUE(blur->built());
    m_graphics.m_brightness_threshold = 0.2f;
    m_graphics.m_exposure = 1.5f;
    m_graphics.m_gamma = 0.8f;
    for (const glm::ivec2 size : {glm::ivec2(150, 29), glm::ivec2(13, 70)})
    {
        m_graphics.m_render_size = glm::vec2(size);
        m_graphics.recreate_render_targets();
        // Any bytes: the bright pass keeps much of them, and the edges get bright texels too.
        const auto fill = [&](int target, uint32_t seed)
        {
            std::vector<unsigned char> texels(static_cast<size_t>(size.x * size.y * 4));
            for (unsigned char& texel : texels)
            {
                seed = seed * 1103515245u + 12345u;
                texel = static_cast<unsigned char>(seed >> 24);
            }
            glBindTexture(GL_TEXTURE_2D, m_graphics.m_targets[target].m_texture_id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        };
        fill(target_scene, 7);
        for (const uint32_t passes : {0u, 1u, 2u, 3u, 4u, 7u})
            for (const bool bloom : {true, false})
            {
                SCOPED_TRACE(testing::Message()
                             << size.x << " x " << size.y << ", " << passes << " passes, bloom " << bloom);
                m_graphics.m_blur_passes = passes;
                m_graphics.m_bloom = bloom;
                std::vector<unsigned char> drawn[2];
                for (const bool compute : {true, false})
                {
                    const ComputeBlur built[] = {*blurs[0], *blurs[1], *blurs[2]};
                    if (!compute)
                        for (ComputeBlur* blur : blurs)
                            *blur = ComputeBlur();
                    // The pong target is what the composite adds when no blur is made.
                    fill(target_pong, 11);
                    m_graphics.bloom_pass();
                    for (int n = 0; n < 3; ++n)
                        *blurs[n] = built[n];
                    std::vector<unsigned char>& texels = drawn[compute ? 0 : 1];
                    texels.resize(static_cast<size_t>(size.x * size.y * 4));
                    glBindFramebuffer(GL_FRAMEBUFFER, m_graphics.m_framebuffers[framebuffer_bright].m_fbo);
                    glPixelStorei(GL_PACK_ALIGNMENT, 1);
                    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
                    glBindFramebuffer(GL_FRAMEBUFFER, 0);
                }
                int differing = 0;
                size_t first = 0;
                for (size_t i = drawn[0].size(); i-- > 0;)
                    if (drawn[0][i] != drawn[1][i])
                    {
                        ++differing;
                        first = i;
                    }
                EXPECT_EQ(differing, 0)
                    << "first at texel (" << first / 4 % size.x << ", " << first / 4 / size.x << ")";
            }
    }
}
