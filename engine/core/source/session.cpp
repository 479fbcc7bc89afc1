/*
 * Saves and loads sessions and looks after the lifetime of their scenes. The state shared by these
 * functions is in EngineState: m_level_scenes maps each level to its scene, m_current_scene points
 * at one of those or at a scratch scene outside the map, and m_unread_scenes marks scenes whose
 * level file failed to read. load_session takes its session from m_pending_session, which must be
 * set beforehand, and replaces all scenes. save_session builds its documents from the same map and
 * skips the marked scenes.
 */
#include "engine/core/session.h"

#include "engine/audio/music_player.h"
#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/game_link.h"
#include "engine/core/hooks.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/resources/resource_reference.h"
#include "engine/resources/session_resources.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/file_writer.h"

#include <fstream>
#include <utility>
#include <vector>

// ---- SessionProperties ----------------------------------------------------------------------

void SessionProperties::to_json(Json::Value& value) const
{
    write_member(m_max_money, json_member_to_write(value, "SessionProperties::m_max_money"));
    write_member(static_cast<int>(m_style), json_member_to_write(value, "SessionProperties::m_style"));
    write_member(m_simple, json_member_to_write(value, "SessionProperties::m_simple"));
    write_member(m_music_simple, json_member_to_write(value, "SessionProperties::m_music_simple"));
    write_member(m_music_complex, json_member_to_write(value, "SessionProperties::m_music_complex"));
}

void SessionProperties::from_json(const Json::Value& value)
{
    // A value that is not a scalar leaves the member alone without a note; a scalar that
    // read_member refuses is noted under its key.
    const auto scalar = [&](auto& member, const char* key)
    {
        const Json::Value& json = json_member(value, key);
        if (is_json_scalar(json) && !read_member(member, json))
            note_ignored_value(key);
    };
    scalar(m_max_money, "SessionProperties::m_max_money");
    // Starts at the current style, so the cast below gives the same season back when the document
    // holds no usable value.
    int style = static_cast<int>(m_style);
    scalar(style, "SessionProperties::m_style");
    m_style = static_cast<Season>(style);
    scalar(m_simple, "SessionProperties::m_simple");
    read_resource_name(m_music_simple, json_member(value, "SessionProperties::m_music_simple"));
    if (!read_member(m_music_complex, json_member(value, "SessionProperties::m_music_complex")))
        note_ignored_value("SessionProperties::m_music_complex");
}

// ---- Scenes ---------------------------------------------------------------------------------

Scene* make_scene_ready()
{
    // The caller owns the result and must hand it to release_scene or store it where
    // delete_all_scenes finds it.
    Scene* scene = new Scene;
    scene->m_particle_system.init();
    scene->m_push_pool.reserve_slots();
    return scene;
}

// Accepts null. Pointers to the scene held in EngineState are not touched, so the caller has to
// drop them.
void release_scene(Scene* scene)
{
    if (scene == nullptr)
        return;
    // The objects leave first, so that their emitters are released before the system goes.
    scene->clear();
    scene->m_particle_system.clear();
    engine_delete(scene);
}

namespace
{
bool is_cached(const EngineState& engine, const Scene* scene)
{
    for (const auto& [level, cached] : engine.m_level_scenes)
        if (cached == scene)
            return true;
    return false;
}

// The objects read from a level enter the scene and their pending changes apply.
void enter_read_objects(Scene& scene)
{
    scene.m_object_manager->attach_all();
    scene.m_object_manager->flush_events();
    // The dispatcher is flushed last, so that events queued on it by the two steps above are
    // handled here as well.
    scene.m_dispatcher->flush();
}

// A scratch scene with the default objects, made current when a session leaves none.
void fall_back_to_scratch(EngineState& engine, const std::string& why)
{
    report_warning(why + ", opening default level");
    // The scratch scene stays out of m_level_scenes, so save_session does not write it and
    // delete_all_scenes releases it through its separate test. Without the hook it stays empty.
    engine.m_current_level.clear();
    engine.m_current_scene = make_scene_ready();
    if (void (*make)(ResourceManager&, Scene&) = core_hooks().make_default_level)
        make(engine.m_resources, *engine.m_current_scene);
}
} // namespace

void delete_all_scenes(EngineState& engine)
{
    // A cached current scene is left to the loop below; releasing it here too would delete it
    // twice.
    if (engine.m_current_scene != nullptr && !is_cached(engine, engine.m_current_scene))
        release_scene(engine.m_current_scene);
    engine.m_current_scene = nullptr;
    for (auto& [level, scene] : engine.m_level_scenes)
        release_scene(scene);
    engine.clear_scene_map();
    engine.m_unread_scenes.clear();
    engine.m_current_level.clear();
}

// ---- Saving ---------------------------------------------------------------------------------

void save_session(EngineState& engine, const ResourceHandler<SessionDataResource>& session)
{
    if (!session)
    {
        report_error("Trying to save a null session");
        return;
    }
    // The target becomes the current session, so saving under another session also switches to it.
    engine.m_current_session = session;

    // Every document is built before anything is written.
    std::vector<std::pair<Level*, Json::Value>> level_documents;
    std::vector<std::string> names;
    Scene* const current = engine.m_current_scene;
    for (const auto& [level, scene] : engine.m_level_scenes)
    {
        if (!level)
        {
            report_error("Scene level is null");
            continue;
        }
        // The name is recorded before the unread test. With levels A and B where B could not be
        // read, "Levels" lists both but only A's document is saved, so B stays in the session and
        // its file is not overwritten.
        names.push_back(level->m_name);
        if (engine.m_unread_scenes.count(scene) != 0)
        {
            report_warning("Level " + level->m_name + " was not saved: its file could not be read");
            continue;
        }
        // Each level document is built with its own scene as the current one; the real current
        // scene is put back after the loop.
        engine.m_current_scene = scene;
        level_documents.emplace_back(level.get(), level_document(*scene));
    }
    engine.m_current_scene = current;

    // Starts from the session's existing document, so members not set below survive the save.
    // Anything but an object is replaced by an empty object, since the members are set by key.
    Json::Value document =
        session->m_document.isObject() ? session->m_document : Json::Value(Json::objectValue);
    document["Levels"] = write_session_levels(names);
    document["Current Level"] = Json::Value(engine.get_current_level_name());
    document["Graphics"] = write_session_graphics(engine.m_graphics);
    document["Physics"] =
        write_pointer_document_with([&](Json::Value& root) { write_tagged(engine.m_physics, root); });
    document["Properties"] = write_pointer_document_with(
        [&](Json::Value& root) { write_tagged(engine.m_session_properties, root); });
    write_resource_flags(engine.m_resources, json_member_to_write(document, "Resources"));

    // The session document goes last, after the levels it names.
    for (auto& [level, level_json] : level_documents)
        save_json_resource(*level, level_json);
    save_json_resource(*session, document);
}

// ---- Loading --------------------------------------------------------------------------------

void load_session(EngineState& engine)
{
    ResourceHandler<SessionDataResource> session = std::move(engine.m_pending_session);
    // A moved-from handle need not be empty, so it is cleared explicitly; a second call with
    // nothing pending then ends at the warning.
    engine.m_pending_session.clear();
    if (!session)
    {
        report_warning("No session to load");
        return;
    }
    engine.m_current_session = session;
    if (!session->is_loaded())
        session->load();
    // The record is read from a copy: applying it may unload documents, never this one.
    const Json::Value document = session->m_document;
    const Json::Value& record = json_member(document, "Resources");
    // Resources the new session does not flag are let go before the flagged ones load. The loading
    // screen hooks are optional and enclose only the loading.
    unload_unflagged(engine.m_resources, record, session.get());
    if (loading_screen_hooks().m_begin)
        loading_screen_hooks().m_begin();
    load_flagged_with_screen(engine.m_resources, record, engine.m_show_splash);
    if (loading_screen_hooks().m_end)
        loading_screen_hooks().m_end();
    // Only the first load gets the splash, unless the flag is set again.
    engine.m_show_splash = false;

    const std::string origin = "session " + session->m_name;
    read_session_graphics(engine.m_graphics, json_member(document, "Graphics"));
    // Physics is read into a copy and stored only on success, so a failed read cannot leave
    // half-read values in the engine. The session properties below follow the same pattern.
    Physics physics = engine.m_physics;
    if (read_pointer_document_with(json_member(document, "Physics"), origin,
                                   [&](const Json::Value& root) { read_tagged(physics, root); }))
        engine.m_physics = physics;
    SessionProperties properties = engine.m_session_properties;
    if (read_pointer_document_with(json_member(document, "Properties"), origin,
                                   [&](const Json::Value& root) { read_tagged(properties, root); }))
        engine.m_session_properties = properties;
    const std::vector<std::string> names = read_session_levels(json_member(document, "Levels"));
    const Json::Value& current_json = json_member(document, "Current Level");
    const std::string current_name = current_json.isString() ? current_json.asString() : std::string();

    delete_all_scenes(engine);
    for (const std::string& name : names)
    {
        ResourceHandler<Level> level = engine.m_resources.get<Level>(name);
        if (!level)
        {
            report_error("Scene loading null level");
            report_warning("The session lists the level " + name + ", which has no resource");
            continue;
        }
        // Without this test a repeated name would get a second scene for the same level.
        if (engine.find_scene(level) != nullptr)
            continue; // listed twice
        Scene* scene = make_scene_ready();
        // The new scene is current while its level is read and its objects attach.
        engine.m_current_scene = scene;
        if (load_level_into(engine.m_resources, *level, *scene))
            enter_read_objects(*scene);
        else
        {
            // The empty scene still goes into the map, which keeps the level in the session; the
            // mark is what stops save_session from writing that emptiness over the file.
            engine.m_unread_scenes.insert(scene);
            report_warning("Level " + name + " could not be read; its scene is empty and will not be saved");
        }
        engine.m_level_scenes.emplace(level, scene);
    }
    // Null now means that no level has been chosen, which the two fallbacks below test for.
    engine.m_current_scene = nullptr;

    // The current level: the named one, else the first cached one, else a scratch scene.
    if (!current_name.empty())
    {
        ResourceHandler<Level> level = engine.m_resources.get<Level>(current_name);
        // If "Current Level" names C while the session holds A and B, no scene is found, a warning
        // is given and the next block opens the map's first entry. That need not be the first name
        // in "Levels".
        if (Scene* scene = engine.find_scene(level))
        {
            engine.m_current_level = level;
            engine.m_current_scene = scene;
        }
        else if (!engine.m_level_scenes.empty())
            report_warning("Current Level " + current_name + " is not a level of the session, opening " +
                           engine.m_level_scenes.begin()->first->m_name);
    }
    if (engine.m_current_scene == nullptr && !engine.m_level_scenes.empty())
    {
        engine.m_current_level = engine.m_level_scenes.begin()->first;
        engine.m_current_scene = engine.m_level_scenes.begin()->second;
    }
    if (engine.m_current_scene == nullptr)
        fall_back_to_scratch(engine, "Session " + session->m_name + " has no level");
    // A playing music switches to the new session's music.
    GameLink* const game = game_link();
    // Music that is not playing is not started here; m_simple chooses between the plain sound and
    // the event.
    if (game != nullptr && game->music().is_playing())
    {
        MusicPlayer& music = game->music();
        if (engine.m_session_properties.m_simple)
            music.play_sound(engine.m_session_properties.m_music_simple);
        else
            music.play_event(engine.m_session_properties.m_music_complex);
    }
}

// ---- Levels ---------------------------------------------------------------------------------

void queue_level_change(EngineState& engine, const ResourceHandler<Level>& level)
{
    // Only records the request. The hook runs with the state already changed; an empty level then
    // sets it back to running and leaves m_next_level as it was.
    engine.m_run_state = run_state_change_level;
    if (void (*queued)() = core_hooks().level_change_queued)
        queued();
    if (!level)
    {
        report_warning("trying to load a level that doesn't exist ");
        engine.m_run_state = run_state_running;
        return;
    }
    engine.m_next_level = level;
}

void unload_level_scene(EngineState& engine, const ResourceHandler<Level>& level)
{
    Scene* scene = engine.find_scene(level);
    if (scene == nullptr)
        return;
    if (scene == engine.m_current_scene)
    {
        report_error("Removing current level");
        return;
    }
    // erase returns the next entry, which keeps the walk valid. The map and the unread set let go
    // of the pointer before the delete; a mark left behind could match a later scene allocated at
    // the same address.
    for (auto entry = engine.m_level_scenes.begin(); entry != engine.m_level_scenes.end();)
        entry = entry->second == scene ? engine.m_level_scenes.erase(entry) : std::next(entry);
    engine.m_unread_scenes.erase(scene);
    release_scene(scene);
}

// ---- "zelk.config" --------------------------------------------------------------------------

bool write_zelk_config(const std::string& session_name, const std::string& path)
{
    return write_file(path, session_name);
}

std::optional<std::string> read_zelk_config(const std::string& path)
{
    // Only a file that cannot be opened gives nullopt; an empty file gives an empty string. Binary
    // mode keeps the carriage return on every platform, so a first line of "hub\r\n" is read as
    // "hub\r" and trimmed to "hub".
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string line;
    std::getline(file, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
