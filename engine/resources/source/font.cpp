#include "engine/resources/font.h"

#include "engine/resources/unavailable_load.h"

bool Font::do_load()
{
    return load_not_available(*this, "font");
}
