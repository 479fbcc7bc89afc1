// Enumerations shared by the engine, the game and the editor.
// The enum table generator reads this header token by token: keep a blank on each side of
// "=" and "<<", and never glue a comment to an enumerator.
#pragma once

#include "engine/reflection/type_name.h"

// How an input query reads a key or a gamepad button in this frame.
enum class PressType
{
    down,
    up,
    triggered,
    released,
    held
};

// Gamepad buttons, in the order the gamepad reports them.
enum class ControllerButton
{
    a,
    b,
    x,
    y,
    lb,
    rb,
    back,
    start,
    lt,
    rt,
    up,
    right,
    down,
    left
};

// Keyboard keys; each value is the key's GLFW key code.
enum class Key
{
    num_0 = 48,
    num_1,
    num_2,
    num_3,
    num_4,
    num_5,
    num_6,
    num_7,
    num_8,
    num_9,
    a = 65,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    f1 = 290,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    f13,
    f14,
    f15,
    f16,
    f17,
    f18,
    f19,
    f20,
    f21,
    f22,
    f23,
    f24,
    f25,
    space = 32,
    escape = 256,
    enter,
    tab,
    left_shift = 340,
    left_ctrl,
    left_alt,
    right_shift = 344,
    right_ctrl,
    right_alt,
    del = 261
};

// Collision groups of colliders; the collision table says which pairs of groups collide.
enum class CollisionGroup
{
    basic,
    _derived_from_parent,
    player,
    sword_attack,
    arrow_attack,
    hazard_low,
    hazard_mid,
    hazard_high,
    hazard_huge,
    hazard_kill,
    drop,
    player_dashing,
    player_fall,
    enemy,
    enemy_wall,
    bush,
    platform
};

// The kind of a light component.
enum class LightType
{
    directional,
    point,
    spot
};

// The renderer's shader programs, in the order of their slots in its program table.
enum class ShaderId
{
    model,
    deferred,
    model_picking,
    model_shadow,
    particle_compute_start,
    particle_compute_emit,
    particle_compute_update,
    quad,
    particle_draw,
    render,
    sky_box,
    blend_color,
    ssao,
    ssao_blur,
    hud_sprite,
    hud_font,
    water,
    bloom,
    blur,
    bloom_final,
    sprite
};

// The colour of a token coin.
enum class TokenType
{
    red,
    blue,
    yellow
};

// What a drop gives the player.
enum class DropType
{
    playerAmmo,
    potion,
    health,
    collectible,
    vine,
    thorn
};

// The device the player plays with.
enum class ControllerType
{
    keyboard,
    mouse,
    controller
};

// The player's abilities.
enum class Ability
{
    none,
    mushroom,
    vine,
    thorn,
    root,
    wallnut
};

// The two sticks of a gamepad.
enum class ControllerStick
{
    left,
    right
};

// Mouse buttons, in GLFW's order.
enum class MouseButton
{
    left,
    right,
    middle
};

// How a ray cast reports what it hits.
enum class RayCastType
{
    single,
    multiple,
    mouse
};

// Which moments of a collision an event reacts to.
enum class CollisionTime
{
    all,
    started,
    persisted,
    ended
};

// Whether a ray cast starts or ends at a point in space or at an object.
enum class CastActor
{
    space_point,
    obj
};

// How a ray cast's target is given: by a direction or by an end point.
enum class RayType
{
    use_dir,
    use_end
};

// The ways a behaviour-tree variable can be changed.
enum class VarOptions
{
    add,
    substract,
    set
};

// The categories of the behaviour-tree node catalogue.
enum class NodeCategory
{
    core,
    composite,
    conditional,
    decorator,
    task,
    transform,
    physics_node,
    audio,
    player,
    conversor,
    check,
    enemy
};

// The visual style of a session.
enum class Season
{
    spring,
    autumn,
    winter,
    summer
};

// The enums' type names ("enum Ability"), which saved behaviour trees hold.
SPELL_ENUM(PressType)
SPELL_ENUM(ControllerButton)
SPELL_ENUM(Key)
SPELL_ENUM(CollisionGroup)
SPELL_ENUM(LightType)
SPELL_ENUM(TokenType)
SPELL_ENUM(DropType)
SPELL_ENUM(ControllerType)
SPELL_ENUM(Ability)
SPELL_ENUM(ControllerStick)
SPELL_ENUM(MouseButton)
SPELL_ENUM(RayCastType)
SPELL_ENUM(CollisionTime)
SPELL_ENUM(CastActor)
SPELL_ENUM(RayType)
SPELL_ENUM(VarOptions)
SPELL_ENUM(NodeCategory)
