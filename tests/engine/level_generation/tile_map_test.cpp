// The tile map: creation, pixel look-ups at the edges, the brush, loading (with colour snapping),
// saving and recolouring the maps of a folder.
#include "level_generation_fixture.h"

#include "support/report_capture.h"

#include <set>

namespace
{
class TileMap : public LevelGenerationTest
{
};

std::set<std::pair<int, int>> painted_cells(const RawTextureHandler& map)
{
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < map.m_map_height; ++y)
        for (int x = 0; x < map.m_map_width; ++x)
            if (map.get_pixel(x, y) == colour_of('D'))
                cells.insert({x, y});
    return cells;
}

// The 54-byte header of an uncompressed 24-bit BMP of that size, without its pixels.
std::string bmp_header(int width, int height)
{
    std::string header(54, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return header;
}
} // namespace

TEST_F(TileMap, CreateMakesABlackBorderAroundGreenAndNeedsASavedLevel)
{
    RawTextureHandler map;
    ReportCapture capture;
    map.create_tile_map({3, 3}, "");
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Can't create a texture if the level is not saved"});
    EXPECT_FALSE(map.m_loaded);

    map.create_tile_map({3, 3}, "forest.v2.level");
    EXPECT_EQ(map.m_map_name, "forest.v2");
    int black = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            black += map.get_pixel(x, y) == std::vector<std::uint8_t>{0, 0, 0};
    EXPECT_EQ(black, 8);
    EXPECT_EQ(map.get_pixel(1, 1), (std::vector<std::uint8_t>{0, 255, 0}));
    // Outside the map on every side.
    for (auto [x, y] : {std::pair{3, 0}, {0, 3}, {-1, 0}, {0, -1}})
        EXPECT_TRUE(map.get_pixel(x, y).empty()) << x << "," << y;
}

TEST_F(TileMap, BrushPaintsASquareWithTheLeftButtonAndADiscWithTheRight)
{
    using Cells = std::set<std::pair<int, int>>;
    struct Case
    {
        int size;
        bool square;
        Cells expected;
    } cases[] = {
        {3, true, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        {3, false, {{2, 2}}},
        {2, true, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
        {5, false, {{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}, {1, 1}, {3, 1}, {1, 3}, {3, 3}}},
    };
    for (const Case& c : cases)
    {
        RawTextureHandler map = make_map({"GGGGG", "GGGGG", "GGGGG", "GGGGG", "GGGGG"});
        map.m_brush_size = c.size;
        map.paint_brush(2, 2, c.square, colour_of('D'));
        EXPECT_EQ(painted_cells(map), c.expected) << c.size << (c.square ? " square" : " disc");
    }
    // At the corner the cells outside the map are skipped.
    RawTextureHandler map = make_map({"GG", "GG"});
    map.m_brush_size = 3;
    map.paint_brush(0, 0, true, colour_of('D'));
    EXPECT_EQ(painted_cells(map), (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST_F(TileMap, SavedMapLoadsBackWithColoursSnappedToTheirTiles)
{
    RawTextureHandler map = make_map({"GWD", "HG."});
    // Near the ground colour, not equal to it.
    map.paint_cell(1, 1, {5, 250, 7});
    ASSERT_TRUE(map.save_tile_map("level_a"));

    RawTextureHandler loaded;
    loaded.load_tile_map("level_a", data());
    ASSERT_TRUE(loaded.m_loaded);
    EXPECT_EQ(loaded.m_map_width, 3);
    EXPECT_EQ(loaded.m_map_height, 2);
    EXPECT_EQ(loaded.get_pixel(1, 1), colour_of('G'));
    EXPECT_EQ(loaded.get_pixel(1, 0), colour_of('W'));
    EXPECT_EQ(loaded.get_pixel(2, 0), colour_of('D'));
    EXPECT_EQ(loaded.get_pixel(2, 1), colour_of('.')); // no tile: kept as it is

    // Saving again replaces the file in one rename instead of rewriting it in place: a reader
    // that holds the old file (here a second name for it) still finds it whole.
    const std::string before = m_tree.read("resources/biome_data/level_a.bmp");
    std::filesystem::create_hard_link(m_tree.path("resources/biome_data/level_a.bmp"),
                                      m_tree.path("held.bmp"));
    map.paint_cell(0, 0, colour_of('W'));
    ASSERT_TRUE(map.save_tile_map("level_a"));
    EXPECT_EQ(m_tree.read("held.bmp"), before);
    EXPECT_NE(m_tree.read("resources/biome_data/level_a.bmp"), before);
}

TEST_F(TileMap, MissingOrCorruptMapIsReportedAndKeepsThePixels)
{
    m_tree.write("resources/biome_data/broken.bmp", "BM this is no bitmap");
    // Headers that claim more cells than a map may have are refused before anything is decoded.
    m_tree.write("resources/biome_data/wide.bmp", bmp_header(tile_map_size_limit + 1, 2));
    m_tree.write("resources/biome_data/tall.bmp", bmp_header(3, 30000));
    // A negative height is a bitmap stored top-down: its magnitude is the height.
    m_tree.write("resources/biome_data/top_down.bmp", bmp_header(1, -16777215));
    RawTextureHandler map = make_map({"GG"});
    const std::vector<std::uint8_t> before = map.m_pixels;
    ReportCapture capture;
    map.load_tile_map("absent", data());
    map.load_tile_map("broken", data());
    map.load_tile_map("wide", data());
    map.load_tile_map("tall", data());
    map.load_tile_map("top_down", data());
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                   "warning: Texture not Found: absent", "warning: Texture not Found: broken",
                                   "warning: Tile map too large: wide (1025 x 2 cells)",
                                   "warning: Tile map too large: tall (3 x 30000 cells)",
                                   "warning: Tile map too large: top_down (1 x 16777215 cells)"}));
    EXPECT_EQ(map.m_pixels, before);
    EXPECT_EQ(map.m_map_width, 2);

    // A map never loaded or created writes nothing.
    RawTextureHandler empty;
    EXPECT_TRUE(empty.save_tile_map("never"));
    EXPECT_FALSE(m_tree.exists("resources/biome_data/never.bmp"));
}

TEST_F(TileMap, RecolouringRewritesThatColourInEveryMapOfTheFolder)
{
    make_map({"GW", "WG"}).save_tile_map("one");
    make_map({"WW"}).save_tile_map("two");
    recolor_tile_maps(colour_of('W'), {40, 50, 60}, data());
    for (const char* name : {"one", "two"})
    {
        RawTextureHandler map;
        map.load_tile_map(name, data());
        for (int y = 0; y < map.m_map_height; ++y)
            for (int x = 0; x < map.m_map_width; ++x)
                EXPECT_NE(map.get_pixel(x, y), colour_of('W')) << name;
    }
    RawTextureHandler one;
    one.load_tile_map("one", data());
    EXPECT_EQ(one.get_pixel(1, 0), (std::vector<std::uint8_t>{40, 50, 60}));
    EXPECT_EQ(one.get_pixel(0, 0), colour_of('G'));
}
