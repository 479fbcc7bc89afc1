// The program's start-up in a small window, from the repository folder as the game runs: nothing
// is reported, and the behaviour-tree editor's settings file is neither read nor missed while
// nothing opens the editor.
#include "engine/application/engine_loop.h"
#include "engine/core/engine.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/platform/window.h"
#include "support/gl_driver.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

TEST(EngineStart, TheProgramsStartReportsNothingAndLeavesTheEditorSettingsUnread)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const std::filesystem::path previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(source_root);
    BlueprintEditorState& tree_editor = blueprint_editor();
    tree_editor.m_settings_path = "no editor folder/EditorSettings.stt"; // would warn when read
    tree_editor.m_settings_read = false;
    ReportCapture capture;
    EngineStartOptions options;
    options.m_window_width = 64;
    options.m_window_height = 64;
    options.m_imgui_layout_file = false;
    options.m_audio = EngineAudio::silent;
    const bool started = engine_start(engine_state(), options);
    if (window_open())
        keep_gl_driver_loaded();
    EXPECT_TRUE(started);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
    EXPECT_FALSE(tree_editor.m_settings_read);
    engine_shutdown();
    set_current_resource_manager(nullptr);
    tree_editor.m_settings_path = blueprint_editor_settings_file;
    std::filesystem::current_path(previous_folder);
}
