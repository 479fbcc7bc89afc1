// Fixture for the level-generation tests: a temporary working folder with a resources/ tree
// (biome_data, meshes), a resource manager over it, the engine's level-generation data filled
// with five tiles, a scene, and tile maps written as rows of letters:
//   G ground (0, 255, 0)   W wall (0, 0, 0)   2 "Wall2" (80, 80, 80)   D "LevelChange" (255, 0, 0)
//   H hole, no ground (0, 0, 255)   V void-mode ground (200, 0, 200)   . a colour of no tile
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_data/raw_texture.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/random.h"

#include "engine/core/core_fixtures.h"
#include "engine/resources/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> colour_of(char letter)
{
    switch (letter)
    {
    case 'G':
        return {0, 255, 0};
    case 'W':
        return {0, 0, 0};
    case '2':
        return {80, 80, 80};
    case 'D':
        return {255, 0, 0};
    case 'H':
        return {0, 0, 255};
    case 'V':
        return {200, 0, 200};
    default:
        return {128, 128, 0};
    }
}

inline TileData make_tile(const std::string& name, char letter, bool ground = true, bool void_mode = false)
{
    TileData tile;
    tile.m_name = name;
    tile.m_color = colour_of(letter);
    tile.m_ground = ground;
    tile.m_void_mode = void_mode;
    return tile;
}

// A tile map from rows of letters, top row first.
inline RawTextureHandler make_map(const std::vector<std::string>& rows)
{
    RawTextureHandler map;
    map.m_map_height = static_cast<int>(rows.size());
    map.m_map_width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    for (const std::string& row : rows)
        for (char letter : row)
        {
            const std::vector<std::uint8_t> c = colour_of(letter);
            map.m_pixels.insert(map.m_pixels.end(), c.begin(), c.end());
        }
    map.m_loaded = true;
    return map;
}

// Base is the GoogleTest fixture underneath (::testing::Test, or ImGuiFixture for the editor tests).
template <class Base>
class LevelGenerationFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_previous_folder = std::filesystem::current_path();
        m_tree.make_folder("resources/biome_data");
        m_tree.make_folder("resources/meshes");
        std::filesystem::current_path(m_tree.path());
        m_previous_manager = set_current_resource_manager(&m_resources);
        LevelGenerationData& data = this->data();
        data = LevelGenerationData();
        data.m_tiles = {make_tile("Ground", 'G'),      make_tile("Hole", 'H', false),
                        make_tile("LevelChange", 'D'), make_tile("Void", 'V', true, true),
                        make_tile("Wall", 'W'),        make_tile("Wall2", '2')};
        seed_random(1);
        m_scene = make_scene();
    }
    void TearDown() override
    {
        m_scene.reset();
        data() = LevelGenerationData();
        set_current_resource_manager(m_previous_manager);
        std::filesystem::current_path(m_previous_folder);
        Base::TearDown();
    }

    static LevelGenerationData& data() { return engine_state().m_level_generation; }
    Object* add_object(const std::string& name = "object")
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_name = name;
        return object;
    }

    TempTree m_tree;
    ResourceManager m_resources{"resources"};
    ScenePtr m_scene;

private:
    std::filesystem::path m_previous_folder;
    ResourceManager* m_previous_manager = nullptr;
};
using LevelGenerationTest = LevelGenerationFixture<::testing::Test>;
