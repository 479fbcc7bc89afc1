// The editor record: the one global state of the in-game editor. Its mode is consulted by the
// whole engine (3 = play, which the frame loop sets at the start of every frame); its flag
// word holds the editor's state bits; its history holds the undoable changes. Fonts, spaces
// and selection join with the editor's windows.
#pragma once

#include "engine/core/flags.h"
#include "engine/editor/undo_history.h"

// Editor state bits that the engine tests.
enum EditorFlags : int
{
    editor_filter_edited =
        0x80, // a text filter was just edited; cleared by the frame when ImGui leaves the keyboard
    editor_blueprint_open = 0x100, // the behaviour-tree editor is open
};

// Editor modes: 0 editing (at construction and after leaving play), 3 play. Readers test
// whether the mode is play.
inline constexpr int editor_mode_editing = 0;
inline constexpr int editor_mode_play = 3;

// Its flag-change hook is the default one, which does nothing.
class Editor : public Flags<EditorFlags, int>
{
public:
    int m_mode = editor_mode_editing;
    UndoHistory m_history;
};

// The editor record, made on first use and alive until exit.
Editor& editor();
// Whether the editor mode is play.
bool in_play_mode();
