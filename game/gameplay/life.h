// Life and Potion: the hit-point record of every mortal object (the player, enemies, bosses)
// and the player's potion record. Both are values held inside components and saved as nested
// objects of their owner. A Life runs the short timed states that follow a hit (blinking
// invincibility), a death (shake and fade, then the owner's death callback) and a level
// transition (no damage while the screen fades); its owner component drives it once per frame
// with Life::update and decides through the callback what death means.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>

class Model;
class Object;
class Player;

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

    // A per-frame state routine; none (null) while no timed state runs.
    using State = void (*)(Life& life, float dt);

    // Keeps the owner and its Model (may be null), takes over on_death and sets the hit points. The state,
    // its timer and m_invencible keep their values. Owners call it when they enter their scene.
    void init(Object* owner, std::function<void()> on_death, int hit_points);
    // Refused (false, nothing changes) while a state runs or m_invencible is set. Otherwise the
    // hit points go down by amount: above 0 the blinking starts; at 0 or below the dying starts
    // at the owner's world position and the result is true (this hit killed).
    bool take_damage(int amount);
    // Runs the current state, if any, for dt seconds.
    void update(float dt);
    // The transition state replaces whatever runs: no damage for m_invincible_2_time seconds.
    void start_transition();

    // The states. Blink: red and white tint every 0.1 s, invincible until m_invincible_time.
    // Dying: the body shakes within 0.3 units of its death position and fades over m_death_time,
    // then the death callback runs. Transition: only its timer.
    static void blink(Life& life, float dt);
    static void dying(Life& life, float dt);
    static void transition(Life& life, float dt);

    float m_invincible_time = 1.0f;   // seconds of blinking invincibility after a hit that does not kill
    float m_death_time = 1.0f;        // seconds of the dying state before the death callback
    bool m_invencible = false;        // damage is refused while set
    float m_invincible_2_time = 2.0f; // seconds of invincibility during a level or session change

    // Not saved.
    Object* m_owner = nullptr; // not owned
    Model* m_model = nullptr;  // the owner's Model, tinted by the states; may be null
    std::function<void()> m_on_death;
    State m_state = nullptr;
    float m_timer = 0.0f; // seconds in the current state
    int m_hp = 0;         // hit points; no lower clamp, a killing hit may leave them negative
    glm::vec3 m_death_position{0.0f, 0.0f, 0.0f};

private:
    // The diffuse colour of the model's first material, when there is one.
    void tint(const glm::vec4& color);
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

    // Not saved; set by the player when it enters its scene.
    Object* m_owner = nullptr;  // not owned
    Player* m_player = nullptr; // the player that holds this potion
};

SPELL_CLASS(Life)
SPELL_CLASS(Potion)
