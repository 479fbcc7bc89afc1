/*
 * Gathers the component headers and then passes the component classes one by one to
 * REGISTER_COMPONENT. There are more registrations than includes, so one header may supply several
 * classes. The macro is not defined here, so it has to be in force when the list is reached,
 * either from the including source or from one of the headers above. Because of the include guard,
 * a second include in the same translation unit adds nothing, so the list cannot be expanded twice
 * there under two definitions of the macro.
 */
#pragma once
#include "vendor.h"
#include "translation_event.h"
#include "token.h"
#include "timed_objects.h"
#include "special_tiles_effects.h"
#include "spawn_model.h"
#include "slow_down_player.h"
#include "sign_logic.h"
#include "session_changer.h"
#include "send_to_the_hub.h"
#include "send_to_hud.h"
#include "respawn_on_fall.h"
#include "player.h"
#include "open_pause.h"
#include "minion_behavior.h"
#include "menu_editor.h"
#include "level_change.h"
#include "knockback.h"
#include "interest_point.h"
#include "interactive_gameplay.h"
#include "increase_vel_exp.h"
#include "hud_editor.h"
#include "hub_manager.h"
#include "hiding_obstacles.h"
#include "generate_dialogue.h"
#include "generate_bullets_on_destroy.h"
#include "falling_tile.h"
#include "event_block.h"
#include "enemy_spawner.h"
#include "enemy_life.h"
#include "drop.h"
#include "credits.h"
#include "chest_logic.h"
#include "camera_logic.h"
#include "bush_particles.h"
#include "boss_life_bar.h"
#include "arrow.h"
#include "animation_on_collision.h"
#include "animation_cooldown.h"
#include "transform_animator.h"
#include "terrain_editor.h"
#include "sky_box_comp.h"
#include "session_settings.h"
#include "rigidbody.h"
#include "physics_settings.h"
#include "particle_emitter.h"
#include "palette_preservation.h"
#include "model.h"
#include "listener.h"
#include "light.h"
#include "level_generator.h"
#include "level_generation_properties.h"
#include "icon_hierarchy.h"
#include "graphics_settings.h"
#include "game_settings.h"
#include "entity_set_toggler.h"
#include "collider.h"
#include "camera_movement_isometric.h"
#include "camera_movement_free.h"
#include "camera.h"
#include "audio_play_simple.h"
#include "audio_emitter.h"

/* To add a component, include its header above and add one line here. The argument has to be the
   class name exactly as declared, so spellings such as TimedDestoyer, HUD_editor and Falling_Tile
   can change only together with the class. The macro receives nothing else, unlike
   REGISTER_FACTORY_AS in scene.cpp, which is given a separate string; if a text name is made from
   the argument, renaming the class changes that name too. The lines carry no semicolon, so the
   macro's expansion must be complete by itself. */
REGISTER_COMPONENT(Vendor)

REGISTER_COMPONENT(TranslationEvent)

REGISTER_COMPONENT(Token)

REGISTER_COMPONENT(TimedEnlarging)

REGISTER_COMPONENT(CollisionDestroyer)

REGISTER_COMPONENT(TimedDestoyer)

REGISTER_COMPONENT(SpecialTilesEffects)

REGISTER_COMPONENT(SpawnModel)

REGISTER_COMPONENT(SlowDownPlayer)

REGISTER_COMPONENT(SignLogic)

REGISTER_COMPONENT(SessionChanger)

REGISTER_COMPONENT(WelcomeToHub)

REGISTER_COMPONENT(SendToHUB)

REGISTER_COMPONENT(SendToHud)

REGISTER_COMPONENT(RespawnOnFall)

REGISTER_COMPONENT(Player)

REGISTER_COMPONENT(OpenPause)

REGISTER_COMPONENT(MinionBehavior)

REGISTER_COMPONENT(MenuEditor)

REGISTER_COMPONENT(LevelChange)

REGISTER_COMPONENT(MaxionLongKnockback)

REGISTER_COMPONENT(Knockback)

REGISTER_COMPONENT(InterestPoint)

REGISTER_COMPONENT(ActivateArenaWall)

REGISTER_COMPONENT(ActivateBridge)

REGISTER_COMPONENT(ActivateWithGameplay)

REGISTER_COMPONENT(InteractiveArenaGameplay)

REGISTER_COMPONENT(InteractiveButtonGameplay)

REGISTER_COMPONENT(IncreaseVelExp)

REGISTER_COMPONENT(HUD_editor)

REGISTER_COMPONENT(HUBManager)

REGISTER_COMPONENT(PoppingWall)

REGISTER_COMPONENT(ThornLogic)

REGISTER_COMPONENT(GenerateDialogue)

REGISTER_COMPONENT(GenerateBulletsOnDestroy)

REGISTER_COMPONENT(Falling_Tile)

REGISTER_COMPONENT(ActivateEventBlock)

REGISTER_COMPONENT(EventBlock)

REGISTER_COMPONENT(EnemySpawner)

REGISTER_COMPONENT(EnemySeed)

REGISTER_COMPONENT(BossLife)

REGISTER_COMPONENT(EnemyLife)

REGISTER_COMPONENT(Drop)

REGISTER_COMPONENT(RaveltoLogo)

REGISTER_COMPONENT(Credits)

REGISTER_COMPONENT(ChestLogic)

REGISTER_COMPONENT(CameraLogic)

REGISTER_COMPONENT(BushParticles)

REGISTER_COMPONENT(BossLifeBar)

REGISTER_COMPONENT(Arrow)

REGISTER_COMPONENT(AnimationOnCollision)

REGISTER_COMPONENT(AnimationCooldown)

REGISTER_COMPONENT(TransformAnimator)

REGISTER_COMPONENT(TerrainEditor)

REGISTER_COMPONENT(SkyBoxComp)

REGISTER_COMPONENT(SessionSettings)

REGISTER_COMPONENT(Rigidbody)

REGISTER_COMPONENT(PhysicsSettings)

REGISTER_COMPONENT(ParticleEmitter)

REGISTER_COMPONENT(PalettePreservation)

REGISTER_COMPONENT(Model)

REGISTER_COMPONENT(Listener)

REGISTER_COMPONENT(Light)

REGISTER_COMPONENT(LevelGenerator)

REGISTER_COMPONENT(LevelGenerationProperties)

REGISTER_COMPONENT(IconHierarchy)

REGISTER_COMPONENT(GraphicsSettings)

REGISTER_COMPONENT(GameSettings)

REGISTER_COMPONENT(EntitySetToggler)

REGISTER_COMPONENT(Collider)

REGISTER_COMPONENT(CameraMovementIsometric)

REGISTER_COMPONENT(CameraMovementFree)

REGISTER_COMPONENT(Camera)

REGISTER_COMPONENT(AudioPlaySimple)

REGISTER_COMPONENT(AudioEmitter)

