// The particle emitter component: its emitter made at the owner's position plus the offset with
// "white.png" for a missing texture, following the owner, dying out or ending when it leaves,
// and the inspector's "Burst" and "Reset".
#include "engine/components/particle_emitter.h"
#include "engine/graphics/renderer_fixture.h"

#include "engine/graphics/gl_buffer_probe.h"
#include "engine/graphics/particle_system.h"

#include <glm/ext/quaternion_trigonometric.hpp>
#include <imgui_internal.h>

#include <functional>

namespace
{
// Drives the component by direct calls and checks it mostly through the particle system's slots
// and buffers, so a test sees what reached the system and not only the component's fields.
class ParticleEmitterTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to
        // be asked for here before the particle system is initialised.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_scene->m_particle_system.init();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there may be no window. The objects are
        // cleared before the particle system, so a component that gives up its emitter on removal
        // still finds the system in place.
        if (window_open())
        {
            m_scene->m_object_manager->clear();
            m_scene->m_particle_system.clear();
        }
        RendererTest::TearDown();
    }
    ParticleEmitter* add_emitter(const glm::vec3& position, const glm::vec3& offset, bool is_static)
    {
        Object* object = add_object(position);
        auto* emitter = object->add_component<ParticleEmitter>();
        // Re-entered with the settings under test, as a loaded object enters its scene.
        emitter->leave_scene();
        // Adding the component has already made an emitter, and leaving may let it die out over
        // time. Moving the releases on by 100 ends it now, so that it is not counted in m_count
        // later.
        m_scene->m_particle_system.update_releases(100.0f);
        emitter->m_offset = offset;
        emitter->m_static = is_static;
        // The counters and free list expected in BurstAndResetButtons rest on this 16.
        emitter->m_emitter.m_max_particle_amount = 16;
        emitter->enter_scene();
        return emitter;
    }
    ParticleSystem& system() { return m_scene->m_particle_system; }
    const EmitterBuffers& buffers_of(const ParticleEmitter& emitter)
    {
        // The id must belong to a live emitter, since the slot found for it is dereferenced
        // straight away.
        return system().m_buffers.at(*system().find_slot(emitter.m_emitter_id));
    }
    EmitterParams params_of(const ParticleEmitter& emitter)
    {
        return emitter_params(buffers_of(emitter).m_params);
    }
    // One inspector frame in a window of its own, with the button of label pressed when given.
    void inspector_frame(const std::function<void()>& draw, const char* press = nullptr)
    {
        // ImGui takes up an activation request in the NewFrame after the one that made it, so a
        // press needs more than one frame. draw therefore runs three times for a single press.
        for (int frame = 0; frame < (press ? 3 : 1); ++frame)
        {
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(800.0f, 800.0f);
            io.DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            ImGui::Begin("inspector");
            // GetID hashes the label with the current window's ID stack, so this has to stand
            // between Begin and End, and it matches only a button drawn without a further pushed
            // ID.
            if (press && frame == 0)
                ImGui::ActivateItem(ImGui::GetID(press));
            draw();
            ImGui::End();
            ImGui::EndFrame();
        }
    }
};
} // namespace

TEST_F(ParticleEmitterTest, TheEmitterStartsAtTheOwnerPlusOffsetWithWhiteForNoTexture)
{
    ParticleEmitter* emitter = add_emitter(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f, 1.0f, 0.0f), true);
    ASSERT_TRUE(emitter->m_emitter.m_texture);
    EXPECT_EQ(emitter->m_emitter.m_texture->m_name, "white.png");
    EXPECT_EQ(params_of(*emitter).position, glm::vec3(1.0f, 3.0f, 3.0f));
    // Draw records share the slot index with the buffers. This shows that the fallback texture
    // reaches drawing as well as the component.
    EXPECT_EQ(system().m_draw_records[*system().find_slot(emitter->m_emitter_id)].m_texture_name,
              emitter->m_emitter.m_texture->m_texture_id);
    EXPECT_TRUE(reports_besides_missing().empty());
}

TEST_F(ParticleEmitterTest, FollowingTheOwner)
{
    ParticleEmitter* fixed = add_emitter(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 2.0f), true);
    ParticleEmitter* moving = add_emitter(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 2.0f), false);
    for (ParticleEmitter* emitter : {fixed, moving})
    {
        Object& owner = *emitter->m_owner;
        owner.m_position = glm::vec3(5.0f, 0.0f, 0.0f);
        // Turned a quarter about Y: the offset stays in world axes.
        owner.m_rotation = glm::angleAxis(1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f));
        // Position and rotation were written straight to the fields, so the transform is
        // invalidated before the world position is needed.
        owner.invalidate_transform();
    }
    fixed->follow_owner(LogicUpdate{});
    moving->follow_owner(LogicUpdate{});
    EXPECT_EQ(params_of(*fixed).position, glm::vec3(0.0f, 0.0f, 2.0f)) << "static in play";
    // An offset turned with the owner would point along x and give (7, 0, 0) instead.
    EXPECT_EQ(params_of(*moving).position, glm::vec3(5.0f, 0.0f, 2.0f));
    // Under a parent the world position counts: moving the parent moves the emitter.
    Object* parent = add_object(glm::vec3(0.0f, 10.0f, 0.0f));
    // Attaching keeps the world position: under a parent at y 10 the owner's local y becomes -10,
    // so moving the parent to 11 puts the emitter at y 1. Had the local position been kept, it
    // would be at 11.
    parent->attach_child(moving->m_owner);
    parent->m_position = glm::vec3(0.0f, 11.0f, 0.0f);
    parent->invalidate_transform();
    moving->follow_owner(LogicUpdate{});
    const glm::vec3 under_parent = params_of(*moving).position;
    EXPECT_NEAR(under_parent.x, 5.0f, 1e-4f);
    EXPECT_NEAR(under_parent.y, 1.0f, 1e-4f);
    EXPECT_NEAR(under_parent.z, 2.0f, 1e-4f);
    // The editor always moves it.
    fixed->follow_owner_in_editor(LogicUpdateEditor{});
    EXPECT_EQ(params_of(*fixed).position, glm::vec3(5.0f, 0.0f, 2.0f));
    EXPECT_TRUE(reports_besides_missing().empty());
}

TEST_F(ParticleEmitterTest, LeavingTheSceneDiesOutOrEndsAtOnce)
{
    ParticleEmitter* smooth = add_emitter(glm::vec3(0.0f), glm::vec3(0.0f), true);
    smooth->m_emitter.m_emitter.life_time = 1.0f;
    smooth->m_emitter.m_emitter.life_time_variance = 0.5f;
    // The ids are copied now because the component pointers must not be used once the components
    // are removed.
    const ParticleID smooth_id = smooth->m_emitter_id;
    ParticleEmitter* abrupt = add_emitter(glm::vec3(0.0f), glm::vec3(0.0f), true);
    abrupt->m_smooth_death = false;
    const ParticleID abrupt_id = abrupt->m_emitter_id;
    // Two and not four: add_emitter has already ended the emitters made when the components were
    // added.
    EXPECT_EQ(system().m_count, 2u);
    smooth->m_owner->remove_component<ParticleEmitter>();
    abrupt->m_owner->remove_component<ParticleEmitter>();
    // The abrupt emitter has lost its slot without any call to update_releases.
    EXPECT_EQ(system().m_slot_of.count(abrupt_id), 0u);
    // An assertion, because the next check dereferences the slot of this id.
    ASSERT_EQ(system().m_slot_of.count(smooth_id), 1u);
    EXPECT_EQ(buffer_words(system().m_buffers[*system().find_slot(smooth_id)].m_params)[3], 0u)
        << "no emission";
    // The longest life is 1.0 + 0.5 = 1.5. At exactly 1.5 the emitter still holds its slot, and
    // the further 0.01 takes it past the limit.
    system().update_releases(1.5f);
    EXPECT_EQ(system().m_slot_of.count(smooth_id), 1u);
    system().update_releases(0.01f);
    EXPECT_EQ(system().m_count, 0u);
    EXPECT_TRUE(reports_besides_missing().empty());
}

TEST_F(ParticleEmitterTest, BurstAndResetButtons)
{
    ParticleEmitter* emitter = add_emitter(glm::vec3(0.0f), glm::vec3(0.0f), true);
    emitter->m_burst_size = 25;
    const auto draw = [&] { emitter->show_m_emitter(); };
    inspector_frame(draw, "Burst");
    // The burst of 25 is larger than the capacity of 16, yet the last word holds it uncut. The
    // first word still equals the capacity.
    EXPECT_EQ(buffer_words(buffers_of(*emitter).m_counters), (std::vector<std::uint32_t>{16, 0, 0, 0, 25}));

    emitter->m_emitter.m_max_particle_amount = 4;
    inspector_frame(draw);
    EXPECT_EQ(buffer_words(buffers_of(*emitter).m_free_list).size(), 16u) << "edits wait for Reset";
    inspector_frame(draw, "Reset");
    // The buffers are looked up again after Reset, as it makes them at the new size: four free
    // indices, counting down from 3. The pending burst of 25 is gone from the counters too.
    EXPECT_EQ(buffer_words(buffers_of(*emitter).m_free_list), (std::vector<std::uint32_t>{3, 2, 1, 0}));
    EXPECT_EQ(buffer_words(buffers_of(*emitter).m_counters), (std::vector<std::uint32_t>{4, 0, 0, 0, 0}));
    EXPECT_TRUE(reports_besides_missing().empty());

    // A component that never entered a scene has no emitter to reach.
    ParticleEmitter loose;
    // Drawn in three frames but pressed once, so the single report expected below also shows that
    // drawing alone reports nothing.
    inspector_frame([&] { loose.show_m_emitter(); }, "Burst");
    EXPECT_EQ(reports_besides_missing(), std::vector<std::string>{"error: Particle ID was not valid"});
}
