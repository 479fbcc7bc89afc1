// The engine's one state record: the level-to-scene cache, the resources, the settings, the session
// and level handles, the run state. Its start-up, shutdown and frame loop are the application's
// (engine/application/engine_loop.h).
#pragma once

#include "engine/core/session.h"
#include "engine/graphics/graphics_settings.h"
#include "engine/level_data/biome_data.h"
#include "engine/physics/physics_settings.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/resource_manager.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

class Scene;

// What the outer loop does next.
using RunState = int;
inline constexpr RunState run_state_quit = 0;
inline constexpr RunState run_state_running = 1;
inline constexpr RunState run_state_change_level = 2;
inline constexpr RunState run_state_load_session = 4;

// Orders level handles by the level's resource name, byte by byte (a null handle first).
struct LevelNameOrder
{
    bool operator()(const ResourceHandler<Level>& a, const ResourceHandler<Level>& b) const;
};
using LevelSceneMap = std::map<ResourceHandler<Level>, Scene*, LevelNameOrder>;

// The engine's global state: the level-to-scene cache, the resources, the saved settings and the
// session and level handles, and the level-generation data.
struct EngineState
{
    // The program's state lists "resources" in the working folder; tests give a tree of their own.
    explicit EngineState(std::string resource_root = "resources") : m_resources(std::move(resource_root)) {}

    // The scene of the level, matched by resource name; null when none is cached.
    Scene* find_scene(const ResourceHandler<Level>& level) const;
    // Removes every cache entry without deleting the scenes (the callers delete them first).
    void clear_scene_map();
    // The resource name of m_current_level, empty when there is none.
    std::string get_current_level_name() const;
    ResourceHandler<SessionDataResource> get_current_session() const { return m_current_session; }

    // One Scene per level opened in this session, owned here; returning to a level reuses it.
    LevelSceneMap m_level_scenes;
    // Cached scenes whose level file could not be read: they are empty stand-ins, and saving them
    // would write an empty scene over the user's file, so saves skip them.
    std::set<const Scene*> m_unread_scenes;
    bool m_show_splash = false;
    ResourceManager m_resources;
    Graphics m_graphics;
    Physics m_physics;
    SessionProperties m_session_properties;
    // Biomes, tiles, piece meshes and palettes, rebuilt from the master biome document before
    // every level start.
    LevelGenerationData m_level_generation;
    ResourceHandler<SessionDataResource> m_current_session;
    ResourceHandler<SessionDataResource> m_pending_session;
    RunState m_run_state = run_state_running;
    // The level of the current scene; null while the current scene is a scratch scene.
    ResourceHandler<Level> m_current_level;
    // The scene the frame loop runs: owned by m_level_scenes when m_current_level is set, else
    // owned directly (a scratch scene that belongs to no level).
    Scene* m_current_scene = nullptr;
    // The level to switch to at the next run-state check.
    ResourceHandler<Level> m_next_level;
    // Set when start-up could not open the window: no frame runs and the program exits with 1.
    bool m_start_failed = false;
};

EngineState& engine_state();
