// Framebuffers assembled from render textures in a real window: attachments and draw buffers in
// list order, completeness, the depth border, the first colour texture, and a teardown that
// deletes only the framebuffer's own objects.
#include "engine/graphics/framebuffer.h"

#include "engine/resources/gl_window.h"
#include "support/report_capture.h"

#include <GL/glew.h>

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <vector>

namespace
{
RenderTexture color_target(glm::ivec2 size, int internal_format, int format, int data_type)
{
    RenderTexture target;
    target.create(size, internal_format, format, data_type, GL_LINEAR, GL_CLAMP_TO_EDGE);
    return target;
}
RenderTexture depth_target(glm::ivec2 size)
{
    RenderTexture target;
    target.create(size, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_BORDER);
    return target;
}

GLint bound_framebuffer()
{
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

// The texture attached at the attachment point of the framebuffer, 0 when none is.
GLint attached_texture(GLuint framebuffer, GLenum attachment)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    GLint name = 0;
    if (type == GL_TEXTURE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return name;
}

std::vector<GLint> draw_buffers(GLuint framebuffer, int count)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<GLint> buffers;
    for (int n = 0; n < count; ++n)
    {
        GLint buffer = -1;
        glGetIntegerv(GL_DRAW_BUFFER0 + n, &buffer);
        buffers.push_back(buffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return buffers;
}

GLenum status(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum result = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return result;
}

glm::vec4 border_color(GLuint texture)
{
    glm::vec4 color(-1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, &color.x);
    return color;
}

const std::string no_color_report = "error: accessing an invalid color texture from a framebuffer0";

// The renderer's shapes of framebuffer, at a small size: the G-buffer (three colours and depth),
// the shadow map (depth only) and a single-colour pass target.
class FramebufferTest : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_position = color_target({8, 4}, GL_RGBA16F, GL_RGBA, GL_FLOAT);
        m_normal = color_target({8, 4}, GL_RGBA16F, GL_RGBA, GL_FLOAT);
        m_color = color_target({8, 4}, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
        m_depth = depth_target({8, 4});
        m_shadow = depth_target({16, 16});
    }

    // Generates the object, as the owner does, and attaches the textures.
    void assemble(Framebuffer& framebuffer, const std::vector<RenderTexture>& colors,
                  const RenderTexture* depth)
    {
        glGenFramebuffers(1, &framebuffer.m_fbo);
        framebuffer.set_color_textures(colors);
        EXPECT_EQ(bound_framebuffer(), 0);
        if (depth)
        {
            framebuffer.set_depth_texture(*depth);
            EXPECT_EQ(bound_framebuffer(), 0);
        }
    }

    RenderTexture m_position;
    RenderTexture m_normal;
    RenderTexture m_color;
    RenderTexture m_depth;
    RenderTexture m_shadow;
};
} // namespace

// Colour texture n is attachment n and draws into draw buffer n; the depth texture gets a white
// border; every shape is complete; the first colour texture gives the pass its name and size.
TEST_F(FramebufferTest, AttachmentsFollowTheListAndAreComplete)
{
    struct Case
    {
        const char* name;
        std::vector<RenderTexture> colors;
        const RenderTexture* depth;
    };
    const RenderTexture ssao = color_target({5, 3}, GL_RED, GL_RGB, GL_FLOAT);
    const Case cases[] = {
        {"g-buffer", {m_color, m_position, m_normal}, &m_depth},
        {"shadow", {}, &m_shadow},
        {"ssao", {ssao}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportCapture capture;
        Framebuffer framebuffer;
        if (c.colors.empty())
        {
            assemble(framebuffer, c.colors, c.depth);
        }
        else
        {
            // A first list is replaced, not added to.
            assemble(framebuffer, {m_normal}, nullptr);
            framebuffer.set_color_textures(c.colors);
            if (c.depth)
                framebuffer.set_depth_texture(*c.depth);
        }
        const GLuint fbo = framebuffer.m_fbo;
        EXPECT_EQ(status(fbo), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        ASSERT_EQ(framebuffer.m_color_textures.size(), c.colors.size());
        std::vector<GLint> expected_buffers;
        for (size_t n = 0; n < c.colors.size(); ++n)
        {
            EXPECT_EQ(framebuffer.m_color_textures[n].m_texture_id, c.colors[n].m_texture_id);
            EXPECT_EQ(attached_texture(fbo, GL_COLOR_ATTACHMENT0 + n),
                      static_cast<GLint>(c.colors[n].m_texture_id));
            expected_buffers.push_back(static_cast<GLint>(GL_COLOR_ATTACHMENT0 + n));
        }
        expected_buffers.resize(4, GL_NONE);
        EXPECT_EQ(draw_buffers(fbo, 4), expected_buffers);

        const GLint depth_name = c.depth ? static_cast<GLint>(c.depth->m_texture_id) : 0;
        EXPECT_EQ(attached_texture(fbo, GL_DEPTH_ATTACHMENT), depth_name);
        EXPECT_EQ(framebuffer.m_depth_texture.m_texture_id, static_cast<uint32_t>(depth_name));
        if (c.depth)
        {
            EXPECT_EQ(border_color(c.depth->m_texture_id), glm::vec4(1.0f));
            EXPECT_EQ(framebuffer.m_depth_texture.m_size, c.depth->m_size);
        }
        EXPECT_EQ(capture.count(), 0u);

        const RenderTexture& first = framebuffer.color_texture();
        if (c.colors.empty())
        {
            EXPECT_EQ(capture.texts(), std::vector<std::string>{no_color_report});
            EXPECT_FALSE(first.m_created);
            EXPECT_EQ(first.m_texture_id, 0u);
            EXPECT_EQ(first.m_size, glm::ivec2(0, 0));
        }
        else
        {
            EXPECT_EQ(capture.count(), 0u);
            EXPECT_EQ(first.m_texture_id, c.colors[0].m_texture_id);
            EXPECT_EQ(first.m_size, c.colors[0].m_size);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Release deletes the framebuffer object and the depth texture and keeps the owner's colour
// textures. A second release finds nothing and touches nothing, not even a framebuffer that has
// since been given the first one's name; destruction releases too.
TEST_F(FramebufferTest, ReleaseDeletesOnlyItsOwnObjects)
{
    ReportCapture capture;
    Framebuffer framebuffer;
    assemble(framebuffer, {m_color, m_position, m_normal}, &m_depth);
    const GLuint fbo = framebuffer.m_fbo;
    ASSERT_TRUE(glIsFramebuffer(fbo));

    framebuffer.release();
    EXPECT_FALSE(glIsFramebuffer(fbo));
    EXPECT_EQ(framebuffer.m_fbo, 0u);
    EXPECT_FALSE(glIsTexture(m_depth.m_texture_id));
    EXPECT_FALSE(framebuffer.m_depth_texture.m_created);
    for (const RenderTexture* owned : {&m_color, &m_position, &m_normal, &m_shadow})
        EXPECT_TRUE(glIsTexture(owned->m_texture_id));
    EXPECT_TRUE(framebuffer.m_color_textures.empty());
    EXPECT_EQ(capture.count(), 0u);
    framebuffer.color_texture();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{no_color_report});

    // Another framebuffer and a new depth texture, which may reuse the released names.
    Framebuffer other;
    const RenderTexture depth = depth_target({8, 4});
    assemble(other, {m_color}, &depth);
    framebuffer.release();
    EXPECT_TRUE(glIsFramebuffer(other.m_fbo));
    EXPECT_TRUE(glIsTexture(depth.m_texture_id));
    EXPECT_EQ(status(other.m_fbo), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The owner deleted the depth texture first: the framebuffer only forgets it.
    glDeleteTextures(1, &depth.m_texture_id);
    other.release();
    EXPECT_FALSE(other.m_depth_texture.m_created);
    EXPECT_TRUE(glIsTexture(m_color.m_texture_id));

    // Destruction releases as well.
    std::optional<Framebuffer> scoped(std::in_place);
    assemble(*scoped, {m_position}, &m_shadow);
    const GLuint scoped_fbo = scoped->m_fbo;
    ASSERT_TRUE(glIsFramebuffer(scoped_fbo));
    scoped.reset();
    EXPECT_FALSE(glIsFramebuffer(scoped_fbo));
    EXPECT_FALSE(glIsTexture(m_shadow.m_texture_id));
    EXPECT_TRUE(glIsTexture(m_position.m_texture_id));
    EXPECT_EQ(capture.count(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With no context (no window, or after it closed) release and destruction only clear the records:
// the objects went with their context.
TEST(FramebufferWithoutContext, ReleaseOnlyClearsTheRecords)
{
    Framebuffer framebuffer;
    framebuffer.m_fbo = 3;
    framebuffer.m_color_textures.resize(2);
    framebuffer.m_depth_texture.m_texture_id = 4;
    framebuffer.m_depth_texture.m_created = true;
    framebuffer.release();
    EXPECT_EQ(framebuffer.m_fbo, 0u);
    EXPECT_TRUE(framebuffer.m_color_textures.empty());
    EXPECT_FALSE(framebuffer.m_depth_texture.m_created);

    // The destructor takes the same path.
    framebuffer.m_fbo = 3;
    framebuffer.m_depth_texture.m_created = true;
}
