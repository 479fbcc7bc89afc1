// The level-generation data: tile types (what a tile-map colour stands for), biomes (named sets
// of weighted props scattered around a level), the props themselves, the ground and wall piece
// meshes and the palette textures. The engine state holds one LevelGenerationData; the master
// biome file "resources/biome_data/master.biome" is read once at start-up into an in-memory
// document, from which reload_level_generation_data rebuilds the record, so a reload returns to
// the last save rather than to whatever another program wrote to the file since.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"

#include <glm/vec3.hpp>
#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

class Scene;

// One thing that can be placed: an archetype instance or a bare mesh on a new object.
class BiomeProp : public Serializable
{
public:
    // {"ArchetypeBool", "Arch", "Mesh", "MinScale", "MaxScale", "Probability", "Collider Ratio"}.
    void to_json(Json::Value& value) const override;
    // Absent keys and values of the wrong kind keep their members; the display name follows the
    // handle that the flag selects ("Prop" when that handle is null).
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "BiomeProp"; }

    std::string m_name = "Prop";  // display name, not saved
    bool m_archetype_bool = true; // true: an archetype instance; false: a bare mesh
    ResourceHandler<Archetype> m_archetype;
    ResourceHandler<Mesh> m_mesh;
    float m_min_scale = 1.0f;      // smallest uniform scale
    float m_max_scale = 1.0f;      // largest uniform scale
    float m_probability = 1.0f;    // weight of the prop in pick_prop
    float m_real_probability = 0;  // editor display only: the share of the list's total weight
    float m_collider_ratio = 1.0f; // footprint radius per unit of scale
};
SPELL_CLASS(BiomeProp)

// The bounding box of a prop's model at scale 1, in the prop's own space.
struct PropBounds
{
    glm::vec3 m_center{0.0f};
    glm::vec3 m_size{0.0f};
};

// A weighted random index into props: the first whose running total of weights exceeds
// next_random() / 32767 times the total; the last index when none does (for an empty list the
// largest unsigned value, so callers check for an empty list first).
unsigned pick_prop(const std::vector<BiomeProp>& props);

// A named biome: the props scattered around a level that asks for it by name.
class BiomeHandler : public Serializable
{
public:
    // {"Name", "Props": [{"Value": prop, "ID": "BiomeProp"}, ...]}.
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "BiomeHandler"; }

    unsigned pick_prop() const { return ::pick_prop(m_props); }
    // Refills m_prop_bounds, one entry per prop, by instantiating each archetype prop in scene for
    // one frame and reading its model's mesh bounds. The prop at preview_index is shown at x = +5
    // (max scale) and a copy at x = -5 (min scale); -1 previews nothing.
    void measure_props(int preview_index, Scene& scene);

    std::string m_name = "NewBiome";
    std::vector<BiomeProp> m_props;
    std::vector<PropBounds> m_prop_bounds; // not saved
};
SPELL_CLASS(BiomeHandler)

// One tile type: the tile-map colour that stands for it and what each of its cells receives.
// Names with a meaning: "Wall..." (a wall tile), "Wall2" (the front band of the biome scatter),
// "LevelChange" (door cells), "Hole" (tested by the piece selection).
class TileData : public Serializable
{
public:
    // {"Color": [r, g, b], "Name", "Props", "Ground", "Voidmode", "Yoffset", "m_scaleOffset",
    //  "NumProps", "rand_pos", "rand_rot", "rand_scale", "rand_height", "rand_height_off"}.
    void to_json(Json::Value& value) const override;
    // Absent keys keep their members. A "Color" that is missing, no array or shorter than three
    // keeps the colour; an element that is null, an array or an object repeats the element
    // before it (0 for the first).
    void from_json(const Json::Value& value) override;
    // Tagged entries of tiles carry an empty "ID".
    std::string type_name() const override { return ""; }

    unsigned pick_prop() const { return ::pick_prop(m_props); }
    // Whether the name starts with "Wall".
    bool is_wall() const { return m_name.compare(0, 4, "Wall") == 0; }

    std::vector<std::uint8_t> m_color{255, 255, 255}; // R, G, B
    std::string m_name = "NewTile";
    std::vector<BiomeProp> m_props;
    float m_y_offset = 0.0f;         // height of the cell's props
    int m_num_props = 1;             // props per cell
    bool m_scale_offset = false;     // kept and edited; generation does not read it
    bool m_ground = true;            // the cell gets a ground piece
    bool m_rand_pos = false;         // props at a random point of the cell
    bool m_rand_rot = false;         // props get a random yaw
    bool m_rand_scale = false;       // props get a random scale between min and max
    bool m_rand_height = false;      // props get a random height offset
    float m_rand_height_off = 0.05f; // half-range of that offset
    bool m_void_mode = false;        // the cell's piece comes from the tile's own props
};
SPELL_CLASS(TileData)

// The tile order: names compared character by character after tolower; a prefix comes first.
bool tile_name_less(const TileData& a, const TileData& b);

// The engine state's record of the level-generation data.
//
// Layout of m_ground_meshes as the generator reads it: entries [0, m_ground_count) are
// interchangeable ground pieces, the next m_wall_count entries interchangeable wall (edge)
// pieces, the second-to-last entry the outer-corner piece (kind 0) and the last the inner-corner
// piece (kind 1). Nothing checks the list against the counts; every reader bounds its index.
struct LevelGenerationData
{
    int m_color_tolerance = 30; // colour distance, exclusive, up to which a pixel matches a tile
    std::vector<BiomeHandler> m_biomes;
    std::vector<TileData> m_tiles; // sorted by tile_name_less after every reload
    std::vector<ResourceHandler<Mesh>> m_ground_meshes;
    std::vector<ResourceHandler<Texture>> m_palettes; // indexed by the session's style
    int m_ground_count = 0;
    int m_wall_count = 0;
};

// The tile whose colour is nearest to pixel (R, G, B) by the sum of the absolute differences,
// when that sum is below m_color_tolerance; the first of equally near tiles; null for no match
// or an empty pixel.
const TileData* find_tile_by_color(const LevelGenerationData& data, const std::vector<std::uint8_t>& pixel);

// The path of the master biome file, relative to the working folder.
inline constexpr const char* master_biome_path = "resources/biome_data/master.biome";

// The in-memory master biome document, read from master_biome_path before the program starts.
Json::Value& master_biome_document();
// Reads the file at path into the document. A missing file makes the document null and creates
// the file holding that null document; a file that is no JSON is reported and leaves the
// document null (the file itself is kept, so nothing of it is lost).
void load_master_biome_json(const std::string& path = master_biome_path);
// Rebuilds the document from data and writes it to path; false (with a warning) when the file
// could not be written.
bool save_master_biome(const LevelGenerationData& data, const std::string& path = master_biome_path);
// The document of data: six keys, each a pointer document [value, table] (the table is empty,
// since nothing in this data is a pointer).
Json::Value master_biome_json(const LevelGenerationData& data);
// Rebuilds data from the in-memory document (see the record's layout): keys in the order
// "Biomes", "Tiles" (then sorted), "GroundMeshes", "GroundCount", "WallCount", "Palettes"; a key
// that is missing, or whose value has the wrong shape, keeps its field.
void reload_level_generation_data(LevelGenerationData& data);
// The same from another document (the editor's "ReLoad" and tests).
void read_level_generation_data(LevelGenerationData& data, const Json::Value& document);

// The palette texture of the session's style (entry m_style of m_palettes), or null.
ResourceHandler<Texture> palette_texture(const LevelGenerationData& data, int style);
