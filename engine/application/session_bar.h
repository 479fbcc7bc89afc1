// The session bar: the editor tab that saves, opens and switches sessions and levels.
#pragma once

#include "engine/core/session.h"

#include <string>

struct EngineState;

// Draws the "Session" tab of the hierarchy panel into the current ImGui window: the session line,
// "Save Session" (then "zelk.config"), "New Session", "Load Session", "Add Level", "Save Current
// level ( Ctrl + S )", "Save Current Level As", "Commands" and one tab per cached level with its
// "X##n" close button. It only requests level and session changes; saves and commands act at once.
void session_bar(EngineState& engine, const std::string& config_path = zelk_config_file);
