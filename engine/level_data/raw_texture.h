// RawTextureHandler: the tile map of a generated level held in memory: one RGB pixel per cell,
// its colour naming the cell's tile (find_tile_by_color). It loads and saves the map's image
// file, answers pixel look-ups, makes a new map and draws the paint tool in which the designer
// paints tiles into the map.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct LevelGenerationData;

// The folder of the tile maps, relative to the working folder; a map is folder + name + ".bmp".
inline constexpr const char* tile_map_folder = "resources/biome_data/";
// The largest tile map read, in cells along either side: a map is one cell per pixel and the
// generator makes objects per cell, so a larger image (or a header that claims one) is refused
// before it is decoded.
inline constexpr int tile_map_size_limit = 1024;

// A level name without its extension: the text before its last '.' (the whole name without one).
std::string strip_level_extension(const std::string& level_name);

class RawTextureHandler : public Serializable
{
public:
    // Writes nothing: the map lives in its own image file.
    void to_json(Json::Value& value) const override {}
    // Ignores the JSON and names the map after the level being read (level_being_read), or the
    // engine's current level outside a level read, without its extension.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "RawTextureHandler"; }

    // Decodes tile_map_folder + name + ".bmp" as RGB, snaps its colours to the tiles of data and
    // marks the map loaded. A file that cannot be decoded warns "Texture not Found: " + name and
    // keeps the previous pixels; so does an image larger than tile_map_size_limit on either side,
    // with the warning "Tile map too large: " + name + " (W x H cells)".
    void load_tile_map(const std::string& name, const LevelGenerationData& data);
    // Writes the pixels as a BMP to tile_map_folder + name + ".bmp" when a map is loaded; a map
    // that was never loaded or created writes nothing. False when a write failed (with a warning).
    bool save_tile_map(const std::string& name) const;
    // The three bytes of pixel (x, y), or an empty vector outside the map.
    std::vector<std::uint8_t> get_pixel(int x, int y) const;
    // Every pixel that matches a tile takes that tile's exact colour.
    void snap_tile_map_colors(const LevelGenerationData& data);
    // A new map of size cells for the level level_name: a black border around green. An empty
    // level name (a level that was never saved) warns "Can't create a texture if the level is not
    // saved" and changes nothing. The map is not written here.
    void create_tile_map(glm::ivec2 size, const std::string& level_name);
    // Sets the pixel at (x, y) to colour when it lies inside the map.
    void paint_cell(int x, int y, const std::vector<std::uint8_t>& colour);
    // Paints the brush around cell (c, r): a square of m_brush_size cells (square) or the cells
    // whose i² + j² is below (m_brush_size / 2)² (disc); the centre cell always.
    void paint_brush(int c, int r, bool square, const std::vector<std::uint8_t>& colour);

    // The paint tool window "Paint Tool", drawn every editor frame while open is set (its close
    // button clears open). Returns false.
    bool show_paint_tool(bool& open, const LevelGenerationData& data);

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

// The paint tool's selected tile: one index shared by every paint tool.
int& selected_paint_tile();

// Rewrites every tile map in folder: each pixel of colour old_colour becomes new_colour.
void recolor_tile_maps(const std::vector<std::uint8_t>& old_colour,
                       const std::vector<std::uint8_t>& new_colour, const LevelGenerationData& data);
