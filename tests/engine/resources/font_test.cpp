// Fonts rendered into glyph textures in a real window: the records against FreeType's own
// metrics and bitmaps, the fonts the repository ships, glyphs too large to render, unloading,
// files that cannot be opened, and loads without the library or without a context.
#include "engine/resources/font.h"

#include "gl_window.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;
const std::filesystem::path shipped_fonts = repository / "resources" / "fonts";

// The font files the game and the editor ask for by name.
const char* const font_names[] = {"Roboto-Regular.ttf", "Roboto-Medium.ttf", "Consolas.ttf",
                                  "Curse Casual.ttf", "American Desktop.ttf"};

// What FreeType itself renders for a character at a pixel height, read independently of the engine.
struct Reference
{
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<unsigned char> pixels; // rows top first, tightly packed
};

Reference freetype_reference(const std::string& path, char c, int pixel_height)
{
    Reference reference;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return reference;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
    {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_height));
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) == 0)
        {
            const FT_GlyphSlot slot = face->glyph;
            reference.width = static_cast<int>(slot->bitmap.width);
            reference.rows = static_cast<int>(slot->bitmap.rows);
            reference.left = slot->bitmap_left;
            reference.top = slot->bitmap_top;
            reference.advance = static_cast<int>(slot->advance.x);
            for (int row = 0; row < reference.rows; ++row)
                for (int x = 0; x < reference.width; ++x)
                    reference.pixels.push_back(slot->bitmap.buffer[row * slot->bitmap.pitch + x]);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return reference;
}

std::vector<unsigned char> read_red(GLuint name, int width, int rows)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * rows);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLint unpack_alignment()
{
    GLint value = -1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    return value;
}

// A TrueType font of three glyphs: an empty one for every unmapped code, 'A' a square of
// `a_size` units and 'B' a square of 500 units, on an em of 1000 units.
std::string square_font(int16_t a_size)
{
    std::string out;
    const auto u16 = [](std::string& to, int value)
    {
        to += static_cast<char>((value >> 8) & 0xFF);
        to += static_cast<char>(value & 0xFF);
    };
    const auto u32 = [&](std::string& to, uint32_t value)
    {
        u16(to, static_cast<int>(value >> 16));
        u16(to, static_cast<int>(value & 0xFFFF));
    };
    const auto words = [&](std::initializer_list<int> values)
    {
        std::string to;
        for (const int value : values)
            u16(to, value);
        return to;
    };
    // One contour of four points on the curve, the corners of a square from the origin.
    const auto square = [&](int size)
    {
        return words({1, 0, 0, size, size, 3, 0}) + std::string(4, '\x01') + words({0, size, 0, -size}) +
               words({0, 0, size, 0});
    };
    const std::string glyphs[] = {"", square(a_size), square(500)};
    std::string glyf;
    std::string loca;
    for (const std::string& glyph : glyphs)
    {
        u16(loca, static_cast<int>(glyf.size() / 2));
        glyf += glyph;
    }
    u16(loca, static_cast<int>(glyf.size() / 2));
    std::string head = words({1, 0, 1, 0, 0, 0, 0x5F0F, 0x3CF5, 0, 1000}) + std::string(16, '\0') +
                       words({0, 0, a_size, a_size, 0, 8, 2, 0, 0});
    std::string hhea = words({1, 0, 800, -200, 0, a_size, 0, 0, a_size, 1, 0, 0, 0, 0, 0, 0, 0, 3});
    std::string maxp = words({1, 0, 3, 4, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    std::string hmtx = words({500, 0, a_size, 0, 600, 0});
    // A Windows Unicode map of format 4: 'A' and 'B' to glyphs 1 and 2, and the closing segment.
    std::string cmap =
        words({0, 1, 3, 1, 0, 12, 4, 32, 0, 4, 4, 1, 0, 66, 0xFFFF, 0, 65, 0xFFFF, -64 & 0xFFFF, 1, 0, 0});
    const std::pair<const char*, std::string*> tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                                                           {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                                                           {"maxp", &maxp}};
    out = words({1, 0, static_cast<int>(std::size(tables)), 0, 0, 0});
    std::string body;
    const size_t start = out.size() + 16 * std::size(tables);
    for (const auto& [tag, data] : tables)
    {
        out += tag;
        u32(out, 0);
        u32(out, static_cast<uint32_t>(start + body.size()));
        u32(out, static_cast<uint32_t>(data->size()));
        body += *data + std::string((4 - data->size() % 4) % 4, '\0');
    }
    return out + body;
}

// A window, a resources/ tree holding copies of the given shipped fonts, and FreeType started.
class FontTest : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped())
            return;
        init_font_library();
    }
    void TearDown() override
    {
        if (window_open())
            shutdown_font_library();
        GlResourceTest::TearDown();
    }

    void ship(const std::string& name)
    {
        m_tree.make_folder("resources/fonts");
        std::filesystem::copy_file(shipped_fonts / name, m_tree.path("resources/fonts/" + name));
    }
    Font& font(const std::string& name) { return *m_manager.table<Font>().find(name); }
};
} // namespace

// Every font the game uses is shipped and renders a record for each code 0 to 127 (a space
// included) whose texture exists with the record's size, one 8-bit red channel, clamped and
// filtered linearly; the load leaves the unpack alignment at 1 and no texture bound.
TEST_F(FontTest, EveryShippedFontRendersAllCodes)
{
    ResourceManager shipped((repository / "resources").string());
    shipped.scan_resources();
    ReportCapture capture;
    for (const char* name : font_names)
    {
        SCOPED_TRACE(name);
        Font* font = shipped.table<Font>().find(name);
        ASSERT_NE(font, nullptr);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        ASSERT_TRUE(font->load());
        EXPECT_EQ(unpack_alignment(), 1);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);

        ASSERT_EQ(font->m_glyphs.size(), 128u);
        EXPECT_EQ(font->m_glyphs.begin()->first, 0);
        EXPECT_EQ(font->m_glyphs.rbegin()->first, 127);
        std::set<uint32_t> names;
        for (const auto& [c, glyph] : font->m_glyphs)
        {
            ASSERT_TRUE(glIsTexture(glyph.m_texture_id)) << int(c);
            names.insert(glyph.m_texture_id);
            EXPECT_EQ(level_parameter(glyph.m_texture_id, GL_TEXTURE_WIDTH), glyph.m_size.x) << int(c);
            EXPECT_EQ(level_parameter(glyph.m_texture_id, GL_TEXTURE_HEIGHT), glyph.m_size.y) << int(c);
            if (glyph.m_size.x > 0)
            {
                EXPECT_EQ(level_parameter(glyph.m_texture_id, GL_TEXTURE_RED_SIZE), 8) << int(c);
                EXPECT_EQ(level_parameter(glyph.m_texture_id, GL_TEXTURE_GREEN_SIZE), 0) << int(c);
            }
            EXPECT_EQ(texture_parameter(glyph.m_texture_id, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(texture_parameter(glyph.m_texture_id, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(texture_parameter(glyph.m_texture_id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
            EXPECT_EQ(texture_parameter(glyph.m_texture_id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        }
        EXPECT_EQ(names.size(), 128u);
        const FontGlyph& space = font->m_glyphs.at(' ');
        EXPECT_EQ(space.m_size, glm::ivec2(0, 0));
        EXPECT_GT(space.m_advance, 0);
        font->unload();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
}

// The records and bitmaps are FreeType's at 48 pixels: odd widths show that rows are uploaded
// byte-packed, a descender has its top above the baseline by less than its rows, a mono font
// advances every character alike.
TEST_F(FontTest, GlyphsMatchFreeTypeAt48Pixels)
{
    struct Case
    {
        const char* font;
        char c;
    };
    const Case cases[] = {{"Roboto-Regular.ttf", 'A'}, {"Roboto-Regular.ttf", 'g'},
                          {"Roboto-Regular.ttf", '.'}, {"Roboto-Regular.ttf", 'W'},
                          {"Consolas.ttf", 'i'},       {"Consolas.ttf", 'M'}};
    ship("Roboto-Regular.ttf");
    ship("Consolas.ttf");
    scan();
    ReportCapture capture;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.font) + " '" + c.c + "'");
        const ResourceHandler<Font> handle = m_manager.get<Font>(c.font);
        ASSERT_TRUE(handle && handle->is_loaded());
        const FontGlyph glyph = handle->get_character(c.c);
        const Reference reference = freetype_reference(handle->m_path, c.c, 48);
        EXPECT_EQ(glyph.m_size, glm::ivec2(reference.width, reference.rows));
        EXPECT_EQ(glyph.m_bearing, glm::ivec2(reference.left, reference.top));
        EXPECT_EQ(glyph.m_advance, reference.advance);
        // Sane at 48 pixels: visible, no taller than the em plus overshoot, advancing by whole
        // pixels' worth of 1/64 units.
        EXPECT_GT(glyph.m_size.x, 0);
        EXPECT_GT(glyph.m_size.y, 0);
        EXPECT_LT(glyph.m_size.y, 60);
        EXPECT_GE(glyph.m_advance, glyph.m_size.x * 64 / 2);
        EXPECT_LT(glyph.m_advance, 64 * 48);
        EXPECT_EQ(read_red(glyph.m_texture_id, glyph.m_size.x, glyph.m_size.y), reference.pixels);
    }
    const Font& roboto = font("Roboto-Regular.ttf");
    EXPECT_LT(roboto.get_character('g').m_bearing.y, roboto.get_character('g').m_size.y);
    EXPECT_EQ(roboto.get_character('A').m_bearing.y, roboto.get_character('A').m_size.y); // on the baseline
    const Font& mono = font("Consolas.ttf");
    EXPECT_EQ(mono.get_character('i').m_advance, mono.get_character('M').m_advance);
    EXPECT_NE(roboto.get_character('.').m_advance, roboto.get_character('W').m_advance);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
}

// Bytes above 127 have no record: a lookup gives an empty glyph, and each character is reported
// once per font however often it is looked up (the HUD measures and draws its text every frame).
TEST_F(FontTest, CharacterWithoutRecordIsReportedOncePerFontAndCharacter)
{
    ship("Curse Casual.ttf");
    ship("Consolas.ttf");
    scan();
    const ResourceHandler<Font> curse = m_manager.get<Font>("Curse Casual.ttf");
    const ResourceHandler<Font> mono = m_manager.get<Font>("Consolas.ttf");
    ASSERT_TRUE(curse && curse->is_loaded() && mono && mono->is_loaded());
    ReportCapture capture;
    const char missing[] = {static_cast<char>(200), static_cast<char>(128), static_cast<char>(255)};
    for (int frame = 0; frame < 3; ++frame)
        for (const Font* font : {curse.get(), mono.get()})
            for (const char c : missing)
            {
                const FontGlyph glyph = font->get_character(c);
                EXPECT_EQ(glyph.m_texture_id, 0u);
                EXPECT_EQ(glyph.m_size, glm::ivec2(0, 0));
                EXPECT_EQ(glyph.m_advance, 0);
            }
    EXPECT_EQ(capture.texts(), std::vector<std::string>(6, "error: Did not find the font character"));
}

// Unloading deletes every glyph texture and empties the table; loading again renders all 128.
TEST_F(FontTest, UnloadDeletesTheTexturesAndReloadRendersAgain)
{
    ship("Roboto-Medium.ttf");
    scan();
    Font& medium = font("Roboto-Medium.ttf");
    ASSERT_TRUE(medium.load());
    std::vector<GLuint> names;
    for (const auto& [c, glyph] : medium.m_glyphs)
        names.push_back(glyph.m_texture_id);
    medium.unload();
    EXPECT_FALSE(medium.is_loaded());
    EXPECT_TRUE(medium.m_glyphs.empty());
    for (const GLuint name : names)
        EXPECT_FALSE(glIsTexture(name)) << name;

    ASSERT_TRUE(medium.load());
    ASSERT_EQ(medium.m_glyphs.size(), 128u);
    for (const auto& [c, glyph] : medium.m_glyphs)
        EXPECT_TRUE(glIsTexture(glyph.m_texture_id)) << int(c);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A file FreeType cannot open fails the load with one report; nothing is made or left bound, and
// the font is tried again on its next use.
TEST_F(FontTest, FileThatCannotBeOpenedReportsAndStaysUnloaded)
{
    struct Case
    {
        const char* name;
        std::string contents;
        bool remove; // the file is deleted after the scan listed it
    };
    const std::string real = []
    {
        std::ifstream file(shipped_fonts / "Roboto-Regular.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    const Case cases[] = {
        {"missing.ttf", "", true},
        {"empty.ttf", "", false},
        {"text.otf", "this is not a font file at all", false},
        {"truncated.ttf", real.substr(0, 12), false},
    };
    for (const Case& c : cases)
        m_tree.write(std::string("resources/fonts/") + c.name, c.contents);
    scan();
    for (const Case& c : cases)
        if (c.remove)
            std::filesystem::remove(m_tree.path(std::string("resources/fonts/") + c.name));

    glBindTexture(GL_TEXTURE_2D, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportCapture capture;
        Font& broken = font(c.name);
        EXPECT_FALSE(broken.load());
        EXPECT_FALSE(broken.is_loaded());
        EXPECT_TRUE(broken.m_glyphs.empty());
        // The load has said so: lookups on the font give empty glyphs and report nothing more.
        for (const char c : std::string("Score: 12") + static_cast<char>(200))
            EXPECT_EQ(broken.get_character(c).m_advance, 0);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: Failed to load font"});
    }
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A glyph far larger than the pixel height is measured before FreeType renders it (a damaged
// font can describe outlines of thousands of pixels, each taking FreeType a long time): it warns
// and gets an empty record, while the font's other glyphs render as FreeType renders them.
TEST_F(FontTest, GlyphTooLargeForThePixelHeightIsNotRendered)
{
    // 'A' is 30000 units, 1440 pixels at 48; one of 3000 units (144 pixels) is within the limit.
    m_tree.make_folder("resources/fonts");
    m_tree.write("resources/fonts/huge.ttf", square_font(30000));
    m_tree.write("resources/fonts/large.ttf", square_font(3000));
    scan();
    {
        ReportCapture capture;
        const ResourceHandler<Font> huge = m_manager.get<Font>("huge.ttf");
        ASSERT_TRUE(huge && huge->is_loaded());
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Glyph too large to render : A"});
        ASSERT_EQ(huge->m_glyphs.size(), 128u);
        const FontGlyph a = huge->get_character('A');
        EXPECT_EQ(a.m_texture_id, 0u);
        EXPECT_EQ(a.m_size, glm::ivec2(0, 0));
        EXPECT_EQ(a.m_bearing, glm::ivec2(0, 0));
        EXPECT_EQ(a.m_advance, 0);
        const FontGlyph b = huge->get_character('B');
        const Reference reference = freetype_reference(huge->m_path, 'B', 48);
        EXPECT_EQ(b.m_size, glm::ivec2(24, 24));
        EXPECT_EQ(b.m_size, glm::ivec2(reference.width, reference.rows));
        EXPECT_EQ(b.m_advance, reference.advance);
        EXPECT_EQ(read_red(b.m_texture_id, b.m_size.x, b.m_size.y), reference.pixels);
    }
    ReportCapture capture;
    const ResourceHandler<Font> large = m_manager.get<Font>("large.ttf");
    ASSERT_TRUE(large && large->is_loaded());
    EXPECT_EQ(large->get_character('A').m_size, glm::ivec2(144, 144));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With FreeType not started a load reports both errors and fails; started again, the same font loads.
TEST_F(FontTest, LoadWithoutTheLibraryFails)
{
    ship("Roboto-Regular.ttf");
    scan();
    Font& roboto = font("Roboto-Regular.ttf");
    shutdown_font_library();
    {
        ReportCapture capture;
        EXPECT_FALSE(roboto.load());
        EXPECT_EQ(capture.texts(), (std::vector<std::string>{"error: Font library not initialized",
                                                             "error: Failed to load font"}));
    }
    EXPECT_FALSE(roboto.is_loaded());
    EXPECT_TRUE(roboto.m_glyphs.empty());
    init_font_library();
    EXPECT_TRUE(roboto.load());
    EXPECT_EQ(roboto.m_glyphs.size(), 128u);
}

// Starting twice and ending twice report, and the library still works between.
TEST(FontLibrary, StartingAndEndingTwiceReport)
{
    ReportCapture capture;
    init_font_library();
    EXPECT_EQ(capture.count(), 0u);
    init_font_library();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: Font library already initialized"});
    capture.clear();
    shutdown_font_library();
    EXPECT_EQ(capture.count(), 0u);
    shutdown_font_library();
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"error: Font library not initialized",
                                                         "error: Could not free FreeType Library"}));
}

// Without a current context (headless tools and tests) a load refuses with one warning, renders
// nothing and is tried again on the next use.
TEST(FontWithoutContext, LoadRefusesWithOneWarning)
{
    TempTree tree;
    tree.make_folder("resources/fonts");
    std::filesystem::copy_file(shipped_fonts / "Consolas.ttf", tree.path("resources/fonts/Consolas.ttf"));
    ResourceManager manager(tree.path("resources"));
    manager.scan_resources();
    init_font_library();
    Font& mono = *manager.table<Font>().find("Consolas.ttf");
    {
        ReportCapture capture;
        EXPECT_FALSE(mono.load());
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{"warning: Resource Consolas.ttf could not be loaded: no "
                                           "OpenGL context is current"});
    }
    EXPECT_FALSE(mono.is_loaded());
    EXPECT_TRUE(mono.m_glyphs.empty());
    shutdown_font_library();
}
