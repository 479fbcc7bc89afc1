// Test fixture base: a small real window (16 by 16) whose OpenGL context is current, with no
// imgui.ini read or written there (tests run side by side in one folder); skips without a
// display. A derived fixture calls SetUp first and goes on only when the window is open
// (window_open()), and closes it last by TearDown.
#pragma once

#include "engine/platform/window.h"
#include "support/gl_driver.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <imgui.h>

class SmallWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        create_window(16, 16);
        ASSERT_TRUE(window_open());
        ImGui::GetIO().IniFilename = nullptr;
        keep_gl_driver_loaded();
    }
    void TearDown() override
    {
        if (window_open())
            destroy_window();
    }
};
