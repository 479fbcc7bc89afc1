// Texture resource: an OpenGL 2D texture decoded from a png, jpg or tga file.
#pragma once

#include "engine/resources/resource.h"

// Decoding and uploading need the renderer's OpenGL context; until the renderer provides them
// a load fails with a warning saying so.
class Texture : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override;
};
