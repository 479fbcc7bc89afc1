/*
 * Runs level generation for the cached scenes in one blocking call, standing in for the frame
 * loop: each scene is made current, gets its missing menus, and its generator is fed editor update
 * events between flushes until it stops or reaches the limit. The result is welded and flushed,
 * and after the last level the previous scene and level are restored and the session is saved.
 */
#include "engine/level_generation/generate_all.h"

#include "engine/base/report.h"
#include "engine/components/level_generator.h"
#include "engine/core/engine.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/game_link.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"

#include <set>
#include <string>

namespace
{
// The end-of-frame flushes of one scene: queued objects' dispatchers, the scene's dispatcher,
// the objects queued for destruction.
void flush_scene(Scene& scene)
{
    scene.m_object_manager->flush_events();
    scene.m_dispatcher->flush();
    // Last, so that objects which the event handlers above queue for destruction go in the same
    // pass.
    scene.m_object_manager->destroy_pending();
}

template <class T>
Object* first_object_with(const Scene& scene)
{
    for (const auto& [id, object] : scene.m_object_manager->objects())
        if (object->template get_component<T>() != nullptr)
            return object.get();
    return nullptr;
}
} // namespace

void generate_and_weld_all_levels(EngineState& engine)
{
    Scene* const current = engine.m_current_scene;
    const ResourceHandler<Level> current_level = engine.m_current_level;
    // Shared by all levels, so each missing archetype is reported once per run.
    std::set<std::string> missing;
    for (auto& [level, scene] : engine.m_level_scenes)
    {
        // Generation works in the scene it builds, as the frame loop would.
        engine.m_current_scene = scene;
        // Set along with the scene because a RawTextureHandler read outside a level read names its
        // map after the engine's current level.
        engine.m_current_level = level;
        if (GameLink* game = game_link(); game != nullptr && !game->has_menu(*scene))
            for (const char* name : {"pausemenu.arch", "optionsmenufrompause.arch", "volumemenu.arch"})
            {
                const ResourceHandler<Archetype> archetype = engine.m_resources.get<Archetype>(name);
                if (archetype)
                    instantiate(*scene->m_object_manager, archetype);
                else if (missing.insert(name).second)
                    report_warning(std::string("Archetype ") + name +
                                   " not found, the levels get no such menu");
            }
        Object* owner = first_object_with<LevelGenerator>(*scene);
        if (owner == nullptr)
            continue;
        // This reference is used across the flushes below, so the owner must survive its own
        // generation.
        LevelGenerator& generator = *owner->get_component<LevelGenerator>();
        generator.begin_generation();
        generator.m_generating = true;
        const LogicUpdateEditor event{};
        for (int calls = 0; generator.m_generating && calls < max_generation_events; ++calls)
        {
            // Flushed before each event, so a step sees the previous step's changes settled.
            flush_scene(*scene);
            generator.on_logic_update_editor(event);
        }
        if (generator.m_generating)
        {
            report_warning("Level " + level->m_name + " did not finish generating in " +
                           std::to_string(max_generation_events) + " events; welded as it is");
            // Cleared so that the generator does not carry on in later editor frames.
            generator.m_generating = false;
        }
        generator.weld(level->m_name);
        // Settles what welding queued before the session is saved.
        flush_scene(*scene);
    }
    engine.m_current_scene = current;
    engine.m_current_level = current_level;
    if (engine.m_current_session)
        save_session(engine, engine.m_current_session);
}
