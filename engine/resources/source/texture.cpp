#include "engine/resources/texture.h"

#include "engine/resources/unavailable_load.h"

bool Texture::do_load()
{
    return load_not_available(*this, "texture");
}
