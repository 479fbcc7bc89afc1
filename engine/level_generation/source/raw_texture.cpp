/*
 * Holds a level's tile map as a flat array of pixels, one per cell, and moves it between memory
 * and a bitmap in the tile map folder. A map comes from load_tile_map or create_tile_map, which
 * set the size, the pixels and m_loaded; get_pixel and the paint methods then work within those
 * bounds, and save_tile_map writes the result back. recolor_tile_maps runs the same load, paint
 * and save cycle over every bitmap in the folder to replace one colour.
 */
#include "engine/level_data/raw_texture.h"

#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/level_data/biome_data.h"
#include "engine/platform/gl_context.h"
#include "engine/utils/file_writer.h"

#include <GL/glew.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

std::string strip_level_extension(const std::string& level_name)
{
    // Cuts at the last dot only: "cave.v2.json" becomes "cave.v2", and a name without a dot is
    // returned whole.
    const std::size_t dot = level_name.rfind('.');
    return dot == std::string::npos ? level_name : level_name.substr(0, dot);
}

void RawTextureHandler::from_json(const Json::Value& value)
{
    // The map is named after the level being read, or after the engine's current level when none
    // is. No pixels are loaded here.
    const std::string& reading = level_being_read();
    m_map_name = strip_level_extension(reading.empty() ? engine_state().get_current_level_name() : reading);
}

void RawTextureHandler::load_tile_map(const std::string& name, const LevelGenerationData& data)
{
    const std::string path = std::string(tile_map_folder) + name + ".bmp";
    int width = 0;
    int height = 0;
    int channels_in_file = 0;
    // A bitmap stored top-down gives its height negative here (stbi_load decodes it at the
    // magnitude), so the limit is checked on the magnitudes.
    if (stbi_info(path.c_str(), &width, &height, &channels_in_file) != 0)
    {
        // Checked from the header, before stbi_load allocates and decodes the image. Returning
        // here leaves the map already held, and m_loaded, as they were.
        const long long cells_wide = std::llabs(width);
        const long long cells_tall = std::llabs(height);
        if (cells_wide > tile_map_size_limit || cells_tall > tile_map_size_limit)
        {
            report_warning("Tile map too large: " + name + " (" + std::to_string(cells_wide) + " x " +
                           std::to_string(cells_tall) + " cells)");
            return;
        }
    }
    // The flip flag is global to stb_image: rows are kept from the top of the image.
    stbi_set_flip_vertically_on_load(0);
    // Asking for m_channels makes the decoder convert, so the buffer has that many bytes per pixel
    // whatever the file stores; channels_in_file is not used for the layout.
    stbi_uc* decoded = stbi_load(path.c_str(), &width, &height, &channels_in_file, m_channels);
    if (decoded == nullptr || width <= 0 || height <= 0)
    {
        if (decoded != nullptr)
            stbi_image_free(decoded);
        report_warning("Texture not Found: " + name);
        return;
    }
    // The size and pixels must be set before snapping, which goes through get_pixel and paint_cell
    // and their bounds checks.
    m_map_width = width;
    m_map_height = height;
    m_pixels.assign(decoded, decoded + static_cast<std::size_t>(width) * height * m_channels);
    stbi_image_free(decoded);
    snap_tile_map_colors(data);
    m_loaded = true;
}

bool RawTextureHandler::save_tile_map(const std::string& name) const
{
    // With no map there is nothing to write, and that counts as success.
    if (!m_loaded)
        return true;
    const std::string path = std::string(tile_map_folder) + name + ".bmp";
    // The image is encoded in memory and replaces the map in one rename: a level that leaves its
    // scene writes its map back, and another reader of the folder (a second instance, a level
    // loading) must never find it cut short.
    std::string bytes;
    // stb_image_write may deliver the file in several chunks, so each is added to the end of the
    // string.
    const auto append = [](void* context, void* data, int size)
    {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (stbi_write_bmp_to_func(append, &bytes, m_map_width, m_map_height, m_channels, m_pixels.data()) == 0)
    {
        report_warning("Could not open file for writing: " + path);
        return false;
    }
    return write_file(path, bytes);
}

std::vector<std::uint8_t> RawTextureHandler::get_pixel(int x, int y) const
{
    // Outside the map the result is empty rather than an error; select_piece relies on this when
    // it asks for the neighbours of a border cell.
    if (x < 0 || y < 0 || x >= m_map_width || y >= m_map_height)
        return {};
    // Rows follow each other from the top: in a map 10 wide, cell (3, 2) is pixel 23, starting at
    // byte 23 * m_channels. The cast comes first so the product is computed in size_t.
    const std::size_t at = (static_cast<std::size_t>(y) * m_map_width + x) * m_channels;
    if (at + 3 > m_pixels.size())
        return {};
    return {m_pixels[at], m_pixels[at + 1], m_pixels[at + 2]};
}

void RawTextureHandler::snap_tile_map_colors(const LevelGenerationData& data)
{
    // A pixel that matches a tile takes that tile's exact colour; one without a match keeps its
    // own.
    for (int x = 0; x < m_map_width; ++x)
        for (int y = 0; y < m_map_height; ++y)
            if (const TileData* tile = find_tile_by_color(data, get_pixel(x, y)))
                paint_cell(x, y, tile->m_color);
}

void RawTextureHandler::create_tile_map(glm::ivec2 size, const std::string& level_name)
{
    if (level_name.empty())
    {
        report_warning("Can't create a texture if the level is not saved");
        return;
    }
    if (size.x <= 0 || size.y <= 0)
    {
        report_warning("Tile map size must be positive, got " + std::to_string(size.x) + " x " +
                       std::to_string(size.y));
        return;
    }
    m_map_name = strip_level_extension(level_name);
    m_map_width = size.x;
    m_map_height = size.y;
    m_pixels.assign(static_cast<std::size_t>(size.x) * size.y * m_channels, 0);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            // The pixels start at zero and only the second channel, green, is raised inside the
            // border. A 4 x 3 map gets two green cells, (1, 1) and (2, 1); a map one or two cells
            // wide or tall is all border.
            const bool border = x == 0 || y == 0 || x == size.x - 1 || y == size.y - 1;
            m_pixels[(static_cast<std::size_t>(y) * size.x + x) * m_channels + 1] = border ? 0 : 255;
        }
    m_loaded = true;
}

void RawTextureHandler::paint_cell(int x, int y, const std::vector<std::uint8_t>& colour)
{
    // Cells outside the map are skipped silently, which lets a brush hang over the edge. Only the
    // first three channels are written below.
    if (x < 0 || y < 0 || x >= m_map_width || y >= m_map_height || colour.size() < 3)
        return;
    const std::size_t at = (static_cast<std::size_t>(y) * m_map_width + x) * m_channels;
    if (at + 3 > m_pixels.size())
        return;
    std::copy_n(colour.begin(), 3, m_pixels.begin() + at);
}

void RawTextureHandler::paint_brush(int c, int r, bool square, const std::vector<std::uint8_t>& colour)
{
    // Integer division truncates towards zero, so the range spans m_brush_size cells: size 5 runs
    // from -2 to 2, size 4 from -1 to 2, with the extra cell on the right and bottom.
    const int half = m_brush_size / 2;
    for (int j = (1 - m_brush_size) / 2; j <= half; ++j)
        for (int i = (1 - m_brush_size) / 2; i <= half; ++i)
            if (square || i * i + j * j < half * half)
                paint_cell(c + i, r + j, colour);
    // For a round brush of size 1, half is 0 and no offset passes the strict test, so the centre
    // is painted here.
    paint_cell(c, r, colour);
}

void recolor_tile_maps(const std::vector<std::uint8_t>& old_colour,
                       const std::vector<std::uint8_t>& new_colour, const LevelGenerationData& data)
{
    if (old_colour.size() < 3 || new_colour.size() < 3)
        return;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception. The paths are collected first because the saves below change files in the folder
    // being walked.
    std::error_code error;
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(tile_map_folder, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".bmp")
            maps.push_back(entry.path());
    std::sort(maps.begin(), maps.end());
    for (const std::filesystem::path& path : maps)
    {
        // A fresh handler for each file: a failed load does not clear an older map, so a shared
        // one could save the previous map's pixels under this name.
        RawTextureHandler map;
        const std::string base = path.stem().string();
        map.load_tile_map(base, data);
        if (!map.m_loaded)
            continue;
        // Loading has already snapped the pixels to the colours in data, so old_colour is compared
        // with the snapped values, exactly and on three channels.
        for (int y = 0; y < map.m_map_height; ++y)
            for (int x = 0; x < map.m_map_width; ++x)
                if (map.get_pixel(x, y) ==
                    std::vector<std::uint8_t>(old_colour.begin(), old_colour.begin() + 3))
                    map.paint_cell(x, y, new_colour);
        map.save_tile_map(base);
    }
}
