#include "engine/components/audio_play_simple.h"

AudioPlaySimple::AudioPlaySimple()
{
    m_channel = -1;
}
