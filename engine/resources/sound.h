// Sound resource: a sound of the audio layer, played by channel id.
#pragma once

#include "engine/resources/resource.h"

// Sounds are created through the audio system; until the audio layer provides that a load
// fails with a warning saying so.
class Sound : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override;
};
