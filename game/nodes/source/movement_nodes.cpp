/*
 * These nodes turn, move, scale and blink their owner, or choose where it should go. Facing is
 * taken from the owner's world z axis, and the gradual turns share one pair of helpers:
 * limited_turn gives the angle, turned_facing applies it. Timed nodes keep a timer between updates
 * and reset it when a run or leg ends. Nodes that drive a Rigidbody write its velocity and fail
 * without one. The roaming nodes do not move anything: they write a target position for another
 * node to follow.
 */
#include "game/nodes/movement_nodes.h"

#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "game/components/sign_logic.h"
#include "game/nodes/source/world_queries.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Degrees to radians with the constant the rotation angles were tuned with.
constexpr float degrees_to_radians = 3.1415927f / 180.0f;

// Applies the rotation of the Euler angles (pitch, yaw, roll in radians) before the owner's own.
void rotate_by_euler(Object& owner, const glm::vec3& angles)
{
    owner.rotate(glm::quat(angles));
}

// The turn of a facing f towards a horizontal direction n, limited to max_turn radians per
// second, scaled by how far apart they are (sqrt(1 - cos)); positive turns towards +x of f.
// c is the cosine, already clamped by the caller.
float limited_turn(const glm::vec3& f, const glm::vec3& n, float c, float max_turn)
{
    // At right angles c is 0 and the root is 1, so max_turn 2 with a step of 0.02 s turns 0.04
    // radians. The turn shrinks to 0 as the directions meet. A c above 1 would put a negative
    // number under the root and give NaN.
    float turn = std::sqrt(1.0f - c) * delta_time * max_turn;
    // This is the vertical part of the cross product: f = (0, 0, 1) and n = (1, 0, 0) give 1, a
    // positive turn. For an exactly opposite n it is 0 and the turn stays positive, so the owner
    // still starts to come round.
    if (f.z * n.x - f.x * n.z < 0.0f)
        turn = -turn;
    return turn;
}

// The horizontal facing f turned by the angle: (f.z sin + f.x cos, f.z cos - f.x sin).
glm::vec2 turned_facing(const glm::vec3& f, float turn)
{
    const float co = std::cos(turn);
    const float s = std::sin(turn);
    // The second component is the new z, not y. A quarter turn of (0, 0, 1) gives x = 1 and z = 0.
    return {f.z * s + f.x * co, f.z * co - f.x * s};
}

// A random point around origin within area: an angle in [0, 359] used as radians (the roaming
// pattern the enemies were tuned with), and a distance between 0 and area.
glm::vec3 random_point_around(const glm::vec3& origin, float area)
{
    const float a = random_unit() * 359.0f;
    const float lo = std::min(area, 0.0f);
    const float hi = std::max(area, 0.0f);
    // Ordering the bounds lets a negative area work: -5 draws from -5 to 0. The distance is drawn
    // evenly, so points lie denser near the origin.
    const float r = random_unit() * (hi - lo) + lo;
    return origin + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
}

// Rejects the shapes of bushes, which hide nothing from an enemy's sight.
RayShapeFilter sight_shapes()
{
    return shapes_not_in({static_cast<int>(CollisionGroup::bush)});
}

// The result points into the model's own list, so a write through it recolours the model.
// BlinkNode fetches it again on each update and does not keep it.
Material* first_material(Object* owner)
{
    Model* model = owner != nullptr ? owner->get_component<Model>() : nullptr;
    if (model == nullptr || model->m_materials.empty())
        return nullptr;
    return &model->m_materials.front();
}

Color to_color(const glm::vec4& v)
{
    return Color{v.r, v.g, v.b, v.a};
}
} // namespace

// ---- Turning --------------------------------------------------------------------------------------

int RotateNode::update()
{
    // The speed is in radians per update. Each chosen axis is a separate rotation, and a later
    // axis is read after the earlier ones have already turned the owner.
    const float speed = m_rotate_speed.get();
    if (m_up.get())
        rotate_by_euler(*m_owner, m_owner->get_world_y_axis() * speed);
    if (m_front.get())
        rotate_by_euler(*m_owner, m_owner->get_world_z_axis() * speed);
    if (m_right.get())
        rotate_by_euler(*m_owner, m_owner->get_world_x_axis() * speed);
    return node_success;
}

void RotateForATimeNode::on_enter()
{
    // The axis is taken once, on entry, so it stays fixed while the owner turns. Up wins over
    // front and front over right; with none chosen, m_vector keeps the value it had.
    if (m_up.get())
        m_vector.get() = m_owner->get_world_y_axis();
    else if (m_front.get())
        m_vector.get() = m_owner->get_world_z_axis();
    else if (m_right.get())
        m_vector.get() = m_owner->get_world_x_axis();
}

int RotateForATimeNode::update()
{
    const float angle = m_rotate_angle.get() * degrees_to_radians;
    // Children are ticked on each update, the finishing one included, and their results are
    // ignored.
    for (NodePtr& child : m_children)
        child->tick();
    const float time = m_rotate_time.get();
    if (time > m_timer)
    {
        // Each update adds its share of the angle: 90 degrees over 2 s with steps of 0.02 s is
        // about 0.0157 radians a time, for 100 updates. The test above also keeps a time of zero
        // away from this division.
        rotate_by_euler(*m_owner, m_vector.get() * angle * delta_time / time);
        m_timer += delta_time;
        return node_running;
    }
    m_timer = 0.0f;
    return node_success;
}

int LookAtNode::update()
{
    // The player is looked up on every update: the node follows whichever player the scene has
    // and never keeps one that is gone.
    if (m_target_object != nullptr)
        m_target_object = player_object();
    if (m_looking_at_player.get() && !m_look_pos.m_linked && !m_look_vec.m_linked)
        m_target_object = player_object();

    const glm::vec3 p = m_owner->get_world_position();
    // The first source present wins: the player, then a linked position, then a linked direction.
    // With none of them there is nothing to look at and the node fails.
    glm::vec3 d;
    if (m_target_object != nullptr)
        d = m_target_object->get_world_position() - p;
    else if (m_look_pos.m_linked)
        d = m_look_pos.get() - p;
    else if (m_look_vec.m_linked)
        d = m_look_vec.get();
    else
        return node_failure;

    if (!m_look_y.get())
        d.y = 0.0f;
    if (m_look_opposite.get())
        d = -d;
    // This test must follow the flattening, since a target straight overhead has no horizontal
    // part left. Such a short direction keeps the present facing and avoids a look-at point equal
    // to the owner's position.
    if (std::abs(d.x) < 0.02f && std::abs(d.y) < 0.02f && std::abs(d.z) < 0.02f)
        d = m_owner->get_world_z_axis();
    d = normalize_or_zero(d);
    m_owner->look_at_local(p + d, glm::vec3(0.0f, 1.0f, 0.0f));
    return node_success;
}

int LookAtPlayerNode::update()
{
    Object* player = player_object();
    if (player == nullptr)
        return node_failure;
    const glm::vec3 p = m_owner->get_world_position();
    const glm::vec3 f = m_owner->get_world_z_axis();
    glm::vec3 d = normalize_or_zero(player->get_world_position() - p);
    if (d == glm::vec3(0.0f))
        return node_success; // standing on the player: no direction to turn to
    if (m_look_opposite.get())
        d = -d;
    // The lower bound of 0 makes a player behind the owner count as one at right angles, so the
    // turn rate does not rise further. MoveRigidbodyNode clamps at -1 and turns faster there.
    const float c = std::clamp(glm::dot(d, f), 0.0f, 1.0f);
    const glm::vec2 facing = turned_facing(f, limited_turn(f, d, c, m_max_turn.get()));
    // The point has the owner's own height, so the owner turns without tilting up or down.
    m_owner->turn_towards(glm::vec3(p.x + facing.x, p.y, p.z + facing.y));
    return node_success;
}

// ---- Position and scale --------------------------------------------------------------------------

int FloatNode::update()
{
    const float time = m_float_time.get();
    // A time of zero or less never passes this test, so the owner stays still and the division
    // below is not reached.
    if (!(time > m_timer))
        return node_running;
    for (NodePtr& child : m_children)
        child->tick();
    m_timer += delta_time;
    // One leg covers m_vec3_up in total: (0, 2, 0) over 4 s with steps of 0.02 s moves 0.01 per
    // update. A full leg up is followed by one down, and the node stays running throughout.
    const glm::vec3 step = delta_time * m_vec3_up.get() / time;
    if (m_going_up)
    {
        m_owner->m_position += step;
        m_owner->invalidate_transform();
        if (m_timer < time)
            return node_running;
        m_going_up = false;
        m_going_down = true;
    }
    else if (m_going_down)
    {
        m_owner->m_position -= step;
        m_owner->invalidate_transform();
        if (m_timer < time)
            return node_running;
        m_going_up = true;
        m_going_down = false;
    }
    else
    {
        return node_running;
    }
    m_timer = 0.0f;
    return node_running;
}

void LerpNode::on_enter()
{
    m_start_scale = m_owner->get_world_scale();
    if (m_init_scale.m_linked)
        m_init_scale.get() = m_start_scale;
    m_start_position = m_owner->get_world_position();
    // The rise is half the final scale, which keeps the bottom of a centred shape of unit height
    // at the starting height: scale 4 from y = 1 ends at y = 3, with the bottom at 1.
    m_final_y = m_final_scale.get() * 0.5f + m_start_position.y;
}

int LerpNode::update()
{
    m_timer += delta_time;
    const float time = m_lerp_time.get();
    // A time of zero or less finishes here on the first update, before t is computed.
    if (time <= m_timer)
    {
        m_lerp_finished.get() = true;
        m_timer = 0.0f;
        return node_success;
    }
    const float t = m_timer / time;
    const float final_scale = m_final_scale.get();
    m_owner->invalidate_transform();
    m_owner->m_transform_changed = true;
    // Scale and height share t, so they grow together. After 0.5 s of 2 s t is 0.25, and a scale
    // going from 1 to 5 stands at 2.
    m_owner->m_scale = m_start_scale + (glm::vec3(final_scale) - m_start_scale) * t;
    m_owner->m_position = glm::vec3(
        m_start_position.x, m_start_position.y + (m_final_y - m_start_position.y) * t, m_start_position.z);
    m_owner->invalidate_transform();
    return node_running;
}

void SetScaleNode::on_enter()
{
    // The scale is written straight into the field, so the node itself has to mark the transform
    // as changed and invalidate it.
    m_owner->m_scale = m_scale.get();
    m_owner->m_transform_changed = true;
    m_owner->invalidate_transform();
}

// ---- The body ------------------------------------------------------------------------------------

void MoveRigidbodyNode::on_enter()
{
    // The direction is fixed on entry. A target that moves later has no effect until the node is
    // entered again.
    m_direction = m_target_pos.get() - m_owner->get_world_position();
    m_direction.y = 0.0f;
}

int MoveRigidbodyNode::update()
{
    Rigidbody* body = m_owner->get_component<Rigidbody>();
    if (body == nullptr)
        return node_failure;
    const glm::vec3 f = m_owner->get_world_z_axis();
    // A target straight above or below gives no direction: keep the current facing.
    glm::vec3 n = normalize_or_zero(m_direction);
    if (n == glm::vec3(0.0f))
        n = f;
    // Rounding can push the dot product of two unit vectors just past 1, which limited_turn cannot
    // take.
    const float c = std::clamp(glm::dot(n, f), -1.0f, 1.0f);
    const glm::vec2 facing = turned_facing(f, limited_turn(f, n, c, m_max_turn.get()));
    // A tilted facing has a horizontal part shorter than 1, and this restores full speed: for f =
    // (0, 0.6, 0.8) with no turn, k is 1.25. A facing straight up gives k = 0 and no horizontal
    // motion.
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    const float k = length > 0.0f ? 1.0f / length : 0.0f;
    m_forward.get() = glm::vec3(facing.x * k, 0.0f, facing.y * k);
    const float speed = m_speed.get();
    // The vertical velocity is kept, so falling goes on while the node steers. The owner is not
    // turned here; the new facing is only handed on through m_forward.
    body->m_velocity = glm::vec3(facing.x * k * speed, body->m_velocity.y, facing.y * k * speed);
    return node_success;
}

int DashNode::update()
{
    Rigidbody* body = m_owner->get_component<Rigidbody>();
    if (body == nullptr)
        return node_failure;
    const float s = m_speed.get();
    const glm::vec3 f = m_owner->get_world_z_axis();
    // The horizontal velocity is replaced, while the vertical part is added to what the body has,
    // so a dash with a level facing leaves a fall unchanged.
    body->m_velocity = glm::vec3(s * f.x, body->m_velocity.y + s * f.y, s * f.z);
    return node_success;
}

int StopNode::update()
{
    Rigidbody* body = m_owner->get_component<Rigidbody>();
    if (body == nullptr)
        return node_failure;
    body->m_velocity = glm::vec3(0.0f, body->m_velocity.y, 0.0f);
    return node_success;
}

// ---- The model -------------------------------------------------------------------------------------

void BlinkNode::on_attach()
{
    // The colour is read at attach, before update first overwrites it, because the blink has to
    // return to it.
    if (const Material* material = first_material(m_owner))
        m_original_color = to_color(material->m_diffuse_color);
}

int BlinkNode::update()
{
    Material* material = first_material(m_owner);
    if (material == nullptr)
        return node_failure;
    if (m_blink_timer <= 0.0f)
    {
        const float frequency = m_frequency.get();
        // The interval is one over the frequency squared: 2 swaps the colour every 0.25 s and 4
        // every 0.0625 s. Adding to the timer carries any overshoot into the next interval.
        m_blink_timer += 1.0f / (frequency * frequency);
        const Color shown = m_show_blink ? m_blink_color.get() : m_original_color;
        material->m_diffuse_color = glm::vec4(shown.r, shown.g, shown.b, shown.a);
        m_show_blink = !m_show_blink;
    }
    m_blink_timer -= delta_time;
    return node_success;
}

// ---- Roaming -------------------------------------------------------------------------------------

void WonderNode::on_attach()
{
    // The origin must be set before choose_target, which draws its point around it.
    m_origin = m_owner->get_world_position();
    choose_target();
    m_player_object = player_object();
}

void WonderNode::choose_target()
{
    m_target_pos.get() = random_point_around(m_origin, m_area.get());
    const glm::vec3 p = m_owner->get_world_position();
    const glm::vec3 d = m_target_pos.get() - p;
    const float length = glm::length(d);
    // With no distance to the target there is no direction, and the division below would give NaN.
    if (length <= 0.0f)
        return;
    const glm::vec3 n = d / length;
    const Ray ray{p + glm::vec3(0.0f, 0.5f, 0.0f), n, length};
    bool draw = true;
    const RayHit hit =
        engine_state().m_physics.raycast(ray, draw, every_object_but(m_owner), sight_shapes(), false);
    // An obstacle on the way shortens the trip: with the target 8 away and a hit at 3, the new
    // target is 3 away. The ray starts 0.5 above the owner's position.
    if (hit.m_hit)
        m_target_pos.get() = p + n * hit.m_distance;
}

int WonderNode::update()
{
    if (m_player_object != nullptr)
        m_player_object = player_object();
    if (m_player_object == nullptr)
        return node_failure;
    const glm::vec3 p = m_owner->get_world_position();
    const glm::vec3 q = m_player_object->get_world_position();
    const float dist = glm::length(q - p);
    // Each update within range refills the chase to two seconds. The time runs down only while the
    // player is seen, so a visible player who leaves the range is followed for that long.
    if (m_range.get() > dist)
        m_chase_time = 2.0f;

    // The sight line is a unit ray without a length limit; signs and bushes do not block it.
    const Object* owner = m_owner;
    const RayObjectFilter sight_objects = [owner](const Object* candidate)
    { return candidate != owner && candidate->get_component<SignLogic>() == nullptr; };
    const Ray ray{p + glm::vec3(0.0f, 0.5f, 0.0f), normalize_or_zero(q - p), FLT_MAX};
    bool draw = true;
    const RayHit hit = engine_state().m_physics.raycast(ray, draw, sight_objects, sight_shapes(), false);
    if (m_chase_time > 0.0f && hit.m_object != nullptr && hit.m_object->m_name == "player")
    {
        m_chase_time -= delta_time;
        m_target_pos.get() = q;
        return node_running;
    }
    // After the sight is lost, the target stays where the player was last seen. A new roaming
    // point is chosen once the owner is within 3 units of it.
    if (glm::length(p - m_target_pos.get()) < 3.0f)
        choose_target();
    return node_running;
}

void RandomizeDir::on_attach()
{
    // The centre is fixed at attach, so repeated draws do not drift along with the owner.
    m_origin = m_owner->get_world_position();
}

int RandomizeDir::update()
{
    m_target_pos.get() = random_point_around(m_origin, m_area.get());
    return node_success;
}
