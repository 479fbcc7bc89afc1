// Texture resource: an OpenGL 2D texture decoded from a png, jpg or tga file; and RenderTexture,
// the record through which the renderer makes its render-target textures.
#pragma once

#include "engine/reflection/type_name.h"
#include "engine/resources/resource.h"

#include <cstdint>
#include <glm/vec2.hpp>

// Loading needs the window's OpenGL context to be current (main thread only).
class Texture final : public Resource
{
public:
    using Resource::Resource;

    // Makes a texture name, binds it to the active unit's 2D target and uploads the decoded file,
    // flipped so that its bottom row comes first: png files as RGBA (4 channels forced), every
    // other type as RGB (3 channels forced), unsigned bytes, level 0 only. Both wraps clamp to the
    // edge; images wider than 10 pixels are filtered linearly, narrower ones nearest. A file that
    // cannot be decoded warns "resource " + name + " could not be loaded" and still counts as
    // loaded, with a texture name and no image. Without a current context it warns and fails.
    bool do_load() override;
    // Deletes the texture when its name names one; the size is kept.
    bool do_unload() override;

    uint32_t m_texture_id = 0; // the OpenGL texture name, set by the load
    int m_width = 0;           // in pixels; 0 until the first successful decode
    int m_height = 0;          // in pixels; 0 until the first successful decode
};

// One render-target texture: made once by create, deleted again by the framebuffer that
// attaches it (which clears m_created, so the next create makes it anew).
struct RenderTexture
{
    // Does nothing when the texture exists. Otherwise stores the size and formats, makes the
    // texture (bound to the active unit's 2D target) with the given filter for both directions and
    // wrap mode for both axes, and allocates level 0 from the pixels (null: uninitialised).
    // The formats, filter and wrap are OpenGL enum values; needs a current context.
    void create(glm::ivec2 size, int internal_format, int format, int data_type, int filter, int wrap,
                const void* pixels = nullptr);

    uint32_t m_texture_id = 0;
    int m_internal_format = 0; // OpenGL internal format
    int m_format = 0;          // OpenGL pixel format of the initial data
    int m_data_type = 0;       // OpenGL data type of the initial data
    glm::ivec2 m_size{0, 0};   // width and height in pixels
    bool m_created = false;
};
SPELL_CLASS(Texture)
