// The level-generation data: colour matching, weighted picks, the tile order and the master
// biome file written, reloaded and read when it is corrupt.
#include "level_generation_fixture.h"

#include "engine/utils/json_io.h"
#include "support/report_capture.h"

#include <json/reader.h>

namespace
{
class BiomeData : public LevelGenerationTest
{
};

const TileData* match(const LevelGenerationData& data, std::vector<std::uint8_t> pixel)
{
    return find_tile_by_color(data, pixel);
}
} // namespace

TEST_F(BiomeData, ColourMatchIsStrictlyBelowTheToleranceAndTiesGoToTheFirstTile)
{
    // The fixture's own tiles stay out of this search because the data is local.
    LevelGenerationData local;
    local.m_tiles = {make_tile("A", 'G'), make_tile("B", 'G')};
    local.m_tiles[0].m_color = {100, 100, 100};
    local.m_tiles[1].m_color = {100, 100, 160};
    // Distance here is the sum of the absolute channel differences: {110, 110, 109} is 10 + 10 + 9
    // = 29 from A and passes a tolerance of 30, while one more step in blue makes 30 and fails.
    struct Case
    {
        int tolerance;
        std::vector<std::uint8_t> pixel;
        std::string expected; // empty: no tile
    } cases[] = {
        {30, {100, 100, 100}, "A"},
        {30, {110, 110, 109}, "A"}, // distance 29
        {30, {110, 110, 110}, ""},  // distance 30
        {30, {100, 100, 131}, "B"}, // 31 from A, 29 from B
        {31, {100, 100, 130}, "A"}, // 30 from both: the first wins
        {30, {}, ""},
    };
    for (const Case& c : cases)
    {
        local.m_color_tolerance = c.tolerance;
        const TileData* tile = match(local, c.pixel);
        EXPECT_EQ(tile == nullptr ? std::string() : tile->m_name, c.expected) << c.pixel.size();
    }
}

TEST_F(BiomeData, PickPropFollowsTheWeightsAndFallsBackToTheLastProp)
{
    // The weights need not add up to 1: 0, 3 and 1 total 4, so the middle prop should get 3/4 of
    // the picks, about 3000 of 4000. The margin of 0.03 is over four standard deviations wide.
    std::vector<BiomeProp> props(3);
    props[0].m_probability = 0.0f;
    props[1].m_probability = 3.0f;
    props[2].m_probability = 1.0f;
    int counts[3] = {};
    for (int i = 0; i < 4000; ++i)
        ++counts[pick_prop(props)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
    // With a total of zero no weight can decide, and the pick has to be the last index, 2, on
    // every call.
    for (BiomeProp& prop : props)
        prop.m_probability = 0.0f;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pick_prop(props), 2u);
}

TEST_F(BiomeData, TilesAreSortedByNameIgnoringCaseWithPrefixesFirst)
{
    LevelGenerationData local;
    local.m_tiles = {make_tile("b", 'G'), make_tile("A", 'G'), make_tile("a", 'G'), make_tile("Wall2", 'G'),
                     make_tile("Wall", 'G')};
    // The unsorted list goes through JSON and back before its order is checked. A and a tie once
    // case is ignored; the input already has A first, so a stable sort gives the expected order
    // too.
    Json::Value document = master_biome_json(local);
    LevelGenerationData read;
    read_level_generation_data(read, document);
    std::vector<std::string> names;
    for (const TileData& tile : read.m_tiles)
        names.push_back(tile.m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "Wall", "Wall2"}));
}

TEST_F(BiomeData, SavedFileTagsTilesAndPropsAndReloadReturnsToTheLastSave)
{
    // A reference to the engine's own data, not a copy. Tile 0 is Ground, which is also first by
    // name, so sorting does not move it.
    LevelGenerationData& saved = data();
    saved.m_tiles[0].m_props.resize(1);
    saved.m_tiles[0].m_props[0].m_probability = 0.25f;
    saved.m_tiles[0].m_num_props = 3;
    saved.m_tiles[0].m_rand_height_off = 0.5f;
    saved.m_biomes.resize(1);
    saved.m_biomes[0].m_name = "Forest";
    saved.m_ground_count = 2;
    saved.m_wall_count = 1;
    saved.m_ground_meshes.resize(2); // null slots
    ASSERT_TRUE(save_master_biome(saved));

    Json::Value file;
    ASSERT_TRUE(read_json_file(master_biome_path, file));
    const Json::Value& tiles = file["Tiles"][0u];
    ASSERT_EQ(tiles.size(), 6u);
    for (const Json::Value& entry : tiles)
        EXPECT_EQ(entry["ID"].asString(), "");
    EXPECT_EQ(tiles[0u]["Value"]["Props"][0u]["ID"].asString(), "BiomeProp");
    EXPECT_TRUE(tiles[0u]["Value"]["NumProps"].isUInt());
    EXPECT_EQ(file["Biomes"][0u][0u]["ID"].asString(), "BiomeHandler");
    // An empty mesh slot has to be written as null, not skipped, or the reloaded list would be
    // shorter than the two slots expected below.
    EXPECT_TRUE(file["GroundMeshes"][0u][1u].isNull());
    EXPECT_TRUE(file["Palettes"][1u].isArray());

    // Unsaved edits are thrown away by a reload.
    saved.m_tiles[0].m_name = "Edited";
    saved.m_ground_count = 9;
    saved.m_biomes.clear();
    reload_level_generation_data(saved);
    EXPECT_EQ(saved.m_tiles[0].m_name, "Ground");
    EXPECT_EQ(saved.m_tiles[0].m_num_props, 3);
    EXPECT_FLOAT_EQ(saved.m_tiles[0].m_rand_height_off, 0.5f);
    ASSERT_EQ(saved.m_tiles[0].m_props.size(), 1u);
    EXPECT_FLOAT_EQ(saved.m_tiles[0].m_props[0].m_probability, 0.25f);
    EXPECT_EQ(saved.m_ground_count, 2);
    EXPECT_EQ(saved.m_ground_meshes.size(), 2u);
    ASSERT_EQ(saved.m_biomes.size(), 1u);
    EXPECT_EQ(saved.m_biomes[0].m_name, "Forest");
}

TEST_F(BiomeData, MissingKeysAndBadColoursKeepWhatTheyCannotRead)
{
    Json::Value document;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream text(
        R"({"Tiles": [[{"Value": {"Name": "T", "Color": [10, null, [1], 7], "NumProps": "many"}},
                                            {"Value": {"Name": "U", "Color": [1, 2]}}], []],
                                 "GroundCount": [[], []], "WallCount": [4, []]})");
    ASSERT_TRUE(Json::parseFromStream(builder, text, &document, &errors));
    LevelGenerationData read;
    // Values set before the read show what it leaves alone: GroundCount holds no number, so 3
    // stays, and the document has no biomes, so both entries stay. WallCount has its number in
    // first place and gives 4.
    read.m_ground_count = 3;
    read.m_biomes.resize(2);
    read_level_generation_data(read, document);
    ASSERT_EQ(read.m_tiles.size(), 2u);
    // The null and the [1] are no usable channels and come out as 10, like the first one; the
    // fourth entry, 7, is not used. Tile U has too few entries and ends up white.
    EXPECT_EQ(read.m_tiles[0].m_color, (std::vector<std::uint8_t>{10, 10, 10}));
    EXPECT_EQ(read.m_tiles[0].m_num_props, 1);
    EXPECT_EQ(read.m_tiles[1].m_color, (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(read.m_ground_count, 3);
    EXPECT_EQ(read.m_wall_count, 4);
    EXPECT_EQ(read.m_biomes.size(), 2u);
}

TEST_F(BiomeData, CorruptMasterFileIsReportedAndKeptWhileAMissingOneIsCreated)
{
    // The text breaks off inside the array, so parsing fails. The load must then leave the file as
    // it is, so that its contents are not lost.
    m_tree.write(master_biome_path, "{\"Tiles\": [[");
    ReportCapture capture;
    load_master_biome_json();
    EXPECT_TRUE(master_biome_document().isNull());
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_NE(capture.texts()[0].find("master.biome"), std::string::npos);
    EXPECT_EQ(m_tree.read(master_biome_path), "{\"Tiles\": [[");
    LevelGenerationData kept = data();
    reload_level_generation_data(kept);
    EXPECT_EQ(kept.m_tiles.size(), data().m_tiles.size());

    std::filesystem::remove(master_biome_path);
    // Dropping the first report makes the count below speak for the second load alone: a missing
    // file is not reported as an error.
    capture.clear();
    load_master_biome_json();
    EXPECT_TRUE(master_biome_document().isNull());
    EXPECT_EQ(m_tree.read(master_biome_path), "null");
    EXPECT_EQ(capture.count(), 0u);
}
