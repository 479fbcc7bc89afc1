// SsaoDepth: the G-buffer's view-space depth for the SSAO pass, packed so that one unfiltered
// read gives the four texels under a filtered read: texel (i, j) holds the depths of the pixels
// (i - 1, j - 1), (i, j - 1), (i - 1, j) and (i, j), each index clamped to the image.
//
// Why: the SSAO shader reads the depth under each of its 64 kernel samples per pixel. Read from
// the position target (four half-float channels, filtered), those reads were most of the frame on
// a software rasteriser, which filters every channel of every texel it reads. The view-space
// depth is an affine function of the position, so the filtered depth equals the depth of the
// filtered position (to float rounding): the occlusion is the same. A filtered one-channel read
// still costs the rasteriser four separate texel loads per sample; with the four texels side by
// side in one texel it makes one load, and the shader weights the four as the filter would
// (clamped to the edge like the position target).
// Cost: one RGBA32F texture one texel larger than the screen targets each way (14.8 MB at
// 1280 x 720) and its framebuffer, and a full-screen pass of four unfiltered position reads per
// texel before the SSAO pass; made and remade with the renderer's screen targets.
#pragma once

#include "engine/graphics/framebuffer.h"
#include "engine/resources/texture.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>

class SsaoDepth
{
public:
    // The program ("ssao_depth.vs" with "ssao_depth.fs"); reports when it does not validate.
    void load_program();
    // The texture and framebuffer for screen targets of the given size (nothing when they exist).
    void create(glm::ivec2 size);
    // Deletes the texture and the framebuffer (the program stays); harmless when repeated.
    void release();
    // Draws the packed depths of the position texels (the G-buffer's target 0) seen by view, with
    // the given full-screen quad; the default framebuffer is bound after.
    void draw(std::uint32_t position_texture, const glm::mat4& view, std::uint32_t quad_vao) const;
    // Deletes the program as well.
    void shutdown();

    RenderTexture m_texture;
    Framebuffer m_framebuffer;
    std::uint32_t m_program = 0;
};
