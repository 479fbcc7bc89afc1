#include "engine/editor/editor.h"

Editor& editor()
{
    static Editor record;
    return record;
}

bool in_play_mode()
{
    return editor().m_mode == editor_mode_play;
}
