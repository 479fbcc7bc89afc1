// Test fixture: a small real window whose OpenGL context is current, and a resources/ tree in a
// temporary folder with a resource manager over it (the current manager while the test runs).
// Skips without a display.
#pragma once

#include "engine/resources/resource_manager.h"
#include "support/small_window.h"
#include "temp_tree.h"

#include <GL/glew.h>

class GlResourceTest : public SmallWindowTest
{
protected:
    void SetUp() override
    {
        SmallWindowTest::SetUp();
        if (!window_open())
            return;
        m_previous = set_current_resource_manager(&m_manager);
    }
    void TearDown() override
    {
        if (window_open())
            set_current_resource_manager(m_previous);
        SmallWindowTest::TearDown();
    }

    // Lists the tree, after the test has written its files.
    void scan() { m_manager.scan_resources(); }

    TempTree m_tree;
    ResourceManager m_manager{m_tree.path("resources")};
    ResourceManager* m_previous = nullptr;
};

// A parameter of level 0 of a 2D texture, and a parameter of the texture itself (-1 when the
// query gives nothing). Both leave the texture bound.
inline GLint level_parameter(GLuint name, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

inline GLint texture_parameter(GLuint name, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}
