// Life and Potion: the hit-point record of every mortal object (the player, enemies, bosses)
// and the player's potion record. Both are values held inside components and saved as nested
// objects of their owner; what they do each frame (hit states, death, drinking) comes with
// gameplay.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

class Life : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with "Inv. Time", "Death Time", "Invencible" and
    // "Inv. Time In Transition". Edits apply at once; it reports no change, so they record no
    // undo step.
    bool show_in_editor(const char* label);

    float m_invincible_time = 1.0f;   // seconds of blinking invincibility after a hit that does not kill
    float m_death_time = 1.0f;        // seconds of the dying state before the death callback
    bool m_invencible = false;        // damage is refused while set
    float m_invincible_2_time = 2.0f; // seconds of invincibility during a level or session change
};

class Potion : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with the sound picker "Sound Drink"; reports no
    // change.
    bool show_in_editor(const char* label);

    ResourceHandler<Sound> m_sound_drink; // played when a potion is drunk
};

SPELL_CLASS(Life)
SPELL_CLASS(Potion)
