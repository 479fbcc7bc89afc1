// Knockback components: throw away whatever touches their object, by one rule per collision
// group (Knockback), or throw the player far and flat until it lands (MaxionLongKnockback).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/core/push_pool.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>

#include <vector>

class Player;

class Knockback : public Component
{
public:
    // The constant direction of every rule that uses one is brought to unit length.
    void enter_scene() override;

    // One rule: how an object whose collider is of group m_collision_type is thrown. Saved as a
    // nested value; a new rule has every field zero.
    class KnockData : public Serializable
    {
    public:
        void to_json(Json::Value& value) const override;
        void from_json(const Json::Value& value) override;
        std::string type_name() const override;
        // The inspector: a tree node titled label with "Force", "Force on Y", "Collision Group",
        // "Use Forward Direction", "Use Constant Direction" and, while that is ticked, "Constant
        // Directoin". Edits apply at once; it reports no change.
        bool show_in_editor(const char* label);

        float m_force = 0.0f; // horizontal speed given to the thrown object, units per second
        float m_dir_y = 0.0f; // vertical speed given to a thrown non-player object, units per second
        CollisionGroup m_collision_type = CollisionGroup::basic;
        bool m_absolute_knock = false;           // throw along m_direction; wins over m_forward_dir
        bool m_forward_dir = false;              // throw along the owner's forward axis
        glm::vec3 m_direction{0.0f, 0.0f, 0.0f}; // the constant direction
    };

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ std::vector<KnockData> m_items_to_knock; // the first rule of a group applies

    // Not saved.
    Player* m_player = nullptr; // the last thrown object's Player; null when it had none
    PushHandle m_push;          // empty: the throw's push is let go at once

    COMPONENT
};
SPELL_CLASS(Knockback)
SPELL_CLASS(Knockback::KnockData)

class MaxionLongKnockback : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ float m_knock_speed = 0.0f; // speed of the long throw, units per second

    COMPONENT
};
SPELL_CLASS(MaxionLongKnockback)
