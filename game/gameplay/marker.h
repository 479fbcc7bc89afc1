// Marker: the record of the player's marker-travel ability, saved as a nested object of the
// player: its tuning, the links to the player's object and collider, a state-routine slot and a
// push handle. Nothing installs a routine in the slot, so the ability has data, saving and
// editing but no effect on play; the player runs the slot only when it is set.
#pragma once

#include "engine/core/push_pool.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

class Collider;
class Object;

class Marker : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with "Cooldown", "Travel Speed Max", "Travel Speed
    // Start" and "Travel Acceleration"; reports no change.
    bool show_in_editor(const char* label);

    // A per-frame routine of the ability, run by the player with the scaled time step.
    using State = void (*)(Marker& marker, float dt);

    Object* m_owner = nullptr;           // the player's object; not saved
    Collider* m_collider = nullptr;      // its first Collider; not saved
    State m_state = nullptr;             // not saved; cleared when the player enters its scene
    float m_cooldown = 6.0f;             // seconds before the ability can be used again
    Object* m_marked = nullptr;          // not saved
    float m_timer = 0.0f;                // not saved
    int m_count = 0;                     // not saved; cleared when the player enters its scene
    PushHandle m_push;                   // not saved; no push is made with it
    float m_travel_speed_max = 12.0f;    // target speed of the travel push, units per second
    float m_travel_acceleration = 40.0f; // rate of the travel push, units per second squared
    float m_travel_speed_start = 8.0f;   // starting speed of the travel push, units per second
};

SPELL_CLASS(Marker)
