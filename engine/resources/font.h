// Font resource: FreeType glyphs kept as OpenGL textures.
#pragma once

#include "engine/resources/resource.h"

// Glyph textures need the renderer's OpenGL context; until the renderer provides them a load
// fails with a warning saying so.
class Font : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override;
};
