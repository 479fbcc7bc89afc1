// The light component without a window: its defaults, its place in the scene's light list and
// the record it writes for the renderer.
#include "engine/components/light.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/graphics/gpu_light.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test builds a scene of its own, so the light list holds just the lights that test adds. The
// pointers from add_light point into that scene; the tests never delete them.
struct LightScene
{
    Light* add_light(const glm::vec3& position)
    {
        Object* object = scene->m_object_manager->create_object();
        object->m_position = position;
        // The position is written straight to the field, so the object must be told that its
        // transform is out of date.
        object->invalidate_transform();
        return object->add_component<Light>();
    }
    std::unique_ptr<Scene, ZelkDeleter> scene{new Scene};
};
} // namespace

TEST(LightTest, ANewLightIsAWhiteDirectionalLightSentToTheRenderer)
{
    LightScene fixture;
    Light* light = fixture.add_light(glm::vec3(0.0f));
    EXPECT_EQ(light->m_type, LightType::directional);
    EXPECT_EQ(light->m_diffuse, glm::vec4(1.0f));
    EXPECT_EQ(light->m_direction, glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(light->m_cut_off, 15.0f);
    EXPECT_EQ(light->m_outer_cut_off, 30.0f);
    EXPECT_EQ(light->m_linear, 0.1f);
    EXPECT_EQ(light->m_quadratic, 0.1f);
    // The qualified name picks the flags() of LightFlagWord, whatever else Light declares or
    // inherits.
    EXPECT_EQ(light->LightFlagWord::flags(), 1);
}

TEST(LightTest, TheRecordFollowsAMovedParentAndLeavesTheAlphaOut)
{
    LightScene fixture;
    Light* light = fixture.add_light(glm::vec3(1.0f, 0.0f, 0.0f));
    Object* parent = fixture.scene->m_object_manager->create_object();
    parent->attach_child(light->m_owner);
    // The parent moves after the attachment and is the only one invalidated, so the child has to
    // pick the move up through it: (1, 0, 0) under (0, 5, 0) gives (1, 5, 0).
    parent->m_position = glm::vec3(0.0f, 5.0f, 0.0f);
    parent->invalidate_transform();
    light->m_type = LightType::spot;
    light->m_diffuse = glm::vec4(0.25f, 0.5f, 0.75f, 0.0f);
    light->m_direction = glm::vec3(0.0f, 0.0f, -2.0f);

    GpuLight record;
    // Set before the call, so that an overwrite would show.
    record.m_reserved[0] = 7;
    light->fill_gpu_light(record);
    EXPECT_FLOAT_EQ(record.m_position[0], 1.0f);
    EXPECT_FLOAT_EQ(record.m_position[1], 5.0f);
    EXPECT_FLOAT_EQ(record.m_position[2], 0.0f);
    EXPECT_FLOAT_EQ(record.m_direction[2], -2.0f) << "handed on unnormalised";
    EXPECT_FLOAT_EQ(record.m_color[0], 0.25f);
    EXPECT_FLOAT_EQ(record.m_color[2], 0.75f);
    EXPECT_EQ(record.m_type, 2);
    EXPECT_EQ(record.m_reserved[0], 7u) << "the last 8 bytes are not the light's";
}

TEST(LightTest, RemovalMovesTheLastLightIntoTheGap)
{
    LightScene fixture;
    Light* first = fixture.add_light(glm::vec3(0.0f));
    Light* second = fixture.add_light(glm::vec3(0.0f));
    Light* third = fixture.add_light(glm::vec3(0.0f));
    // The list goes from first, second, third to third, second: the last entry takes slot 0, so
    // the order of adding is not kept.
    first->m_owner->remove_component<Light>();
    EXPECT_EQ(fixture.scene->m_lights, (std::vector<Light*>{third, second}));
    // A light that is not listed leaves the list as it is.
    fixture.scene->m_lights.pop_back();
    // The pop above took second off the list while its component still exists, so this call finds
    // only third there.
    second->leave_scene();
    EXPECT_EQ(fixture.scene->m_lights, std::vector<Light*>{third});
}
