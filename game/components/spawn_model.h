// SpawnModel: an object that an event spawns from an archetype, at its parent or at a position.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

#include <glm/vec3.hpp>

class SpawnModel : public Component
{
public:
    // Does nothing; it keeps the object in the scene's LogicUpdate dispatch.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ bool m_spawn_at_parent = false;
    /* [property] */ glm::vec3 m_spawn_pos{0.0f, 0.0f, 0.0f};
    /* [property] */ ResourceHandler<Archetype> m_archetype_to_spawn;

    COMPONENT
};
SPELL_CLASS(SpawnModel)
