// The renderer's one sky: a cube map built from six face images and drawn around the camera, and
// the two small buffer utilities of the renderer's light buffer.
#pragma once

#include "engine/resources/dummy_resources.h"
#include "engine/resources/resource.h"

#include <array>
#include <cstdint>

class Camera;

class SkyBox
{
public:
    // Releases the old objects, then builds the cube map from the faces in the order +X, -X,
    // +Y, -Y, +Z, -Z and the cube around the camera. Images are read without the vertical flip,
    // from three channels (RGB) or four (one and two channels are widened to RGBA), and all are
    // stored as RGBA at the size of the first face that has an image (others are scaled to it),
    // since a cube map whose faces differ in format or size samples black. A face that is null or
    // cannot be decoded reports the error "Error loading skybox" and is black; the box still
    // counts as loaded.
    void load(const std::array<ResourceHandler<TextureDummy>, 6>& faces);
    // Deletes the cube map, the vertex array and the buffer when loaded.
    void release();
    // Draws the box with the renderer's "sky_box" program (program), depth test less-or-equal,
    // the camera's rotation only (its translation removed), then restores depth test less.
    // Nothing while not loaded.
    void draw(const Camera& camera, std::uint32_t program) const;

    bool m_loaded = false;
    std::uint32_t m_texture = 0;
    std::uint32_t m_vertex_array = 0;
    std::uint32_t m_vertex_buffer = 0;
};

// Replaces buffer (bound by the caller to the shader-storage target) by a new buffer of size
// bytes with the same usage and the old contents at the start; the new buffer is left bound as
// the copy-write buffer, and the caller binds it where it needs it.
void grow_gl_buffer(std::uint32_t& buffer, std::int64_t size);

// Holds one buffer name; deletes the buffer on destruction when the name is not 0 and the
// context still exists.
class GLBuffer
{
public:
    GLBuffer() = default;
    ~GLBuffer();
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    std::uint32_t m_name = 0;
};
