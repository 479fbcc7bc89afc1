// RawTextureHandler: the tile map of a generated level held in memory: one RGB pixel
// per cell, its colour naming the cell's tile. Only its data and copies are here; loading, saving,
// the pixel look-ups and the paint tool come with level generation.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

class RawTextureHandler : public Serializable
{
public:
    // Writes nothing: the map lives in its own image file, "resources/biome_data/" + name + ".bmp".
    void to_json(Json::Value& value) const override {}
    // Ignores the JSON. The level generator then takes the map's name from the current scene's level name
    // (cut before its first "."); that comes with levels, and until then the name is kept.
    void from_json(const Json::Value& value) override {}
    std::string type_name() const override { return "RawTextureHandler"; }

    int m_cell_pixels = 30; // screen pixels of one cell in the paint tool
    int m_channels = 3;     // bytes per pixel (R, G, B)
    std::string m_map_name; // level name without extension
    bool m_loaded = false;  // the pixels hold a map
    int m_map_width = 0;    // size in cells
    int m_map_height = 0;
    glm::ivec2 m_new_size{0, 0};        // width and height for "Create"
    std::vector<std::uint8_t> m_pixels; // rows from the top; pixel (x, y) at (y * width + x) * channels
    int m_brush_size = 1;               // brush size of the paint tool
};
SPELL_CLASS(RawTextureHandler)
