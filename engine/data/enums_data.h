/*
 * Describes enums as data, each by a pair of lists: ENUM_NAMES gives the enumerator names and
 * ENUM_VALUES their numbers. The two are matched by position, so both must have the same length
 * and order. Neither macro is defined here, so both must be in force before the include, and the
 * guard allows one expansion per translation unit.
 */
#pragma once
/* The third name, winter, goes with the third number, 2. session.cpp stores a Season as an int, so
   renumbering would give saved sessions another style. Numbers need not be consecutive: Key goes
   from 57 for num_9 to 65 for a, and ends with del at 261 after right_alt at 346. A name inserted
   in the middle therefore needs its number at the same place. Names may repeat between enums: left
   is 0 in MouseButton but 13 in ControllerButton. */
ENUM_NAMES(Season, spring, autumn, winter, summer)
ENUM_VALUES(Season, 0, 1, 2, 3)

ENUM_NAMES(NodeCategory, core, composite, conditional, decorator, task, transform, physics_node, audio, player, conversor, check, enemy)
ENUM_VALUES(NodeCategory, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)

ENUM_NAMES(VarOptions, add, substract, set)
ENUM_VALUES(VarOptions, 0, 1, 2)

ENUM_NAMES(RayType, use_dir, use_end)
ENUM_VALUES(RayType, 0, 1)

ENUM_NAMES(CastActor, space_point, obj)
ENUM_VALUES(CastActor, 0, 1)

ENUM_NAMES(CollisionTime, all, started, persisted, ended)
ENUM_VALUES(CollisionTime, 0, 1, 2, 3)

ENUM_NAMES(RayCastType, single, multiple, mouse)
ENUM_VALUES(RayCastType, 0, 1, 2)

ENUM_NAMES(MouseButton, left, right, middle)
ENUM_VALUES(MouseButton, 0, 1, 2)

ENUM_NAMES(ControllerStick, left, right)
ENUM_VALUES(ControllerStick, 0, 1)

ENUM_NAMES(Ability, none, mushroom, vine, thorn, root, wallnut)
ENUM_VALUES(Ability, 0, 1, 2, 3, 4, 5)

ENUM_NAMES(ControllerType, keyboard, mouse, controller)
ENUM_VALUES(ControllerType, 0, 1, 2)

ENUM_NAMES(DropType, playerAmmo, potion, health, collectible, vine, thorn)
ENUM_VALUES(DropType, 0, 1, 2, 3, 4, 5)

ENUM_NAMES(TokenType, red, blue, yellow)
ENUM_VALUES(TokenType, 0, 1, 2)

ENUM_NAMES(ShaderId, model, deferred, model_picking, model_shadow, particle_compute_start, particle_compute_emit, particle_compute_update, quad, particle_draw, render, sky_box, blend_color, ssao, ssao_blur, hud_sprite, hud_font, water, bloom, blur, bloom_final, sprite)
ENUM_VALUES(ShaderId, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)

ENUM_NAMES(LightType, directional, point, spot)
ENUM_VALUES(LightType, 0, 1, 2)

ENUM_NAMES(CollisionGroup, basic, _derived_from_parent, player, sword_attack, arrow_attack, hazard_low, hazard_mid, hazard_high, hazard_huge, hazard_kill, drop, player_dashing, player_fall, enemy, enemy_wall, bush, platform)
ENUM_VALUES(CollisionGroup, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)

ENUM_NAMES(Key, num_0, num_1, num_2, num_3, num_4, num_5, num_6, num_7, num_8, num_9, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, space, escape, enter, tab, left_shift, left_ctrl, left_alt, right_shift, right_ctrl, right_alt, del)
ENUM_VALUES(Key, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 32, 256, 257, 258, 340, 341, 342, 344, 345, 346, 261)

ENUM_NAMES(ControllerButton, a, b, x, y, lb, rb, back, start, lt, rt, up, right, down, left)
ENUM_VALUES(ControllerButton, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)

ENUM_NAMES(PressType, down, up, triggered, released, held)
ENUM_VALUES(PressType, 0, 1, 2, 3, 4)

