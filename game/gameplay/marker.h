// Marker: the tuning of the player's marker-travel ability, saved as a nested object of the
// player. No routine drives it yet; its travel behaviour comes with gameplay.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

class Marker : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with "Cooldown", "Travel Speed Max", "Travel Speed
    // Start" and "Travel Acceleration"; reports no change.
    bool show_in_editor(const char* label);

    float m_cooldown = 6.0f;             // seconds before the ability can be used again
    float m_travel_speed_max = 12.0f;    // target speed of the travel push, units per second
    float m_travel_acceleration = 40.0f; // rate of the travel push, units per second squared
    float m_travel_speed_start = 8.0f;   // starting speed of the travel push, units per second
};

SPELL_CLASS(Marker)
