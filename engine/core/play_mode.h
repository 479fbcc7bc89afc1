// Play mode, part of the engine's state: whether the scene plays (its logic updates run, the play
// camera draws) or stands still for editing. The frame loop sets play at the start of every
// frame; the editor's tools set editing; the editor record's m_mode names the same value.
#pragma once

// The engine modes: 0 editing (at start and after leaving play), 3 play. Readers test whether the
// mode is play.
inline constexpr int editor_mode_editing = 0;
inline constexpr int editor_mode_play = 3;

// The engine's mode, one of the two above.
int& engine_mode();
// Whether the mode is play.
bool in_play_mode();
