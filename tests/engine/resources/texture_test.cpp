// Textures decoded and uploaded in a real window: the channels forced by the file type, the
// vertical flip, the filter chosen by the width, a file that cannot be decoded, unloading, and
// render textures made once.
#include "engine/resources/texture.h"

#include "gl_window.h"
#include "support/report_capture.h"

#include <GL/glew.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// An image whose every pixel of row y (counted from the top of the file) holds the channel
// values 10 + 40 * y + 10 * c; a fourth channel holds 128.
std::vector<uint8_t> row_image(int width, int height, int channels)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels.push_back(c == 3 ? 128 : static_cast<uint8_t>(10 + 40 * y + 10 * c));
    return pixels;
}

void write_image(const std::string& path, int width, int height, int channels)
{
    const std::vector<uint8_t> pixels = row_image(width, height, channels);
    const std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "png")
        stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels);
    else if (extension == "tga")
        stbi_write_tga(path.c_str(), width, height, channels, pixels.data());
    else
        stbi_write_jpg(path.c_str(), width, height, channels, pixels.data(), 100);
}

// Level 0 as RGBA bytes, first row first.
std::vector<uint8_t> read_back(GLuint name, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class TextureTest : public GlResourceTest
{
protected:
    Texture& texture(const std::string& name) { return *m_manager.table<Texture>().find(name); }
};
} // namespace

// png is always RGBA (a grey file gains three channels), tga and jpg always RGB (a tga loses its
// alpha); the first uploaded row is the bottom row of the file.
TEST_F(TextureTest, FileTypeForcesTheChannelsAndRowsAreFlipped)
{
    struct Case
    {
        const char* name;
        int channels_in_file;
        bool alpha;
        bool exact; // lossless, so the rows can be compared
    };
    const Case cases[] = {
        {"grey.png", 1, true, true},
        {"alpha.png", 4, true, true},
        {"alpha.tga", 4, false, true},
        {"photo.jpg", 3, false, false},
    };
    m_tree.make_folder("resources/textures");
    for (const Case& c : cases)
        write_image(m_tree.path("resources/textures/") + c.name, 3, 2, c.channels_in_file);
    scan();

    ReportCapture capture;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ResourceHandler<Texture> handle = m_manager.get<Texture>(c.name);
        ASSERT_TRUE(handle && handle->is_loaded());
        EXPECT_EQ(handle->m_width, 3);
        EXPECT_EQ(handle->m_height, 2);
        EXPECT_EQ(level_parameter(handle->m_texture_id, GL_TEXTURE_WIDTH), 3);
        EXPECT_EQ(level_parameter(handle->m_texture_id, GL_TEXTURE_HEIGHT), 2);
        EXPECT_EQ(level_parameter(handle->m_texture_id, GL_TEXTURE_RED_SIZE), 8);
        EXPECT_EQ(level_parameter(handle->m_texture_id, GL_TEXTURE_ALPHA_SIZE), c.alpha ? 8 : 0);
        if (!c.exact)
            continue;
        const std::vector<uint8_t> pixels = read_back(handle->m_texture_id, 3, 2);
        for (int row = 0; row < 2; ++row)
        {
            const int file_row = 1 - row;
            const uint8_t* first = &pixels[static_cast<size_t>(row) * 3 * 4];
            const uint8_t base = static_cast<uint8_t>(10 + 40 * file_row);
            const bool grey = c.channels_in_file == 1;
            EXPECT_EQ(first[0], base);
            EXPECT_EQ(first[1], grey ? base : base + 10);
            EXPECT_EQ(first[2], grey ? base : base + 20);
            EXPECT_EQ(first[3], c.alpha && !grey ? 128 : 255);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(capture.count(), 0u);
}

// Images up to 10 pixels wide are sampled nearest, wider ones linearly; the height plays no
// part. Both wraps clamp to the edge.
TEST_F(TextureTest, FilterFollowsTheWidthAndWrapsClamp)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        GLint filter;
    };
    const Case cases[] = {
        {"ten.png", 10, 40, GL_NEAREST},
        {"eleven.png", 11, 1, GL_LINEAR},
        {"tall.tga", 1, 11, GL_NEAREST},
        {"wide.tga", 11, 1, GL_LINEAR},
    };
    m_tree.make_folder("resources/textures");
    for (const Case& c : cases)
        write_image(m_tree.path("resources/textures/") + c.name, c.width, c.height, 3);
    scan();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ResourceHandler<Texture> handle = m_manager.get<Texture>(c.name);
        ASSERT_TRUE(handle && handle->is_loaded());
        const GLuint name = handle->m_texture_id;
        EXPECT_EQ(texture_parameter(name, GL_TEXTURE_MIN_FILTER), c.filter);
        EXPECT_EQ(texture_parameter(name, GL_TEXTURE_MAG_FILTER), c.filter);
        EXPECT_EQ(texture_parameter(name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(texture_parameter(name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }
}

// A file that is no image, or that is gone by the time it loads, warns and still counts as
// loaded: a texture name without an image, sampled nearest since its width stays 0.
TEST_F(TextureTest, UndecodableFileWarnsAndStillCountsAsLoaded)
{
    m_tree.write("resources/textures/broken.png", "not an image");
    m_tree.write("resources/textures/gone.jpg", "");
    scan();
    std::filesystem::remove(m_tree.path("resources/textures/gone.jpg"));

    for (const char* name : {"broken.png", "gone.jpg"})
    {
        SCOPED_TRACE(name);
        ReportCapture capture;
        const ResourceHandler<Texture> handle = m_manager.get<Texture>(name);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: resource " + std::string(name) +
                                                            " could not be loaded"});
        ASSERT_TRUE(handle->is_loaded());
        EXPECT_TRUE(glIsTexture(handle->m_texture_id));
        EXPECT_EQ(handle->m_width, 0);
        EXPECT_EQ(level_parameter(handle->m_texture_id, GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(texture_parameter(handle->m_texture_id, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    }
}

// Unloading deletes the texture and keeps the size; the next load makes the texture again. A
// later failed decode keeps the size of the last good one.
TEST_F(TextureTest, UnloadDeletesTheTextureAndKeepsTheSize)
{
    m_tree.make_folder("resources/textures");
    write_image(m_tree.path("resources/textures/a.png"), 12, 5, 4);
    scan();
    Texture& a = texture("a.png");
    ASSERT_TRUE(a.load());
    const GLuint first = a.m_texture_id;
    ASSERT_TRUE(glIsTexture(first));

    a.unload();
    EXPECT_FALSE(a.is_loaded());
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(a.m_width, 12);
    EXPECT_EQ(a.m_height, 5);

    m_tree.write("resources/textures/a.png", "now broken");
    ReportCapture capture;
    ASSERT_TRUE(a.load());
    EXPECT_EQ(capture.count(), 1u);
    EXPECT_TRUE(glIsTexture(a.m_texture_id));
    EXPECT_EQ(a.m_width, 12);
    // The kept width still chooses the filter.
    EXPECT_EQ(texture_parameter(a.m_texture_id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

// A render texture is made once: a second create keeps the first texture, size and formats.
TEST_F(TextureTest, RenderTextureIsCreatedOnce)
{
    const std::vector<uint8_t> pixels = row_image(4, 2, 4);
    RenderTexture target;
    EXPECT_FALSE(target.m_created);
    target.create({4, 2}, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, GL_REPEAT, pixels.data());
    ASSERT_TRUE(target.m_created);
    const GLuint first = target.m_texture_id;
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(texture_parameter(first, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texture_parameter(first, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(read_back(first, 4, 2), pixels);

    target.create({8, 8}, GL_R32F, GL_RED, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_EDGE, nullptr);
    EXPECT_EQ(target.m_texture_id, first);
    EXPECT_EQ(target.m_size, glm::ivec2(4, 2));
    EXPECT_EQ(target.m_internal_format, GL_RGBA8);
    EXPECT_EQ(target.m_format, GL_RGBA);
    EXPECT_EQ(target.m_data_type, GL_UNSIGNED_BYTE);
    EXPECT_EQ(texture_parameter(first, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
