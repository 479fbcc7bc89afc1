// Framebuffer: one OpenGL framebuffer object and copies of the render textures attached to it.
// The renderer owns the textures and assembles its framebuffers from them; the passes bind the
// object and read the attached textures' names and sizes (a pass's viewport is the size of the
// first colour texture). All operations but destruction need the window's OpenGL context.
#pragma once

#include "engine/resources/texture.h"

#include <cstdint>
#include <vector>

class Framebuffer
{
public:
    Framebuffer() = default;
    // Releases the framebuffer object and the depth texture.
    ~Framebuffer();
    // The object and the depth texture belong to one framebuffer: no copies.
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Replaces the colour list with copies of the textures and attaches texture n as colour
    // attachment n, drawing into attachments 0 .. count - 1 in that order. m_fbo must already
    // name a framebuffer object (the owner generates it); the default framebuffer is bound after.
    void set_color_textures(const std::vector<RenderTexture>& textures);
    // Replaces the depth record with a copy of the texture, sets its border colour to 1 (depth
    // textures clamp to the border, so lookups outside the map read as farthest) and attaches it
    // as the depth attachment; the default framebuffer is bound after.
    void set_depth_texture(const RenderTexture& texture);
    // The first colour texture. Without colour textures this reports the error "accessing an
    // invalid color texture from a framebuffer0" and returns a record that was never created
    // (texture name 0, size 0 x 0).
    const RenderTexture& color_texture() const;
    // Deletes the framebuffer object and, when its record is created, the depth texture (when it
    // still names a texture; the owner may have deleted it first), then clears the depth record's
    // created flag and empties the colour list; the colour textures are the owner's and stay.
    // m_fbo becomes 0, so a stale name is never deleted twice and the owner's next assembly
    // generates a new object. Harmless when repeated. Without a current context the objects went
    // with their context: only the records are cleared.
    void release();

    std::vector<RenderTexture> m_color_textures; // element n is colour attachment n
    RenderTexture m_depth_texture;               // the depth attachment, when created
    uint32_t m_fbo = 0;                          // the OpenGL framebuffer object's name
};

struct GLFWwindow;

// Clears the whole window (the default framebuffer, colour and depth) to black.
void clear_window_to_black(GLFWwindow* window);
