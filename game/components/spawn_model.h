// SpawnModel: an event that creates m_archetype_to_spawn once, when the event ends, at the
// owner (raised by 0.2) or at m_spawn_pos.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "game/gameplay/event_action.h"

#include <glm/vec3.hpp>

class SpawnModel : public Component, public EventAction
{
public:
    // The beginning of the event spawns nothing.
    void begin_event() override {}
    // The first end spawns the archetype; later ends do nothing. An unset archetype warns and
    // spawns nothing (and a later end may try again).
    void end_event() override;

    // Does nothing; it keeps the object in the scene's LogicUpdate dispatch.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ bool m_spawn_at_parent = false;
    /* [property] */ glm::vec3 m_spawn_pos{0.0f, 0.0f, 0.0f};
    /* [property] */ ResourceHandler<Archetype> m_archetype_to_spawn;

    Object* m_spawned = nullptr; // the object made by the end of the event; not owned
    bool m_has_spawned = false;

    COMPONENT
};
SPELL_CLASS(SpawnModel)
