// Sound bank resources: an audio bank with its events, and the master banks every bank needs.
#pragma once

#include "engine/resources/resource.h"

// Banks are opened by the audio system; until the audio layer provides that a load fails with a
// warning saying so.
class AudioBank : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override;
};

class MasterAudioBank : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override;
};
