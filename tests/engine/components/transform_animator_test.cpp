#include "engine/components/transform_animator.h"

#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"

#include "engine/core/core_fixtures.h"
#include "engine/resources/temp_tree.h"
#include "support/imgui_fixture.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// An object of a scene carrying an animator, with a resources tree installed as the current
// manager and the frame time fixed at 0.25 s.
class AnimatorTest : public ImGuiFixture
{
protected:
    void SetUp() override
    {
        ImGuiFixture::SetUp();
        m_tree.write("resources/animation_data/.keep");
        m_previous_manager = set_current_resource_manager(&m_manager);
        m_previous_delta = delta_time;
        delta_time = 0.25f;
        m_object = m_scene->m_object_manager->create_object();
        m_object->add_component_by_name("TransformAnimator");
        m_animator = m_object->get_component<TransformAnimator>();
        ASSERT_NE(m_animator, nullptr);
        transform_animator_editing() = TransformAnimatorEditing();
    }
    void TearDown() override
    {
        delta_time = m_previous_delta;
        set_current_resource_manager(m_previous_manager);
        ImGuiFixture::TearDown();
    }

    // Scans the tree again and gives the handle of the animation of that name.
    ResourceHandler<TransformAnimationResource> animation(const std::string& name, const std::string& text)
    {
        m_tree.write("resources/animation_data/" + name, text);
        m_manager.scan_resources();
        return m_manager.get<TransformAnimationResource>(name);
    }

    TempTree m_tree;
    ResourceManager m_manager{m_tree.path("resources")};
    ResourceManager* m_previous_manager = nullptr;
    float m_previous_delta = 0.0f;
    ScenePtr m_scene = make_scene();
    Object* m_object = nullptr;
    TransformAnimator* m_animator = nullptr;
    ReportCapture m_reports;
};

TEST_F(AnimatorTest, PlaysTwoKeysToTheEndByEachInterpolation)
{
    struct Case
    {
        int method;
        std::vector<float> x; // after each update
    };
    // At time 1 the fraction is exactly 1; at 1.25 the index moves on and the pose is the last
    // key's; the next update stops at the end test.
    const Case cases[] = {{0, {0.5f, 1.0f, 1.5f, 2.0f, 2.0f}}, {1, {0.125f, 0.5f, 1.125f, 2.0f, 2.0f}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.method);
        TransformAnimator& animator = *m_animator;
        animator.m_key_positions = {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(2.0f, 0.0f, 0.0f)}};
        animator.m_max_time = 1.0f;
        animator.m_lerp_method_index = test.method;
        animator.m_current_time = 0.0f;
        animator.m_key_pos_index = 0;
        for (float x : test.x)
        {
            animator.animate();
            EXPECT_FLOAT_EQ(m_object->m_position.x, x);
        }
        EXPECT_EQ(animator.m_key_pos_index, 1u);
        m_object->m_position.x = 7.0f;
        animator.animate(); // ended: nothing advances, nothing is written
        EXPECT_FLOAT_EQ(animator.m_current_time, 1.25f);
        EXPECT_FLOAT_EQ(m_object->m_position.x, 7.0f);
    }
}

TEST_F(AnimatorTest, LoopRestartsAtZeroAndPauseHoldsTheClock)
{
    TransformAnimator& animator = *m_animator;
    animator.m_key_positions = {{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(2.0f, 0.0f, 0.0f)}};
    animator.m_max_time = 1.0f;
    animator.m_loop = true;
    animator.m_current_time = 1.2f;
    animator.m_key_pos_index = 1;
    animator.animate();
    EXPECT_FLOAT_EQ(animator.m_current_time, 0.25f); // not 0.2 + 0.25
    EXPECT_EQ(animator.m_key_pos_index, 0u);
    EXPECT_FLOAT_EQ(m_object->m_position.x, 0.5f);

    animator.m_pause = true;
    animator.m_current_time = 0.75f; // moved by hand: the pose follows, the clock does not run
    animator.animate();
    EXPECT_FLOAT_EQ(animator.m_current_time, 0.75f);
    EXPECT_FLOAT_EQ(m_object->m_position.x, 1.5f);
}

TEST_F(AnimatorTest, TracksAreIndependentAndRotationsStayUnnormalised)
{
    TransformAnimator& animator = *m_animator;
    animator.m_max_time = 10.0f;
    animator.m_key_rotations = {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
                                {0.5f, glm::quat(0.0f, 0.0f, 1.0f, 0.0f)}};
    animator.m_lerp_method_index = 1;                  // rotations ignore it
    animator.m_key_scales = {{0.0f, glm::vec3(3.0f)}}; // one key: scale untouched
    animator.animate();
    EXPECT_FLOAT_EQ(m_object->m_rotation.x, 0.0f);
    EXPECT_FLOAT_EQ(m_object->m_rotation.y, 0.5f);
    EXPECT_FLOAT_EQ(m_object->m_rotation.z, 0.0f);
    EXPECT_FLOAT_EQ(m_object->m_rotation.w, 0.5f);
    EXPECT_TRUE(m_object->m_transform_changed);
    EXPECT_EQ(m_object->m_scale, glm::vec3(1.0f));
    EXPECT_EQ(m_object->m_position, glm::vec3(0.0f));

    // A segment index left past the end (the "Frame" slider's all-bits value) skips the track.
    animator.m_key_rot_index = std::numeric_limits<unsigned>::max();
    m_object->m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    animator.animate();
    EXPECT_EQ(m_object->m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(AnimatorTest, EditFlagStopsOnlyTheLogicUpdate)
{
    TransformAnimator& animator = *m_animator;
    animator.m_max_time = 5.0f;
    ASSERT_TRUE(transform_animator_editing().m_edit);
    animator.on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(animator.m_current_time, 0.0f);
    animator.on_logic_update_editor(LogicUpdateEditor());
    EXPECT_FLOAT_EQ(animator.m_current_time, 0.25f);
    transform_animator_editing().m_edit = false;
    animator.on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(animator.m_current_time, 0.5f);
}

TEST_F(AnimatorTest, SetKeyKeepsTimesSortedAndUnique)
{
    std::vector<TransformAnimator::VectorKey> track;
    m_animator->set_key(track, 2.0f, glm::vec3(2.0f));
    m_animator->set_key(track, 0.5f, glm::vec3(0.5f));
    m_animator->set_key(track, 1.0f, glm::vec3(1.0f));
    m_animator->set_key(track, 1.0f, glm::vec3(9.0f)); // same time: replaced
    ASSERT_EQ(track.size(), 3u);
    EXPECT_EQ(track[0].first, 0.5f);
    EXPECT_EQ(track[1], TransformAnimator::VectorKey(1.0f, glm::vec3(9.0f)));
    EXPECT_EQ(track[2].first, 2.0f);
}

TEST_F(AnimatorTest, SmoothingSubdividesEachSegmentPerPass)
{
    struct Case
    {
        int keys;
        unsigned level;
        std::size_t smoothed;
    };
    const Case cases[] = {{2, 1, 2}, {3, 1, 9}, {4, 1, 13}, {3, 2, 129}, {3, 0, 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.keys << " keys, level " << test.level);
        TransformAnimator& animator = *m_animator;
        animator.m_key_positions.clear();
        animator.m_key_positions_smooth.clear();
        for (int i = 0; i < test.keys; ++i)
            animator.m_key_positions.emplace_back(static_cast<float>(i), glm::vec3(static_cast<float>(i)));
        animator.m_smooth_lvl_pos = test.level;
        animator.smooth();
        EXPECT_EQ(animator.m_key_positions_smooth.size(), test.smoothed);
        for (std::size_t i = 1; i < animator.m_key_positions_smooth.size(); ++i)
            EXPECT_LE(animator.m_key_positions_smooth[i - 1].first, animator.m_key_positions_smooth[i].first);
    }

    // Keys x = 0, 1, 2: every source key stays, and the middle of the last segment is the spline
    // through 0, 1, 2 with the end point repeated.
    std::vector<TransformAnimator::VectorKey> smoothed;
    smooth_key_track({{0.0f, glm::vec3(0.0f)}, {1.0f, glm::vec3(1.0f)}, {2.0f, glm::vec3(2.0f)}}, smoothed);
    ASSERT_EQ(smoothed.size(), 9u);
    EXPECT_EQ(smoothed[0], TransformAnimator::VectorKey(0.0f, glm::vec3(0.0f)));
    EXPECT_EQ(smoothed[4], TransformAnimator::VectorKey(1.0f, glm::vec3(1.0f)));
    EXPECT_EQ(smoothed[8], TransformAnimator::VectorKey(2.0f, glm::vec3(2.0f)));
    EXPECT_FLOAT_EQ(smoothed[6].first, 1.5f);
    EXPECT_FLOAT_EQ(smoothed[6].second.x, 1.5625f);
}

// A level far beyond any use (a damaged file, a slip) smooths until the track would pass 262144
// keys and warns once; a track too short to change is not smoothed again and again.
TEST_F(AnimatorTest, SmoothingStopsBeforeTheTrackOutgrowsItsLimit)
{
    struct Case
    {
        int keys;
        unsigned level;
        std::size_t smoothed;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {3, 7, 131073, {}}, // eight passes, the last one allowed
        {3, 8, 131073, {"warning: m_smooth_lvl_rot 8 is too high: smoothing stops at 131073 keys"}},
        {3,
         std::numeric_limits<unsigned>::max(),
         131073,
         {"warning: m_smooth_lvl_rot 4294967295 is too high: smoothing stops at 131073 keys"}},
        {2, std::numeric_limits<unsigned>::max(), 2, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.keys << " keys, level " << test.level);
        TransformAnimator& animator = *m_animator;
        animator.m_key_rotations.clear();
        for (int i = 0; i < test.keys; ++i)
            animator.m_key_rotations.emplace_back(static_cast<float>(i), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        animator.m_smooth_lvl_rot = test.level;
        ReportCapture reports;
        animator.smooth();
        EXPECT_EQ(animator.m_key_rotations_smooth.size(), test.smoothed);
        EXPECT_EQ(reports.texts(), test.reports);
    }
}

TEST_F(AnimatorTest, FrameSliderSeeksTheKeyTimesWhilePaused)
{
    TransformAnimator& animator = *m_animator;
    animator.m_pause = true;
    animator.m_max_time = 10.0f;
    animator.m_key_positions = {{1.0f, glm::vec3(0.0f)}, {2.0f, glm::vec3(1.0f)}};
    animator.m_key_rotations = {{2.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
                                {3.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}};
    animator.m_current_time = 5.0f; // beyond every key: frame 0
    animator.m_key_pos_index = 1;
    transform_animator_editing().m_last_frame = 2;
    frame([&] { EXPECT_FALSE(animator.show_m_show_keyframes_guizmo()); });
    EXPECT_FLOAT_EQ(animator.m_current_time, 1.0f);
    EXPECT_EQ(transform_animator_editing().m_last_frame, 0);
    EXPECT_EQ(animator.m_key_pos_index, 0u);
    // The rotation track starts later than the clock: it stays still until a reset.
    EXPECT_EQ(animator.m_key_rot_index, std::numeric_limits<unsigned>::max());

    animator.m_current_time = 2.5f; // the same frame as last time: the clock is kept
    transform_animator_editing().m_last_frame = 1;
    frame([&] { animator.show_m_show_keyframes_guizmo(); });
    EXPECT_FLOAT_EQ(animator.m_current_time, 2.5f);
    EXPECT_EQ(animator.m_key_rot_index, 0u);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(AnimatorTest, FilesRoundTripEveryFloatAndEmptyTracksKeepTheAnimators)
{
    TransformAnimator& animator = *m_animator;
    animator.save_animation(); // no file name: refused
    EXPECT_EQ(m_reports.texts(),
              std::vector<std::string>{"warning: The animation has no file name: nothing was saved"});
    EXPECT_FALSE(animator.m_anim);
    m_reports.clear();
    animator.m_filename = "door";
    animator.m_key_positions = {{0.1f, glm::vec3(1.0f / 3.0f, -2.5e-7f, 3e8f)}, {0.7f, glm::vec3(1.0f)}};
    animator.m_key_rotations = {{0.2f, glm::quat(0.5f, 0.1f, 0.2f, 0.3f)}};
    animator.m_key_scales_smooth = {{0.3f, glm::vec3(2.0f)}};
    animator.save_animation();
    ASSERT_TRUE(animator.m_anim);
    EXPECT_EQ(animator.m_anim->m_path, m_tree.path("resources/animation_data/door.animtr"));

    Json::Value file;
    ASSERT_TRUE(read_json_file(animator.m_anim->m_path, file));
    EXPECT_EQ(file["KeyRot"][0][0]["Value"].size(), 4u);
    EXPECT_DOUBLE_EQ(file["KeyRot"][0][0]["Value"][3].asDouble(), 0.5); // x, y, z, w
    EXPECT_TRUE(file["KeyPosS"][0].isNull());
    EXPECT_TRUE(file["KeyPos"][1].isNull());

    Object* other = m_scene->m_object_manager->create_object();
    other->add_component_by_name("TransformAnimator");
    TransformAnimator& loaded = *other->get_component<TransformAnimator>();
    loaded.m_anim = m_manager.get<TransformAnimationResource>("door.animtr");
    loaded.m_key_scales = {{4.0f, glm::vec3(4.0f)}};
    loaded.m_smooth_lvl_pos = 1;
    loaded.m_current_time = 3.0f;
    loaded.enter_scene();
    EXPECT_EQ(loaded.m_key_positions, animator.m_key_positions);
    EXPECT_EQ(loaded.m_key_rotations, animator.m_key_rotations);
    EXPECT_EQ(loaded.m_key_scales_smooth, animator.m_key_scales_smooth);
    EXPECT_EQ(loaded.m_key_scales.size(), 1u); // an empty track in the file never empties one
    EXPECT_EQ(loaded.m_key_positions_smooth, animator.m_key_positions); // smoothed: two keys copy
    EXPECT_FLOAT_EQ(loaded.m_current_time, 0.0f);

    // Saving again goes into the same resource and file.
    animator.m_key_positions.resize(1);
    animator.save_animation();
    ASSERT_TRUE(read_json_file(animator.m_anim->m_path, file));
    EXPECT_EQ(file["KeyPos"][0].size(), 1u);

    // A new animation under a name that exists warns and overwrites the existing file.
    create_animation_resource(
        m_manager, "door.animtr",
        *m_scene->m_object_manager->create_object()->add_component<TransformAnimator>());
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"warning: Resource door.animtr already exists"});
    ASSERT_TRUE(read_json_file(animator.m_anim->m_path, file));
    EXPECT_TRUE(file["KeyRot"][0].isNull());
}

TEST_F(AnimatorTest, ReadingKeepsDefaultsAndFileOrder)
{
    ResourceHandler<TransformAnimationResource> resource = animation(
        "odd.animtr", R"({"KeyPos": [[{"Value": [5, 5, 5]}, {"Key": 2, "Value": [1, 2]}, {"Key": 1}], null],
                        "KeyRot": [[{"Key": true, "Value": [0.5, 0.5, 0.5]}, null], null],
                        "KeySc": "not a track", "KeyScS": [[{"Key": "late", "Value": [1, 1, 1]}], null]})");
    ASSERT_TRUE(resource);
    TransformAnimator& animator = *m_animator;
    animator.m_key_scales = {{9.0f, glm::vec3(9.0f)}};
    resource->load_into(animator);
    using Key = TransformAnimator::VectorKey;
    const std::vector<Key> positions = {Key(0.0f, glm::vec3(0.0f)), Key(2.0f, glm::vec3(1.0f, 2.0f, 0.0f)),
                                        Key(1.0f, glm::vec3(0.0f))};
    EXPECT_EQ(animator.m_key_positions, positions); // no "Key": the value is not read; not sorted
    ASSERT_EQ(animator.m_key_rotations.size(), 2u);
    EXPECT_EQ(animator.m_key_rotations[0].first, 1.0f);
    EXPECT_EQ(animator.m_key_rotations[0].second, glm::quat(1.0f, 0.5f, 0.5f, 0.5f)); // w stays 1
    EXPECT_EQ(animator.m_key_rotations[1].second, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); // null element
    EXPECT_EQ(animator.m_key_scales.size(), 1u); // a string track keeps the animator's
    ASSERT_EQ(animator.m_key_scales_smooth.size(), 1u);
    EXPECT_EQ(animator.m_key_scales_smooth[0].first, 0.0f); // a string time keeps 0
    EXPECT_FALSE(m_reports.texts().empty());                // the values of the wrong kind were warned about
}
} // namespace
