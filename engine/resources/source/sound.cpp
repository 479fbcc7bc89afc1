#include "engine/resources/sound.h"

#include "engine/resources/unavailable_load.h"

bool Sound::do_load()
{
    return load_not_available(*this, "sound");
}
