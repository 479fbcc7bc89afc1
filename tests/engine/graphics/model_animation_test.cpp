// Skeletal animation playback of the model component on an in-memory mesh: the time step with
// its wrap and end rules, play and loop, the pose between two keys, and the inspector's player.
#include "engine/components/model.h"
#include "engine/editor/editor_probe.h"
#include "engine/graphics/renderer_fixture.h"
#include "engine/platform/window.h"
#include "engine/resources/mesh.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// One channel of n keys for node 0: key j at (j, 0, 0), scale 1 + j, turned j quarter turns
// about Y.
MeshChannel ramp_channel(int n, int node = 0)
{
    // Since key j sits at x = j, the x of a pose reads back as the time it was sampled at, as long
    // as the time lies before the wrap.
    MeshChannel channel;
    channel.m_node_index = node;
    for (int j = 0; j < n; ++j)
    {
        MeshKey key;
        key.m_position = glm::vec3(static_cast<float>(j), 0.0f, 0.0f);
        key.m_scale = glm::vec3(1.0f + static_cast<float>(j));
        key.m_rotation = glm::angleAxis(1.5707964f * static_cast<float>(j), glm::vec3(0.0f, 1.0f, 0.0f));
        channel.m_keys.push_back(key);
    }
    return channel;
}

MeshAnimation animation_of(const char* name, int frames)
{
    // No channels are added: the time step and the inspector rows need only the name and the frame
    // count.
    MeshAnimation animation;
    animation.m_name = name;
    animation.m_frame_count = frames;
    return animation;
}

// Pairs a mesh built in memory with a model, without a window or files. The mesh has three
// animations of 10, 30 and 1 frames; only the first has keys, and they move node 0.
class ModelAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_mesh.m_nodes.resize(2);
        // An offset that no key contains, so the pose of node 1 can be told from an animated one
        // and from the identity.
        m_mesh.m_nodes[1].m_transform = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 7.0f, 0.0f));
        m_mesh.m_animations = {animation_of("walk", 10), animation_of("run", 30), animation_of("idle", 1)};
        m_mesh.m_animations[0].m_channels.push_back(ramp_channel(10));
        m_model.m_mesh = ResourceHandler<Mesh>(&m_mesh);
        // One playback entry for each animation of the mesh; the two lists are matched by index.
        m_model.m_animations.resize(3);
        // The time step is a global that a test overwrites, so TearDown puts it back for the tests
        // that follow.
        m_saved_dt = delta_time;
    }
    void TearDown() override
    {
        delta_time = m_saved_dt;
        // The handler points at a member of this fixture, not at a mesh from the resource manager,
        // and is emptied while that member still exists.
        m_model.m_mesh.clear();
    }

    Mesh m_mesh{"rig.dae", "meshes/", FileType::dae, true};
    Model m_model;
    float m_saved_dt = 0.0f;
};
} // namespace

TEST_F(ModelAnimationTest, TheTimeWrapsWhenLoopingAndStopsAtTheLastShownFrame)
{
    struct Case
    {
        const char* name;
        unsigned int index;
        bool loop;
        bool paused;
        float speed;
        float time;
        float expected_time;
        bool finished;
    };
    // At 24 frames a second and 0.1 seconds a step is 2.4 frames. The 10-frame animation wraps and
    // ends at 8, two below its count: 7.9 + 2.4 = 10.3 becomes 2.3 in a loop and 8 when played
    // once; 1.0 - 2.4 = -1.4 becomes 6.6 or 0. A paused loop takes no step but is still wrapped,
    // 9.5 to 1.5. With one frame the end is 0, so it finishes at once.
    const Case cases[] = {
        {"loop forward", 0, true, false, 24.0f, 7.9f, 2.3f, false},
        {"loop backward", 0, true, false, -24.0f, 1.0f, 6.6f, false},
        {"paused loop still wraps", 0, true, true, 24.0f, 9.5f, 1.5f, false},
        {"once forward", 0, false, false, 24.0f, 7.9f, 8.0f, true},
        {"once backward", 0, false, false, -24.0f, 1.0f, 0.0f, true},
        {"once, not at the end", 0, false, false, 24.0f, 1.0f, 3.4f, false},
        {"one frame only", 2, false, false, 24.0f, 0.0f, 0.0f, true},
    };
    delta_time = 0.1f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_model.m_selected_animation = c.index;
        m_model.m_animate = true;
        Animation& entry = m_model.m_animations[c.index];
        // Most cases share entry 0, so it is reset to keep the time and the finished flag of one
        // case out of the next.
        entry = Animation();
        entry.m_loop = c.loop;
        entry.m_paused = c.paused;
        entry.m_animation_speed = c.speed;
        entry.m_time = c.time;
        m_model.advance_animation();
        EXPECT_NEAR(entry.m_time, c.expected_time, 1e-4f);
        EXPECT_EQ(entry.m_finished, c.finished);
        // Reaching the end sets the entry's finished flag but leaves the model's own switch on.
        EXPECT_TRUE(m_model.m_animate);
    }

    // Not playing, or a selection beyond the entries or the mesh: nothing moves.
    m_model.m_animations.resize(4);
    // Index 3 has an entry since the resize but no animation in the mesh, which has three; index 9
    // has neither. The time step is still 0.1, so an entry that was advanced would show it.
    for (const auto& [animate, index] : {std::pair{false, 0u}, std::pair{true, 3u}, std::pair{true, 9u}})
    {
        m_model.m_animate = animate;
        m_model.m_selected_animation = index;
        m_model.m_animations[0].m_time = 1.0f;
        m_model.m_animations[3].m_time = 1.0f;
        m_model.advance_animation();
        EXPECT_EQ(m_model.m_animations[0].m_time, 1.0f);
        EXPECT_EQ(m_model.m_animations[3].m_time, 1.0f);
    }
}

TEST_F(ModelAnimationTest, PlayKeepsThePauseAndLoopLiftsIt)
{
    Animation& walk = m_model.m_animations[0];
    walk.m_paused = true;
    walk.m_loop = true;
    walk.m_finished = true;
    walk.m_time = 4.0f;
    // With false as the second argument the time stays at 4; the loop and finished flags are
    // cleared all the same.
    m_model.play_animation(0, false);
    EXPECT_TRUE(m_model.m_animate);
    EXPECT_TRUE(walk.m_paused);
    EXPECT_FALSE(walk.m_loop);
    EXPECT_FALSE(walk.m_finished);
    EXPECT_EQ(walk.m_time, 4.0f);
    walk.m_animation_speed = -24.0f;
    // With true the start depends on the sign of the speed: running backwards, a 10-frame
    // animation begins at 10 - 2 = 8.
    m_model.play_animation(0, true);
    EXPECT_EQ(walk.m_time, 8.0f) << "backwards from the last shown frame";

    Animation& run = m_model.m_animations[1];
    run.m_paused = true;
    run.m_animation_speed = -24.0f;
    run.m_time = 12.0f;
    // Differs from play_animation in two ways: the pause is lifted, and a restart goes to 0 even
    // at a negative speed, where play would choose 28 of 30 frames.
    m_model.loop_animation(1, true);
    EXPECT_EQ(m_model.m_selected_animation, 1u);
    EXPECT_FALSE(run.m_paused);
    EXPECT_TRUE(run.m_loop);
    EXPECT_EQ(run.m_time, 0.0f);
    EXPECT_EQ(walk.m_time, 8.0f) << "the other entry keeps its time";
}

TEST_F(ModelAnimationTest, ThePoseLiesBetweenTheTwoKeysAroundTheTime)
{
    m_model.m_selected_animation = 0;
    Animation& walk = m_model.m_animations[0];
    // Sets the time directly and asks for the pose, without a time step in between, so the wrap
    // seen below belongs to the key lookup and not to advance_animation.
    const auto pose_of = [&](float time)
    {
        walk.m_time = time;
        return m_model.animated_node_transform(0);
    };
    // 3.75 of 10 keys: keys 3 and 4 at 0.75.
    const glm::mat4 between = pose_of(3.75f);
    // glm stores columns first, so column 3 holds the translation: 3 + 0.75 * (4 - 3) = 3.75.
    EXPECT_NEAR(between[3][0], 3.75f, 1e-5f);
    // Three and three quarter quarter-turns: the short way from key 3 to key 4.
    const glm::quat expected_rotation = glm::angleAxis(1.5707964f * 3.75f, glm::vec3(0.0f, 1.0f, 0.0f));
    // Scale is applied first, then rotation, then translation. The scale runs from 4 at key 3 to 5
    // at key 4, so 4.75 at three quarters.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(3.75f, 0.0f, 0.0f)) *
                               glm::mat4_cast(expected_rotation) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(4.75f));
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(between[column][row], expected[column][row], 1e-4f) << column << row;
    // 8.5: keys 8 and 0 (the modulus is 9; key 9 is never shown).
    EXPECT_NEAR(pose_of(8.5f)[3][0], 4.0f, 1e-5f);
    // Key 8 is two whole turns, the same orientation as key 0: no turn in between.
    const glm::mat4 wrapped = pose_of(8.5f);
    // Without a turn the first element is the plain x scale, (9 + 1) / 2 = 5; a rotation left in
    // the blend would make it smaller.
    EXPECT_NEAR(wrapped[0][0], 5.0f, 1e-3f) << "scale halfway from 9 to 1, unturned";

    // A node without a channel keeps its own transform; a later channel wins.
    EXPECT_EQ(m_model.animated_node_transform(1), m_mesh.m_nodes[1].m_transform);
    // Also drives node 0. The first channel has y = 0 in each key, so the y of the pose tells
    // which channel supplied it.
    MeshChannel later = ramp_channel(3);
    for (MeshKey& key : later.m_keys)
        key.m_position.y = 100.0f;
    m_mesh.m_animations[0].m_channels.push_back(later);
    EXPECT_NEAR(pose_of(1.0f)[3][1], 100.0f, 1e-5f);
    // An empty channel ends the search: what was found before it stays.
    m_mesh.m_animations[0].m_channels.insert(m_mesh.m_animations[0].m_channels.begin() + 1, MeshChannel{});
    // The order is now ramp, empty, raised ramp. The search stops at the empty one, so the raised
    // channel that won a moment ago is no longer reached and y falls back to 0.
    EXPECT_NEAR(pose_of(1.0f)[3][1], 0.0f, 1e-5f);
    // An invalid selection animates nothing.
    m_model.m_selected_animation = 5;
    // Index 5 lies beyond the three entries, so the node's own transform comes back although
    // channels for node 0 exist.
    EXPECT_EQ(m_model.animated_node_transform(0), m_mesh.m_nodes[0].m_transform);
}

using ModelInspectorTest = EditorProbe;

// Pause, Resume and Stop act on the selected animation whichever row they are pressed in, while
// Loop and Play first select their own row. The presses build on each other, so their order
// matters.
TEST_F(ModelInspectorTest, TheRowButtonsActOnTheSelectedAnimation)
{
    Mesh mesh("rig.dae", "meshes/", FileType::dae, true);
    mesh.m_animations = {animation_of("walk", 20), animation_of("run", 30), animation_of("jump", 12)};
    Model model;
    model.m_mesh = ResourceHandler<Mesh>(&mesh);
    model.m_animations.resize(3);
    model.m_selected_animation = 0;
    model.m_animations[0].m_time = 5.0f;
    // Returns a callable that draws row i. The index is captured by value because the parameter is
    // gone by the time the callable runs; mesh and model outlive it and are captured by reference.
    const auto row = [&](unsigned int i)
    { return [&, i] { show_animation_player(i, mesh.m_animations[i], model); }; };
    // The time comes from the selected entry 0, the frame count from the row's own animation.
    EXPECT_TRUE(rows_in_order(logged_rows(row(1)), {"Frame: 5.000000 / 30"}));

    // The number after ## is the row's index and keeps equal buttons of different rows apart.
    // Pressed in row 2, it pauses entry 0.
    press(id_of({"Pause##2"}, false), row(2));
    EXPECT_TRUE(model.m_animations[0].m_paused);
    EXPECT_FALSE(model.m_animations[2].m_paused);
    press(id_of({"Resume##1"}, false), row(1));
    EXPECT_FALSE(model.m_animations[0].m_paused);
    press(id_of({"Loop##2"}, false), row(2));
    EXPECT_EQ(model.m_selected_animation, 2u);
    EXPECT_TRUE(model.m_animations[2].m_loop);
    EXPECT_TRUE(model.m_animate);
    model.m_animations[2].m_time = 3.0f;
    // Pressed in row 0 while 2 is selected: entry 2 is the one rewound from 3 to 0.
    press(id_of({"Stop##0"}, false), row(0));
    EXPECT_FALSE(model.m_animate);
    EXPECT_EQ(model.m_animations[2].m_time, 0.0f);
    model.m_animations[1].m_animation_speed = -10.0f;
    // Entry 1 runs backwards, so Play starts it at its last shown frame, 30 - 2 = 28.
    press(id_of({"Play##1"}, false), row(1));
    EXPECT_EQ(model.m_selected_animation, 1u);
    EXPECT_EQ(model.m_animations[1].m_time, 28.0f);
    EXPECT_FALSE(model.m_animations[1].m_loop);

    // The tabs of the model bar: "Animations" only for a mesh with animations.
    model.m_materials.resize(1);
    const auto panel = [&] { model.show_m_mesh(); };
    EXPECT_TRUE(has_row(logged_rows(panel), "Animations"));
    // Only the model's playback entries are cleared; the mesh keeps its three animations. The tab
    // therefore goes by the model's entries.
    model.m_animations.clear();
    const std::vector<std::string> rows = logged_rows(panel);
    EXPECT_TRUE(has_row(rows, "Meshes"));
    EXPECT_FALSE(has_row(rows, "Animations"));
    // Lets go of the local mesh before it goes out of scope.
    model.m_mesh.clear();
}

// ---- A keyed node drawn by the renderer -------------------------------------------------------

namespace
{
// A triangle round the origin facing +Z, drawn by the node "mover".
constexpr const char* collada_head = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="tri" name="tri">
      <mesh>
        <source id="tri-pos">
          <float_array id="tri-pos-array" count="9">-1 -1 0 1 -1 0 0 1 0</float_array>
          <technique_common>
            <accessor source="#tri-pos-array" count="3" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="tri-vtx"><input semantic="POSITION" source="#tri-pos"/></vertices>
        <triangles count="1"><input semantic="VERTEX" source="#tri-vtx" offset="0"/><p>0 1 2</p></triangles>
      </mesh>
    </geometry>
  </library_geometries>
)";
// The node's matrix is the identity, the same as key 0 of the animation. Its id and sid form the
// channel's target "mover/transform", so renaming either one breaks the link.
constexpr const char* collada_tail = R"(  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="mover" name="mover" type="NODE">
        <matrix sid="transform">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
        <instance_geometry url="#tri"/>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
// Four keys of the node's matrix: at x = 0, then three times at x = 10 (out of view).
constexpr const char* collada_animation = R"(  <library_animations>
    <animation id="mover-anim">
      <source id="t">
        <float_array id="t-array" count="4">0 1 2 3</float_array>
        <technique_common><accessor source="#t-array" count="4" stride="1"><param name="TIME" type="float"/></accessor></technique_common>
      </source>
      <source id="m">
        <float_array id="m-array" count="64">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1
          1 0 0 10 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 10 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 10 0 1 0 0 0 0 1 0 0 0 0 1</float_array>
        <technique_common><accessor source="#m-array" count="4" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common>
      </source>
      <source id="i">
        <Name_array id="i-array" count="4">LINEAR LINEAR LINEAR LINEAR</Name_array>
        <technique_common><accessor source="#i-array" count="4" stride="1"><param name="INTERPOLATION" type="name"/></accessor></technique_common>
      </source>
      <sampler id="s">
        <input semantic="INPUT" source="#t"/><input semantic="OUTPUT" source="#m"/><input semantic="INTERPOLATION" source="#i"/>
      </sampler>
      <channel source="#s" target="mover/transform"/>
    </animation>
  </library_animations>
)";

// Takes the whole path from COLLADA files on disk through the resource manager to a drawn pixel,
// where the tests above work on meshes built in memory.
class AnimatedModelTest : public RendererTest
{
protected:
    void extra_resources(const std::filesystem::path& resources) override
    {
        write(resources / "meshes" / "rig.dae", std::string(collada_head) + collada_tail);
        // The test asks only for rig.dae, yet finds this file's animation on it under the name
        // "move", the part between ".anim." and ".dae". The id inside the document is a different
        // one, "mover-anim".
        write(resources / "meshes" / "rig.anim.move.dae",
              std::string(collada_head) + collada_animation + collada_tail);
    }
    static void write(const std::filesystem::path& path, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the text is flushed
        // before the function returns.
        std::ofstream(path) << text;
    }
};
} // namespace

TEST_F(AnimatedModelTest, TheSelectedAnimationPosesTheDrawnNode)
{
    add_camera(glm::vec3(0.0f, 0.0f, 5.0f));
    add_light(glm::vec3(0.0f, 0.0f, -1.0f));
    Model* model = add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    // The cube only provides an object with a model component; its mesh is swapped for the rig.
    model->m_mesh = m_manager.get<Mesh>("rig.dae");
    ASSERT_TRUE(model->m_mesh);
    // Both calls must follow the swap: they bring the playback entries and the materials in line
    // with the new mesh, and the lines below index into both.
    model->sync_animations();
    model->reset_materials();
    model->m_materials.at(0).m_diffuse = m_manager.get<Texture>("white.png");
    ASSERT_EQ(model->m_animations.size(), 1u);
    ASSERT_EQ(model->m_mesh->m_animations[0].m_name, "move");
    ASSERT_EQ(model->m_mesh->m_animations[0].m_frame_count, 4);

    render_frame();
    // A pixel the triangle covers in its rest pose; its red value is the measure for the two
    // frames that follow.
    const std::array<int, 3> still = composite_pixel(8, 8);
    EXPECT_GT(still[0], 40) << "not animated: the file's pose";
    model->play_animation(0, true);
    model->m_animations[0].m_paused = true;
    // Set after play_animation, whose restart would overwrite it. The pause keeps a time step from
    // moving it, so the frame shows exactly key 1, at x = 10.
    model->m_animations[0].m_time = 1.0f;
    render_frame();
    EXPECT_LT(composite_pixel(8, 8)[0], still[0] / 2) << "key 1 moved the triangle away";
    model->m_animations[0].m_time = 0.0f;
    render_frame();
    // Exact equality is possible because key 0 and the node's own matrix are both the identity, so
    // both frames draw the same picture.
    EXPECT_EQ(composite_pixel(8, 8), still) << "key 0 is the file's pose";
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(reports_besides_missing().empty()) << reports_besides_missing().front();
}
