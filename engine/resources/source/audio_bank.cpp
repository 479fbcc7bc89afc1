#include "engine/resources/audio_bank.h"

#include "engine/resources/unavailable_load.h"

bool AudioBank::do_load()
{
    return load_not_available(*this, "audio bank");
}

bool MasterAudioBank::do_load()
{
    return load_not_available(*this, "master audio bank");
}
