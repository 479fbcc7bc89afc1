/*
 * Answers stateless questions about contacts, scenes and session styles, and files requests for a
 * session load. The load request only writes two engine fields, so the caller keeps running in the
 * present session after it returns.
 */
#include "game/components/world_rules.h"

#include "engine/components/level_generator.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/utils/types.h"
#include "game/components/player.h"

bool is_player_contact(int group)
{
    // Both groups must match, or contacts made during a dash would not count as the player's.
    return group == static_cast<int>(CollisionGroup::player) ||
           group == static_cast<int>(CollisionGroup::player_dashing);
}

Object* player_object_of(const Scene* scene)
{
    return scene != nullptr && scene->m_player != nullptr ? scene->m_player->m_owner : nullptr;
}

bool scene_has_level_generator(const Scene& scene)
{
    // The scan stops at the first generator found. The scene must have an object manager, since it
    // is dereferenced unchecked.
    for (const auto& [id, object] : scene.m_object_manager->objects())
    {
        if (object->get_component<LevelGenerator>() != nullptr)
            return true;
    }
    return false;
}

glm::vec3 season_color(int style)
{
    switch (style)
    {
    case static_cast<int>(Season::spring):
    case static_cast<int>(Season::summer):
        return {0.49f, 0.64f, 0.26f};
    case static_cast<int>(Season::autumn):
        return {0.6f, 0.2f, 0.0f};
    case static_cast<int>(Season::winter):
        return {0.84375f, 0.9453125f, 0.9453125f};
    default:
        return {0.0f, 0.0f, 0.0f};
    }
}

void request_session(EngineState& engine, const ResourceHandler<SessionDataResource>& session)
{
    engine.m_pending_session = session;
    engine.m_run_state = run_state_load_session;
}
