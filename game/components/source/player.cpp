#include "game/components/player.h"

#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/ray.h"
#include "engine/platform/window.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"

namespace
{
// Damage of the hazard groups; any other group does not hurt.
int hazard_damage(int group)
{
    switch (static_cast<CollisionGroup>(group))
    {
    case CollisionGroup::hazard_low:
        return 1;
    case CollisionGroup::hazard_mid:
        return 2;
    case CollisionGroup::hazard_high:
        return 3;
    case CollisionGroup::hazard_huge:
        return 5;
    case CollisionGroup::hazard_kill:
        return 999999999;
    default:
        return 0;
    }
}

bool pressed(ControllerButton button)
{
    return pad_state(button, PressType::triggered);
}

bool released(ControllerButton button)
{
    return pad_state(button, PressType::released);
}

// (x, z) of the object's world Z axis: the facing the vine and the bow shoot along.
glm::vec2 facing_of(Object& object)
{
    const glm::vec3 forward = object.get_world_z_axis();
    return {forward.x, forward.z};
}

// An ability's state step, when it has one.
template <class Ability>
void run_state(Ability& ability, float dt)
{
    if (const typename Ability::State step = ability.m_state)
        (ability.*step)(dt);
}

constexpr float ground_probe_length = 100.0f;

Rigidbody* body_of(const Player& player)
{
    if (Rigidbody* body = player.dependency<Rigidbody>())
        return body;
    return player.m_owner != nullptr ? player.m_owner->get_component<Rigidbody>() : nullptr;
}
} // namespace

// ---- Hooks ----------------------------------------------------------------------------------

void Player::start()
{
    m_can_dash = true;
    m_life.m_hp = game_record().m_life;
    m_default_state = &Player::state_normal;
}

void Player::end()
{
    Game& game = game_record();
    // A player who died carries a full life into the next level start.
    game.m_life = m_life.m_hp > 0 ? m_life.m_hp : game.m_max_life;
}

void Player::enter_scene()
{
    m_owner->m_scene->m_player = this;
    m_movement.start(m_owner);
    m_vine.start(m_owner);
    m_sword.m_walk = &m_movement;
    m_sword.start(m_owner);
    m_bow.start(m_owner);
    m_marker.m_owner = m_owner;
    m_marker.m_collider = m_owner->get_component<Collider>();
    m_marker.m_state = nullptr;
    m_marker.m_count = 0;
    m_life.init(
        m_owner, [] { game_record().restore_checkpoint(); }, game_record().m_life);
    m_potion.m_owner = m_owner;
    m_potion.m_player = this;
    m_base_max_speed = m_movement.m_max_speed;
    m_default_state = m_state = &Player::state_normal;
}

void Player::leave_scene()
{
    // Every emitter the abilities made in this scene dies out after its particles' life time.
    // Each entry into a scene makes them anew, so the dash's (when it left mid-dash), the
    // swing's and the vine's go as well, or a scene left and entered again would fill up.
    release_emitter(*m_owner, m_movement.m_walk_emitter, m_movement.m_movement_particles);
    release_emitter(*m_owner, m_movement.m_dash_emitter, m_movement.m_dash_part);
    release_emitter(*m_owner, m_bow.m_shot_emitter, m_bow.m_turret_part);
    release_emitter(*m_owner, m_sword.m_swing_emitter, m_sword.m_swing_particles);
    release_emitter(*m_owner, m_vine.m_emitter, m_vine.m_vine_particles);
    Scene* scene = m_owner->m_scene;
    if (scene->m_player != nullptr && scene->m_player->m_owner == m_owner)
        scene->m_player = nullptr;
}

// ---- The frame ------------------------------------------------------------------------------

void Player::update(float dt)
{
    if (m_state != nullptr)
        (this->*m_state)(dt);
    m_movement.update(dt);
    run_state(m_sword, dt);
    m_bow.m_shot_timer += dt;
    // The bow's draw holds the player still; when the draw ends (the shot leaves) the player gets
    // its default state back.
    const bool drawing = m_bow.m_state == &Bow::drawing;
    run_state(m_bow, dt);
    if (drawing && m_bow.m_state != &Bow::drawing)
        m_state = m_default_state;
    run_state(m_vine, dt);
    m_a_taken_by_contact = false;
    if (m_marker.m_state != nullptr)
        m_marker.m_state(m_marker, dt);
    m_life.update(dt);
}

float Player::get_walk_speed() const
{
    const Scene* scene = m_owner != nullptr ? m_owner->m_scene : nullptr;
    return scene != nullptr ? scene->m_push_pool.speed(m_movement.m_walk_push) : 0.0f;
}

void Player::set_walk_rate(float rate)
{
    m_movement.m_dec = rate;
    if (m_owner != nullptr && m_owner->m_scene != nullptr)
        m_owner->m_scene->m_push_pool.set_rate(m_movement.m_walk_push, rate);
}

void Player::end_vine()
{
    if (m_vine.m_hitbox != nullptr)
    {
        m_vine.m_hitbox->destroy();
        m_vine.m_hitbox = nullptr;
        release_emitter(*m_owner, m_vine.m_emitter, m_vine.m_vine_particles);
    }
    m_state = m_default_state;
}

// ---- Input states ---------------------------------------------------------------------------

void Player::state_normal(float)
{
    handle_walk();
    handle_dash();
    handle_attack();
    handle_vine();
    handle_bow();
    handle_potion();
}

void Player::state_no_dash(float)
{
    handle_walk();
    handle_attack();
    handle_vine();
    handle_bow();
    handle_potion();
}

void Player::state_vine(float)
{
    handle_vine();
    if (m_vine.m_state == &Vine::travelling)
    {
        handle_attack();
        handle_bow();
    }
    // An attack out of the vine's travel lets the vine go.
    if (sword_busy())
    {
        m_vine.release();
        m_state = m_default_state;
    }
}

void Player::state_attacking(float)
{
    handle_attack();
    if (!sword_busy())
        handle_dash();
    // A dash out of the attack keeps its own state: the player takes no input while it runs.
    if (!m_sword.m_attacking && m_state == &Player::state_attacking)
        m_state = m_default_state;
}

bool Player::sword_busy() const
{
    return m_sword.m_state == &Sword::attacking || m_sword.m_state == &Sword::recovering;
}

void Player::state_dashing(float)
{
    if (m_movement.m_state != &Movement::dashing)
        m_state = m_default_state;
}

void Player::state_frozen(float)
{
    m_movement.walk({0.0f, 0.0f});
}

void Player::state_knocked_back(float dt)
{
    if (m_knocked)
    {
        if (Rigidbody* body = body_of(*this))
            body->m_velocity = m_knock_speed * m_knock_direction;
    }
    else
    {
        m_knock_timer += dt;
    }
    if (m_knock_timer > m_knockback_time)
    {
        m_knock_timer = 0.0f;
        m_state = m_default_state;
    }
}

void Player::state_hurt(float)
{
    if (m_life.m_state != &Life::dying)
        m_state = m_default_state;
}

// ---- Input handlers -------------------------------------------------------------------------

void Player::handle_walk()
{
    m_movement.walk(pad_left_stick());
}

void Player::handle_dash()
{
    if (!m_can_dash)
    {
        // Off a hole the next dash is free at once; over one, only while the ground below is a
        // bridge (a ray that hits nothing keeps the dash locked).
        if (!game_record().m_over_hole)
        {
            m_can_dash = true;
            return;
        }
        // The ray starts inside the player's own collider, which a ray hits from inside: the
        // player is left out so that the ground below is what it finds.
        const Object* self = m_owner;
        Ray ray{m_owner->get_world_position(), {0.0f, -1.0f, 0.0f}, ground_probe_length};
        bool draw = false;
        const RayHit hit = engine_state().m_physics.raycast(
            *m_owner->m_scene, ray, draw, [self](const Object* object) { return object != self; },
            keep_every_shape, false);
        m_can_dash = hit.m_object != nullptr && hit.m_object->m_name == "bridge";
        return;
    }
    if (!pressed(ControllerButton::b))
        return;
    if (m_sword.m_attacking)
        m_sword.cancel();
    m_movement.dash(pad_left_stick());
    m_can_dash = false;
    m_state = &Player::state_dashing;
}

void Player::handle_attack()
{
    if (!pressed(ControllerButton::x))
        return;
    m_movement.walk({0.0f, 0.0f});
    m_sword.attack(pad_left_stick());
    m_state = &Player::state_attacking;
}

void Player::handle_vine()
{
    if (!game_record().m_vine_enabled)
        return;
    if (m_vine.m_state == &Vine::cooldown)
    {
        // The vine was let go already (its travel ended): the input that lets it go (a release
        // when it is held, a press in toggle mode) still ends the vine state, without starting
        // the cooldown again.
        const bool let_go =
            m_vine.m_toggle_input ? pressed(ControllerButton::a) : released(ControllerButton::a);
        if (m_state == &Player::state_vine && let_go)
            m_state = m_default_state;
        return;
    }
    // A press that something the player touches takes (the vendor's sale) is not for the vine.
    const bool press = pressed(ControllerButton::a) && !m_a_taken_by_contact;
    if (m_vine.m_toggle_input)
    {
        if (press && m_state == m_default_state)
            start_vine();
        else if (press && m_state == &Player::state_vine)
            stop_vine();
    }
    else if (press)
    {
        start_vine();
    }
    else if (released(ControllerButton::a))
    {
        stop_vine();
    }
    m_vine.steer(pad_left_stick());
}

void Player::start_vine()
{
    m_movement.walk({0.0f, 0.0f});
    m_vine.shoot(facing_of(*m_owner));
    m_state = &Player::state_vine;
}

void Player::stop_vine()
{
    m_vine.release();
    m_state = m_default_state;
}

void Player::handle_bow()
{
    if (pressed(ControllerButton::y) && m_bow.shoot(facing_of(*m_owner)))
        m_state = &Player::state_frozen;
}

void Player::handle_potion()
{
    Game& game = game_record();
    if (!pressed(ControllerButton::lb) || m_life.m_hp == game.m_max_life || game.m_potions == 0)
        return;
    if (m_potion.m_sound_drink)
        m_potion.m_sound_drink->play(0);
    m_life.m_hp = game.m_max_life;
    --game.m_potions;
}

// ---- Collisions -----------------------------------------------------------------------------

void Player::on_hazard(const OnCollisionStarted& event)
{
    const int damage = hazard_damage(event.m_other_group);
    if (damage == 0 || m_life.m_invencible)
        return;
    const bool killed = m_life.take_damage(damage);
    // Played whether or not the hit was taken (a transition refuses it).
    if (m_hurt_sound)
        m_hurt_channel = m_hurt_sound->play(0);
    m_vine.release();
    if (killed)
        m_state = &Player::state_hurt;
}

void Player::on_knockback_collision(const OnCollisionStarted& event)
{
    if (!m_knocked || event.m_other == nullptr ||
        (event.m_other_shape != nullptr && event.m_other_shape->m_ghost))
        return;
    const Rigidbody* other = event.m_other->get_component<Rigidbody>();
    if (other == nullptr || other->m_dynamic)
        return;
    m_knock_timer = m_knockback_time;
    m_knocked = false;
    if (Rigidbody* body = body_of(*this))
        body->m_gravity = true;
}
