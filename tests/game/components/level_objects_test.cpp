// Level objects: falling tiles, one-shot and repeating animations, leaf bursts and the
// exponential speed-up, and the season colours of generated levels.

#include "game/components/animation_cooldown.h"
#include "game/components/animation_on_collision.h"
#include "game/components/bush_particles.h"
#include "game/components/falling_tile.h"
#include "game/components/increase_vel_exp.h"
#include "game/components/world_rules.h"

#include "engine/components/level_generator.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/session.h"

#include "level_fixtures.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <vector>

namespace
{
// Steps level components by hand: the scene tests build an object, add the component under test,
// hand it contact events and run on_logic_update through update(), without stepping physics or
// rendering. Each update advances time by the global delta_time, which some tests set to 0.25 so
// that sums such as four steps = 1 s are exact and land right on a timer's limit. Several
// components look at their object, its children or the scene's resources the moment they are
// added, so models, animations and textures have to be in place before add_component.
class LevelObjectsTest : public LevelObjectTest
{
protected:
    // A model with count animation entries.
    Model* animated(Object* object, int count)
    {
        Model* model = object->add_component<Model>();
        // Replaces whatever entries the model had with default ones, so a test starts from known
        // animations and indexes 0 to count - 1.
        model->m_animations.assign(static_cast<std::size_t>(count), Animation());
        return model;
    }
};

// Runs frames updates of component.
template <class C>
void update(C* component, int frames = 1)
{
    for (int i = 0; i < frames; ++i)
        component->on_logic_update(LogicUpdate());
}
} // namespace

// The states run 0 (waiting to fall), 1 (falling), 2 (waiting below) and 3 (rising). Both waits
// end only when the timer is past 1 s, so at 0.25 s a step they take five updates, not four.
TEST_F(LevelObjectsTest, AFallingTileSinksWaitsAndRisesBackOnlyForTheWalkingPlayer)
{
    delta_time = 0.25f;
    Object* object = add_object("tile");
    auto* tile = object->add_component<Falling_Tile>();
    Object* player = add_object("player");
    // The dashing player has a collision group of its own, and a contact from it must leave the
    // tile idle.
    tile->on_collision_started(contact<OnCollisionStarted>(player, CollisionGroup::player_dashing));
    EXPECT_FALSE(tile->m_active);

    tile->on_collision_started(contact<OnCollisionStarted>(player, CollisionGroup::player));
    ASSERT_TRUE(tile->m_active);
    update(tile, 4); // 1 s: not yet past m_time_up
    EXPECT_EQ(tile->m_state, 0);
    update(tile);
    EXPECT_EQ(tile->m_state, 1);
    update(tile, 3);
    // A touch while it falls does not start it again.
    tile->on_collision_started(contact<OnCollisionStarted>(player, CollisionGroup::player));
    EXPECT_EQ(tile->m_state, 1);
    // The tile has sunk 3 * 0.125 = 0.375 by now, so a restart would show up here as a start
    // height of -0.375.
    EXPECT_FLOAT_EQ(tile->m_start_height, 0.0f);
    update(tile, 5); // 8 steps of 0.125 reach -1
    EXPECT_EQ(tile->m_state, 2);
    EXPECT_FLOAT_EQ(object->m_position.y, -1.0f);
    update(tile, 5);
    EXPECT_EQ(tile->m_state, 3);
    int frames = 0;
    // The bound of 200 keeps a tile that never comes to rest from hanging the test.
    while (tile->m_active && frames < 200)
    {
        update(tile);
        ++frames;
    }
    EXPECT_FALSE(tile->m_active);
    // The last step may carry the tile slightly past its start height, so only a lower bound is
    // checked.
    EXPECT_GE(object->m_position.y, 0.0f);
    // A step rises 0.05 * 0.25 = 0.0125, so one unit takes 80 steps; rounding in the sum may add
    // or drop one.
    EXPECT_NEAR(frames, 80, 1); // 1 unit at 0.05 units per second
}

TEST_F(LevelObjectsTest, GeneratedLevelsTintFallingTilesWithTheSeason)
{
    // The season belongs to the global engine state, so it is put back at the end of the test.
    const Season saved = engine_state().m_session_properties.m_style;
    engine_state().m_session_properties.m_style = Season::autumn;
    auto make_tile = [this]
    {
        Object* tile = add_object("tile");
        Object* top = add_object("top");
        // The tile takes its tint when Falling_Tile is added and finds the model on a child
        // object, so the child and its materials come first.
        tile->attach_child(top);
        Model* model = top->add_component<Model>();
        model->m_materials.assign(2, Material());
        tile->add_component<Falling_Tile>();
        return model;
    };
    const Model* plain = make_tile();
    EXPECT_EQ(plain->m_materials[0].m_diffuse_color, glm::vec4(1.0f));

    // A LevelGenerator in the scene is what marks the level as generated; the same tile made
    // before it kept its white material.
    add_object("generator")->add_component<LevelGenerator>();
    const Model* tinted = make_tile();
    EXPECT_EQ(tinted->m_materials[0].m_diffuse_color, glm::vec4(0.6f, 0.2f, 0.0f, 1.0f));
    // Only the first material is tinted.
    EXPECT_EQ(tinted->m_materials[1].m_diffuse_color, glm::vec4(1.0f));
    engine_state().m_session_properties.m_style = saved;
}

TEST(SeasonColor, EachSeasonHasItsLeafColour)
{
    struct Case
    {
        int style;
        glm::vec3 color;
    };
    // Seasons 0 and 3 share the same green, and a number outside 0 to 3, on either side, gives
    // black.
    for (const Case& season : {Case{0, {0.49f, 0.64f, 0.26f}}, Case{1, {0.6f, 0.2f, 0.0f}},
                               Case{2, {0.84375f, 0.9453125f, 0.9453125f}}, Case{3, {0.49f, 0.64f, 0.26f}},
                               Case{4, {0.0f, 0.0f, 0.0f}}, Case{-1, {0.0f, 0.0f, 0.0f}}})
        EXPECT_EQ(season_color(season.style), season.color) << season.style;
}

TEST_F(LevelObjectsTest, AnAnimationOnCollisionPlaysOnceForItsGroupsAndStopsBeingATarget)
{
    Object* object = add_object("gate");
    Model* model = animated(object, 3);
    model->m_animations[2].m_time = 5.0f;
    model->m_animations[2].m_loop = true;
    auto* trigger = object->add_component<AnimationOnCollision>();
    trigger->m_collisions_to_check = {CollisionGroup::sword_attack, CollisionGroup::arrow_attack};
    trigger->m_animation_number = 2;
    Object* hitter = add_object("hitter");

    trigger->on_collision_started(contact<OnCollisionStarted>(hitter, CollisionGroup::player));
    EXPECT_FALSE(trigger->m_done);
    // Adding the component lists its object among the scene's targets, and a hit from a group that
    // is not listed leaves it there.
    EXPECT_EQ(m_scene->m_animated_on_collision, std::vector<Object*>{object});

    trigger->on_collision_started(contact<OnCollisionStarted>(hitter, CollisionGroup::arrow_attack));
    EXPECT_TRUE(trigger->m_done);
    EXPECT_TRUE(m_scene->m_animated_on_collision.empty());
    EXPECT_EQ(model->m_selected_animation, 2u);
    EXPECT_TRUE(model->m_animate);
    EXPECT_FALSE(model->m_animations[2].m_loop);
    EXPECT_FLOAT_EQ(model->m_animations[2].m_time, 5.0f); // played from where it stood

    // Later hits are ignored.
    model->m_selected_animation = 0;
    // sword_attack is one of the accepted groups, so it is m_done that stops this hit; a replay
    // would set the selection back to 2.
    trigger->on_collision_started(contact<OnCollisionStarted>(hitter, CollisionGroup::sword_attack));
    EXPECT_EQ(model->m_selected_animation, 0u);
    EXPECT_TRUE(m_scene->m_animated_on_collision.empty());
}

TEST_F(LevelObjectsTest, AnAnimationCooldownReplaysAFinishedAnimationAfterItsPause)
{
    delta_time = 0.25f;
    Object* object = add_object("mill");
    Model* model = animated(object, 2);
    model->m_selected_animation = 1;
    auto* cooldown = object->add_component<AnimationCooldown>();
    cooldown->m_cooldown = 1.0f;
    // The reference stays valid because the animation list is not resized after this point.
    Animation& animation = model->m_animations[1];

    update(cooldown, 10); // still playing: the timer stays 0
    EXPECT_FLOAT_EQ(cooldown->m_timer, 0.0f);
    animation.m_finished = true;
    animation.m_time = 47.0f;
    update(cooldown, 4); // 1 s: not yet past the cooldown
    EXPECT_TRUE(animation.m_finished);
    // The fifth step brings the pause to 1.25 s, past the cooldown; the animation is rewound from
    // 47 to 0 and the timer cleared for the next round.
    update(cooldown);
    EXPECT_FALSE(animation.m_finished);
    EXPECT_FLOAT_EQ(animation.m_time, 0.0f);
    EXPECT_FLOAT_EQ(cooldown->m_timer, 0.0f);

    // Without animations to replay it switches itself off.
    Object* still = add_object("still");
    still->add_component<Model>()->m_animations.clear();
    Object* bare = add_object("bare");
    // The check happens as the component is added, for a model with no animations as well as for
    // an object with no model.
    EXPECT_FALSE(still->add_component<AnimationCooldown>()->m_keep_looping);
    EXPECT_FALSE(bare->add_component<AnimationCooldown>()->m_keep_looping);
}

TEST_F(LevelObjectsTest, IncreaseVelExpSpeedsUpHorizontallyForItsLifeTime)
{
    Object* object = add_object("shot");
    Rigidbody* body = object->add_component<Rigidbody>();
    auto* speed_up = object->add_component<IncreaseVelExp>();
    speed_up->m_life_time = 0.25f;
    speed_up->m_percentage = 50.0f;

    // A body at rest stays at rest.
    update(speed_up);
    EXPECT_EQ(body->m_velocity, glm::vec3(0.0f));

    // The resting update already used 0.1 s of the life time, so the next one runs at 0.2.
    body->m_velocity = glm::vec3(3.0f, 2.0f, 4.0f);
    const glm::vec3 direction = body->m_velocity / glm::length(body->m_velocity);
    update(speed_up); // timer 0.2
    // The gain is exp(timer) * percentage / 100, here 1.2214 * 0.5 = 0.6107. It is spread along
    // the full direction, y included: x grows by 0.6107 * 3 / 5.385 = 0.340 and z by 0.454, while
    // the y share is not applied.
    const float gain = std::exp(0.2f) * 0.5f;
    EXPECT_NEAR(body->m_velocity.x, 3.0f + gain * direction.x, 1e-5f);
    EXPECT_NEAR(body->m_velocity.z, 4.0f + gain * direction.z, 1e-5f);
    EXPECT_FLOAT_EQ(body->m_velocity.y, 2.0f);
    const glm::vec3 after = body->m_velocity;
    update(speed_up); // 0.3 s: past its life
    EXPECT_EQ(body->m_velocity, after);
}

TEST_F(LevelObjectsTest, BushLeavesAreConfiguredOnEnteringTheScene)
{
    // The component looks the leaf texture up by name when it is added, so the table needs the
    // entry beforehand.
    m_resources.table<Texture>().insert("leaf_1.png", "resources/textures/", FileType::png, true);
    auto* bush = add_object("bearer")->add_component<BushParticles>();
    const EmitterParams& params = bush->m_emitter_data.m_emitter;
    EXPECT_EQ(bush->m_emitter_data.m_max_particle_amount, 500u);
    EXPECT_EQ(params.emit_rate, 0u);
    EXPECT_EQ(params.dir_variance, glm::vec2(360.0f, 180.0f));
    EXPECT_EQ(params.color_start, glm::vec3(0.49f, 0.64f, 0.26f));
    EXPECT_EQ(params.color_end, params.color_start);
    EXPECT_FLOAT_EQ(params.size_end, 0.3f);
    EXPECT_FLOAT_EQ(params.m_gravity, -10.0f);
    ASSERT_TRUE(bush->m_emitter_data.m_texture);
    EXPECT_EQ(bush->m_emitter_data.m_texture->m_name, "leaf_1.png");

    // A texture of its own wins.
    auto* own = add_object("other")->add_component<BushParticles>();
    own->m_particle_tex = m_resources.get<Texture>("white.png");
    // The texture was set after the component had already configured itself, so entering again is
    // what makes it count.
    own->enter_scene();
    EXPECT_EQ(own->m_emitter_data.m_texture->m_name, "white.png");
}
