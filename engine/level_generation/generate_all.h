// The editor command "Generate & Weld all Levels": runs the level generator of every cached level
// to the end, welds each result and saves the session, so that levels are played from their saved
// documents, which hold the objects that generation made.
#pragma once

struct EngineState;

// For every cached level scene, in the order of the level-to-scene map: the pause menus are
// instantiated into a scene without a MenuEditor; the first object with a LevelGenerator
// generates (at most max_generation_events events, with the scene's end-of-frame flushes before
// each) and welds under the level's name. Then the current session, when there is one, is saved.
void generate_and_weld_all_levels(EngineState& engine);

inline constexpr int max_generation_events = 1000;
