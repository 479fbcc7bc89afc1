// Thorns that cycle out and in with their hitbox following the animation, and the dust that a
// popping wall raises through its scene's particle system.

#include "game/components/hiding_obstacles.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/graphics/gl_buffer_probe.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/renderer_fixture.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_manager.h"

#include "level_fixtures.h"

namespace
{
class ThornTest : public LevelObjectTest
{
protected:
    ThornTest()
    {
        delta_time = 0.25f;
        Object* object = add_object("thorns");
        m_model = object->add_component<Model>();
        m_shape = &object->add_component<Collider>()->m_colliders.front();
        m_shape->m_offset = glm::vec3(0.0f, 0.5f, 0.0f);
    }
    ~ThornTest() override { m_model->m_mesh.clear(); }

    // Animations 0 (retract) and 1 (come out) of 6 frames, so 4 frames long, at 3 frames a second.
    void give_animations()
    {
        MeshAnimation animation;
        animation.m_frame_count = 6;
        m_mesh.m_animations = {animation, animation};
        m_model->m_mesh = ResourceHandler<Mesh>(&m_mesh);
        m_model->m_animations.assign(2, Animation());
        for (Animation& entry : m_model->m_animations)
            entry.m_animation_speed = 3.0f;
    }
    ThornLogic* add_thorns(float offset, float visible, float hide)
    {
        auto* thorns = m_model->m_owner->add_component<ThornLogic>();
        thorns->m_offset_time = offset;
        thorns->m_visible_time = visible;
        thorns->m_hide_time = hide;
        return thorns;
    }
    // frames frames: the model's animation step, then the thorns'.
    void run(ThornLogic* thorns, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            m_model->advance_animation();
            thorns->on_logic_update({});
        }
    }
    float height() const { return m_shape->m_offset.y; }

    Mesh m_mesh{"thorns.dae", "meshes/", FileType::dae, true};
    Model* m_model = nullptr;
    Collider_Mesh* m_shape = nullptr;
};

TEST_F(ThornTest, ThornsWaitTheirOffsetThenCycleOutAndIn)
{
    // Without an animation to follow, the hitbox moves its whole unit in the next frame.
    ThornLogic* thorns = add_thorns(2.0f, 1.0f, 0.5f);
    run(thorns, 11); // 2 s of offset, then not yet 1 s out
    EXPECT_FALSE(thorns->m_hidden);
    EXPECT_FLOAT_EQ(height(), 0.5f);
    run(thorns, 1);
    EXPECT_TRUE(thorns->m_hidden);
    EXPECT_TRUE(m_model->m_animate);
    EXPECT_EQ(m_model->m_selected_animation, 0u);
    run(thorns, 1);
    EXPECT_FLOAT_EQ(height(), -0.5f);
    run(thorns, 1); // 0.5 s hidden
    EXPECT_FALSE(thorns->m_hidden);
    EXPECT_EQ(m_model->m_selected_animation, 1u);
    run(thorns, 1);
    EXPECT_FLOAT_EQ(height(), 0.5f);
}

TEST_F(ThornTest, TheHitboxSlidesWithTheAnimationAndEndsOneUnitAway)
{
    give_animations();
    ThornLogic* thorns = add_thorns(0.0f, 2.0f, 2.0f);
    m_model->m_animations[0].m_paused = true; // playing a phase un-pauses it
    m_model->m_animations[0].m_time = 4.0f;   // and starts it from its first frame
    run(thorns, 9);
    ASSERT_TRUE(thorns->m_hidden);
    EXPECT_FALSE(m_model->m_animations[0].m_paused);
    EXPECT_FLOAT_EQ(height(), 0.5f);
    run(thorns, 2); // frame 1.5 of 4
    EXPECT_FLOAT_EQ(height(), 0.5f - 0.375f);
    run(thorns, 4); // the animation stopped at frame 4 after 3.75: the slide still ends at -1
    EXPECT_TRUE(m_model->m_animations[0].m_finished);
    EXPECT_FLOAT_EQ(height(), -0.5f);
    run(thorns, 8); // come out after 2 s hidden, then the whole animation
    EXPECT_EQ(m_model->m_selected_animation, 1u);
    EXPECT_FLOAT_EQ(height(), 0.5f);
    run(thorns, 1); // out and finished: the hitbox stays
    EXPECT_FLOAT_EQ(height(), 0.5f);
}

class PoppingWallDustTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_scene->m_particle_system.init();
    }
    void TearDown() override
    {
        if (window_open())
        {
            m_scene->m_object_manager->clear();
            m_scene->m_particle_system.clear();
        }
        RendererTest::TearDown();
    }
};

TEST_F(PoppingWallDustTest, EachPopRaisesDustAtTheWallThatEndsASecondLater)
{
    ParticleSystem& particles = m_scene->m_particle_system;
    auto* wall = add_object(glm::vec3(1.0f, 2.0f, 3.0f))->add_component<PoppingWall>();
    wall->m_data.m_max_particle_amount = 8;
    wall->m_data.m_texture = current_resource_manager()->get<Texture>("white.png");
    wall->begin_event();
    const ParticleID first = wall->m_effect_id;
    ASSERT_EQ(particles.m_slot_of.count(first), 1u);
    const EmitterParams params = emitter_params(particles.m_buffers[*particles.find_slot(first)].m_params);
    EXPECT_EQ(params.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(wall->m_update_particles);

    particles.update_releases(0.5f);
    wall->end_event(); // the second pop has dust of its own
    EXPECT_EQ(particles.m_count, 2u);
    particles.update_releases(0.6f);
    EXPECT_EQ(particles.m_slot_of.count(first), 0u);
    EXPECT_EQ(particles.m_slot_of.count(wall->m_effect_id), 1u);
    particles.update_releases(0.5f);
    EXPECT_EQ(particles.m_count, 0u);
}
} // namespace
