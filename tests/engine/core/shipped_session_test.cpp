// The session the repository ships: resources/sessions/default.session_data with its level and
// the files its default objects name, opened through a config file that names it.
//
// The files are written by the content program's "default" step
// (tools/content/default_session_writer.cpp); to write them again (after the default objects
// change), run `scripts/make_content.sh default`. The test opens what is committed the way the
// program does at start-up.
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/editor/startup.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;
} // namespace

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
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
}
