// The session the repository ships: resources/sessions/default.session_data with its level and
// the files its default objects name, opened through a config file that names it.
//
// The files are written by the content program's "default" step
// (tools/content/default_session_writer.cpp); to write them again (after the default objects
// change), run `scripts/make_content.sh default`. The test opens what is committed the way the
// program does at start-up.
#include "tools/content/default_session_writer.h"

#include "engine/application/startup.h"
#include "engine/components/camera.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
const std::filesystem::path repository = source_root;

std::string file_bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

// The writer makes, byte for byte, the images and meshes that are shipped (its level and session
// hold address ids, which differ on every run), and the level and session beside them.
TEST(ShippedSessionTest, TheWriterMakesTheShippedImagesAndMeshes)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelk_default_session_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    write_default_session(folder);
    for (const char* file :
         {"textures/icons/settings.png", "textures/icons/cameras.png", "textures/icons/light.png",
          "textures/sky/sky_back.png", "textures/sky/sky_front.png", "textures/sky/sky_left.png",
          "textures/sky/sky_right.png", "textures/sky/sky_top.png", "textures/sky/sky_bot.png",
          "meshes/sphere.obj", "meshes/showroom.obj"})
    {
        const std::string written = file_bytes(folder / file);
        EXPECT_FALSE(written.empty()) << file;
        EXPECT_TRUE(written == file_bytes(repository / "resources" / file)) << file;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "levels" / default_level_name));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "sessions" / default_session_name));
    std::filesystem::remove_all(folder);
}

// Without a window the session's images and meshes cannot be uploaded, so each reports that no
// OpenGL context is current; nothing else may be reported.
TEST(ShippedSessionTest, TheDefaultSessionOpensWithNothingElseReported)
{
    EngineState engine((repository / "resources").string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    ReportCapture capture;
    Scene* scratch = make_scene_ready();
    engine.m_current_scene = scratch;
    // The repository's "zelk.config" names the game's start session; this config names the
    // default one.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / "zelk_default_session.config";
    write_zelk_config("default.session_data", config.string());
    editor_init(engine, *scratch, config.string());
    std::filesystem::remove(config);
    ASSERT_EQ(engine.m_run_state, run_state_load_session);
    load_session(engine);
    std::vector<std::string> other_reports;
    for (const std::string& text : capture.texts())
        if (text.find("could not be loaded: no OpenGL context is current") == std::string::npos)
            other_reports.push_back(text);
    EXPECT_EQ(other_reports, std::vector<std::string>{});
    EXPECT_EQ(engine.get_current_level_name(), "default.level");
    ASSERT_NE(engine.m_current_scene, nullptr);
    EXPECT_EQ(engine.m_current_scene->m_object_manager->objects().size(), 10u);
    // Its free cameras keep the perspective projection when the window is resized (the flag a
    // resize reads is the file's).
    const ObjectManager& manager = *engine.m_current_scene->m_object_manager;
    for (const Camera* camera : {manager.m_camera_play, manager.m_camera_editor})
    {
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->m_perspective);
    }
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
}
