/*
 * Keeps one shared mode, which callers can assign through the returned reference.
 */
#include "engine/core/play_mode.h"

int& engine_mode()
{
    static int mode = editor_mode_editing;
    return mode;
}

bool in_play_mode()
{
    return engine_mode() == editor_mode_play;
}
