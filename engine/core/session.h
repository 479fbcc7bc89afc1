// Sessions: the set of levels loaded together (one cached Scene each), which one is current, the
// renderer, physics and session settings and the resources in use, saved as one ".session_data"
// document in resources/sessions/. Also the level-switch request, unloading one cached level,
// "zelk.config" (the last session's name) and the session's own settings record.
//
// Session document members (saving rewrites only these; any other member stays as it was read):
// "Levels" ([level names in cache order, null]), "Current Level" (string), "Graphics", "Physics"
// and "Properties" (pointer documents of the settings), "Resources" (session_resources.h).
#pragma once

#include "engine/audio/studio_event.h"
#include "engine/reflection/serializable.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

struct EngineState;
class Scene;

// The session's own settings, shown by the SessionSettings component. Its JSON keys keep the class
// prefix ("SessionProperties::m_max_money").
class SessionProperties : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    // A key that is absent, null, an array or an object keeps its member.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "SessionProperties"; }
    // The inspector rows: "Max Money", "Style" (a style that is no season is set to spring first),
    // "Simple Music", then the music sound or the music event. Returns false.
    bool show_in_editor();

    uint32_t m_max_money = 0;
    Season m_style = Season::spring;
    bool m_simple = true; // true: m_music_simple loops; false: the Studio event plays
    ResourceHandler<Sound> m_music_simple;
    StudioEvent m_music_complex; // {"Value": event, "ID": "StudioEvent"}
};

// ---- Saving and loading ---------------------------------------------------------------------

// Makes session current and writes it: every cached level's document is built first, then each
// level file and lastly the session file are written through the shared writer, so a failure
// leaves the old files as they were. A scene whose level file could not be read is not written
// (warning "Level <name> was not saved: its file could not be read") and stays listed.
void save_session(EngineState& engine, const ResourceHandler<SessionDataResource>& session);

// Opens m_pending_session (run state 4): applies its resource record (never unloading the session
// document itself), reads its settings, replaces every scene by one per listed level and selects
// the current one. A listed name with no level reports "Scene loading null level", then a warning
// that names it, and gets no scene; a level whose file cannot be read gets an empty scene that saves skip. An
// empty list or a "Current Level" that is not cached falls back to the first cached scene, or to a scratch
// scene with the default objects, with a warning.
void load_session(EngineState& engine);

// ---- Levels ---------------------------------------------------------------------------------

// Requests a switch to level after the frame (run state 2), emptying the editor's undo and redo
// lists. A null level warns "trying to load a
// level that doesn't exist " and the run state goes back to 1.
void queue_level_change(EngineState& engine, const ResourceHandler<Level>& level);

// Deletes the level's cached scene. The current level's scene is kept, with the error
// "Removing current level"; a level without a scene does nothing.
void unload_level_scene(EngineState& engine, const ResourceHandler<Level>& level);

// Deletes every scene (cached and scratch) and empties the cache; no scene is current afterwards.
void delete_all_scenes(EngineState& engine);
// A new scene made ready to be current: its particle system gets its 100 emitter slots and its
// push pool holds 100 records.
Scene* make_scene_ready();
// Empties and deletes a scene.
void release_scene(Scene* scene);

// ---- "zelk.config" --------------------------------------------------------------------------

inline constexpr const char* zelk_config_file = "zelk.config";

// Writes the file as exactly the session's resource name, without a line end (shared writer).
bool write_zelk_config(const std::string& session_name, const std::string& path = zelk_config_file);
// The first line of the file (a trailing '\r' removed); nothing when it cannot be opened.
std::optional<std::string> read_zelk_config(const std::string& path = zelk_config_file);

// The "Player vars" tab of the game settings: maximum and current ammunition (the magnitude of the
// entry is stored), the two unlocks and the four upgrades of the Game record. True when a row
// changed.
bool show_player_vars();
