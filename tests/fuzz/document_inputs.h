// One input for each document loader: a level file read into a scene, an archetype file made into
// an instance, a session file opened by an engine state. The corpus replay test and the libFuzzer
// entry points (level_fuzz.cpp, archetype_fuzz.cpp, session_fuzz.cpp) call these, so a crash found
// by fuzzing replays under the sanitizers once its input is added to the corpus.
//
// Each input starts from nothing the previous one left: its own resource manager, scene and
// engine state, and each document read installs a fresh pointer table (PointerTableScope).
#pragma once

#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <string_view>

namespace document_inputs
{
// The text as the loaders get it from a file: parsed with the shared reader, null when it is not
// JSON (as a file that fails to load leaves its document).
inline Json::Value parse_input(std::string_view bytes, const std::string& origin)
{
    Json::Value document;
    if (!parse_json(bytes, document, origin))
        document = Json::Value();
    return document;
}

// Installs manager as the engine's for one input.
class ManagerScope
{
public:
    explicit ManagerScope(ResourceManager& manager) : m_previous(set_current_resource_manager(&manager)) {}
    ~ManagerScope() { set_current_resource_manager(m_previous); }

private:
    ResourceManager* m_previous;
};

// The resource of type T named name in folder of resources (inserted as loaded), holding the
// document the bytes parse into, as if read from its file.
template <class T>
T* document_resource(ResourceManager& resources, const std::string& name, const char* folder, FileType type,
                     std::string_view bytes)
{
    T* resource = resources.table<T>().insert(name, folder, type, true).first;
    resource->m_document = parse_input(bytes, name);
    return resource;
}

// A level document read into a scene, entered, saved back into a document and read once more.
inline void level_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    Level* level =
        document_resource<Level>(resources, "fuzz.level", "fuzz-resources/levels/", FileType::level, bytes);
    std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
    if (load_level_into(resources, *level, *scene))
    {
        scene->m_object_manager->attach_all();
        const Json::Value again = level_document(*scene);
        level->m_document = again;
        std::unique_ptr<Scene, ZelkDeleter> second(make_scene_ready());
        load_level_into(resources, *level, *second);
        second->clear();
    }
    scene->clear();
}

// An archetype document instantiated twice into a scene.
inline void archetype_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    document_resource<Archetype>(resources, "fuzz.arch", "fuzz-resources/archetypes/", FileType::arch, bytes);
    std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
    const ResourceHandler<Archetype> handle = resources.get<Archetype>("fuzz.arch");
    instantiate(*scene->m_object_manager, handle);
    instantiate(*scene->m_object_manager, handle);
    scene->clear();
}

// A session document opened by a fresh engine state that holds three small levels ("a.level",
// "b.level", "default.level"), then closed.
inline void session_input(std::string_view bytes)
{
    EngineState engine("fuzz-resources");
    ManagerScope scope(engine.m_resources);
    for (const char* name : {"a.level", "b.level", "default.level"})
    {
        Level* level = engine.m_resources.table<Level>()
                           .insert(name, "fuzz-resources/levels/", FileType::level, true)
                           .first;
        std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
        scene->m_object_manager->create_object()->m_name = name;
        level->m_document = level_document(*scene);
        scene->clear();
    }
    document_resource<SessionDataResource>(engine.m_resources, "fuzz.session_data",
                                           "fuzz-resources/sessions/", FileType::session_data, bytes);
    engine.m_current_scene = make_scene_ready();
    engine.m_pending_session = engine.m_resources.get<SessionDataResource>("fuzz.session_data");
    load_session(engine);
    delete_all_scenes(engine);
    engine.m_current_session.clear();
}
} // namespace document_inputs
