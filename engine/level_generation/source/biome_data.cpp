/*
 * Converts the biome and tile settings of level generation to and from JSON, and keeps the master
 * biome document in memory between its file and the live LevelGenerationData. The document is
 * first loaded during static initialisation; reload_level_generation_data then fills a data object
 * from memory without touching the disk, while save_master_biome replaces the memory copy before
 * writing the file. A key missing from the JSON leaves its member as it was, so defaults survive
 * older or partial documents. The remaining functions work on loaded data: they pick a prop by
 * weight, measure prop meshes through temporary instances, match a pixel to a tile and look up a
 * palette.
 */
#include "engine/level_data/biome_data.h"

#include "engine/base/report.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/debug_shapes.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/file_writer.h"
#include "engine/utils/json_io.h"
#include "engine/utils/random.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace
{
// A value that the JSON library converts to a number or a flag: neither null, an array nor an object.
bool is_scalar(const Json::Value& value)
{
    return !value.isNull() && !value.isArray() && !value.isObject();
}

// Overwrites target only when the key holds a usable number or flag; in every other case target
// keeps its value, which is how the from_json methods preserve defaults.
template <class T>
void read_scalar(const Json::Value& json, const char* key, T& target)
{
    // The const operator[] of JsonCpp fails on a value that is neither an object nor null, so the
    // type is checked before the look-up. For a missing key it returns null, which is_scalar
    // rejects.
    if (!json.isObject())
        return;
    const Json::Value& value = json[key];
    // Strings are scalars to is_scalar, but JsonCpp's asBool, asFloat and asInt throw on them.
    if (!is_scalar(value) || value.isString())
        return;
    if constexpr (std::is_same_v<T, bool>)
        target = value.asBool();
    else if constexpr (std::is_same_v<T, float>)
        target = value.asFloat();
    else
    {
        // Integers outside 32 bits keep the member rather than throwing.
        if (value.isDouble() || !value.isInt())
        {
            // JsonCpp's isDouble is true for integers too, so all numbers pass through this range
            // check, and a JSON true or false, being no number, keeps the member. A fraction in
            // range is cut towards zero by asInt: 3.7 gives 3.
            if (!value.isDouble() || value.asDouble() < -2147483648.0 || value.asDouble() > 2147483647.0)
                return;
        }
        target = value.asInt();
    }
}

// Numbers and flags are accepted and turned into text, so a name stored as 12 reads as "12". An
// empty string is a value like any other and replaces target.
void read_string(const Json::Value& json, const char* key, std::string& target)
{
    if (json.isObject() && is_scalar(json[key]))
        target = json[key].asString();
}

void write_props(const std::vector<BiomeProp>& props, Json::Value& json)
{
    // Made an array up front so that an empty list is written as [] and not as null; read_props
    // ignores null and would keep the old props instead of clearing them.
    json = Json::Value(Json::arrayValue);
    for (const BiomeProp& prop : props)
    {
        Json::Value entry;
        prop.to_json(entry["Value"]);
        entry["ID"] = prop.type_name();
        json.append(entry);
    }
}

// Replaces the whole list when json is an array and leaves it alone otherwise. An element that is
// no object, or has no "Value", still adds a default prop, so the count and the indices match the
// document.
void read_props(std::vector<BiomeProp>& props, const Json::Value& json)
{
    if (!json.isArray())
        return;
    props.clear();
    for (const Json::Value& element : json)
    {
        BiomeProp prop;
        prop.from_json(element.isObject() ? element["Value"] : Json::Value());
        props.push_back(std::move(prop));
    }
}

// Writes an empty handle as null rather than leaving it out, so that the later entries keep their
// index when read_handle_list reads the list back. Palettes depend on this, since palette_texture
// selects them by position.
template <class T>
Json::Value handle_list_json(const std::vector<ResourceHandler<T>>& handles)
{
    Json::Value list(Json::arrayValue);
    for (const ResourceHandler<T>& handle : handles)
    {
        if (!handle)
        {
            list.append(Json::Value());
            continue;
        }
        Json::Value reference;
        write_resource_name(handle, reference);
        list.append(reference);
    }
    return list;
}

// Counterpart of handle_list_json: an entry that is no object becomes an empty handle at the same
// index. Without an array the previous handles stay.
template <class T>
void read_handle_list(std::vector<ResourceHandler<T>>& handles, const Json::Value& json)
{
    if (!json.isArray())
        return;
    handles.clear();
    for (const Json::Value& element : json)
    {
        ResourceHandler<T> handle;
        if (element.isObject())
            read_resource_name(handle, element);
        handles.push_back(handle);
    }
}

// One key's pointer document [value, table]; the table stays empty since nothing here is a pointer.
Json::Value pointer_document_of(const Json::Value& value)
{
    // The number 5, for example, becomes [5, []]; document_value undoes this by taking element 0.
    Json::Value document(Json::arrayValue);
    document.append(value);
    document.append(Json::Value(Json::arrayValue));
    return document;
}

// Element 0 of a key's pointer document, or null when the key is missing or no document.
const Json::Value& document_value(const Json::Value& document, const char* key)
{
    // Static because the function returns a reference, which must outlive the call. A reference
    // into the document is likewise valid only while that document is neither changed nor
    // destroyed.
    static const Json::Value null_value;
    if (!document.isObject() || !document.isMember(key))
        return null_value;
    const Json::Value& entry = document[key];
    if (!entry.isArray() || entry.empty())
        return null_value;
    return entry[0u];
}

struct MasterBiomeFile
{
    Json::Value m_document;
};
// The static is built on the first call, so the document exists even when it is asked for during
// static initialisation, as master_biome_read below does.
MasterBiomeFile& master_file()
{
    static MasterBiomeFile file;
    return file;
}

// The master file is read before the entry point, as the engine's other start-up data is.
[[maybe_unused]] const bool master_biome_read = (load_master_biome_json(), true);
} // namespace

// ---- BiomeProp -----------------------------------------------------------------------------

void BiomeProp::to_json(Json::Value& value) const
{
    value["ArchetypeBool"] = m_archetype_bool;
    write_resource_name(m_archetype, value["Arch"]);
    write_resource_name(m_mesh, value["Mesh"]);
    value["MinScale"] = static_cast<double>(m_min_scale);
    value["MaxScale"] = static_cast<double>(m_max_scale);
    value["Probability"] = static_cast<double>(m_probability);
    value["Collider Ratio"] = static_cast<double>(m_collider_ratio);
}

// The name is not read from the JSON but derived at the end from the resource in use, so it
// follows a renamed archetype or mesh.
void BiomeProp::from_json(const Json::Value& value)
{
    if (!value.isObject())
        return;
    read_scalar(value, "ArchetypeBool", m_archetype_bool);
    // Only an object is passed on as a resource reference; with a missing or null entry the
    // current handle stays.
    if (value["Arch"].isObject())
        read_resource_name(m_archetype, value["Arch"]);
    if (value["Mesh"].isObject())
        read_resource_name(m_mesh, value["Mesh"]);
    read_scalar(value, "MinScale", m_min_scale);
    read_scalar(value, "MaxScale", m_max_scale);
    read_scalar(value, "Probability", m_probability);
    read_scalar(value, "Collider Ratio", m_collider_ratio);
    // The flag decides which resource names the prop, even when both are set; "Prop" stands in
    // when the chosen one is empty.
    if (m_archetype_bool)
        m_name = m_archetype ? m_archetype->m_name : "Prop";
    else
        m_name = m_mesh ? m_mesh->m_name : "Prop";
}

// Weighted random choice: each prop owns a stretch of the range from 0 to the sum of
// probabilities, as long as its own probability. The probabilities need not add up to 1. With 1
// and 3 the sum is 4; a draw at half of random_max gives the threshold 2, the running sum goes 1,
// then 4, and index 1 is returned.
unsigned pick_prop(const std::vector<BiomeProp>& props)
{
    const float r = static_cast<float>(next_random());
    float sum = 0.0f;
    for (const BiomeProp& prop : props)
        sum += prop.m_probability;
    const float threshold = r / static_cast<float>(random_max) * sum;
    float running = 0.0f;
    for (unsigned i = 0; i < props.size(); ++i)
    {
        running += props[i].m_probability;
        // Strictly greater, so that a leading prop of probability 0 is not chosen when the draw is
        // 0.
        if (running > threshold)
            return i;
    }
    // Reached when the threshold equals the full sum, as when the draw is random_max or all
    // probabilities are 0; the last prop is then taken. For an empty list the subtraction wraps to
    // the largest unsigned value, which is no index, so callers need at least one prop.
    return static_cast<unsigned>(props.size()) - 1u;
}

// ---- BiomeHandler ----------------------------------------------------------------------------

void BiomeHandler::to_json(Json::Value& value) const
{
    value["Name"] = m_name;
    write_props(m_props, value["Props"]);
}

void BiomeHandler::from_json(const Json::Value& value)
{
    if (!value.isObject())
        return;
    read_string(value, "Name", m_name);
    read_props(m_props, value["Props"]);
}

// Creates each prop's archetype briefly in the scene to read the bounds of its model's mesh. The
// prop at preview_index is also displayed at its largest and smallest scale; an index outside the
// list, such as -1, displays none.
void BiomeHandler::measure_props(int preview_index, Scene& scene)
{
    m_prop_bounds.clear();
    ObjectManager& manager = *scene.m_object_manager;
    for (std::size_t i = 0; i < m_props.size(); ++i)
    {
        const BiomeProp& prop = m_props[i];
        PropBounds bounds;
        Object* instance = prop.m_archetype ? instantiate(manager, prop.m_archetype) : nullptr;
        if (instance != nullptr)
        {
            if (static_cast<int>(i) == preview_index)
            {
                // The largest scale stands at x = 5 and the smallest at x = -5. With a collider
                // ratio of 0.5 and a maximum scale of 2, the red sphere here has radius 1.
                instance->m_position = glm::vec3(5.0f, 0.0f, 0.0f);
                instance->m_scale = glm::vec3(prop.m_max_scale);
                instance->m_transform_changed = true;
                instance->invalidate_transform();
                // The second copy shows the smallest scale; the footprints of both (radius:
                // collider ratio times the scale) go on the renderer's debug spheres in red.
                std::vector<DebugSphere>& spheres = engine_state().m_graphics.m_debug_spheres;
                spheres.push_back(
                    {instance->m_position, prop.m_collider_ratio * prop.m_max_scale, debug_red});
                spheres.push_back(
                    {glm::vec3(-5.0f, 0.0f, 0.0f), prop.m_collider_ratio * prop.m_min_scale, debug_red});
                if (Object* smallest = instantiate(manager, prop.m_archetype))
                {
                    smallest->m_position = glm::vec3(-5.0f, 0.0f, 0.0f);
                    smallest->m_scale = glm::vec3(prop.m_min_scale);
                    smallest->m_transform_changed = true;
                    smallest->invalidate_transform();
                    smallest->destroy();
                }
            }
            else
            {
                // Props that are only measured are moved far below the origin, away from the two
                // preview copies.
                instance->m_position = glm::vec3(0.0f, -500.0f, 0.0f);
                instance->invalidate_transform();
            }
            if (const Model* model = instance->get_component<Model>(); model != nullptr && model->m_mesh)
            {
                // These are the mesh's own bounds, without the instance's scale; the half extents
                // are doubled to give the full size.
                bounds.m_center = model->m_mesh->m_center;
                bounds.m_size = 2.0f * model->m_mesh->m_half_extents;
            }
            instance->destroy();
        }
        // Added even when nothing was instantiated or no mesh was found, so that m_prop_bounds[i]
        // belongs to m_props[i].
        m_prop_bounds.push_back(bounds);
    }
}

// ---- TileData ------------------------------------------------------------------------------

void TileData::to_json(Json::Value& value) const
{
    Json::Value color(Json::arrayValue);
    for (std::uint8_t channel : m_color)
        color.append(static_cast<Json::UInt>(channel));
    value["Color"] = color;
    value["Name"] = m_name;
    write_props(m_props, value["Props"]);
    value["Ground"] = m_ground;
    value["Voidmode"] = m_void_mode;
    value["Yoffset"] = static_cast<double>(m_y_offset);
    value["m_scaleOffset"] = m_scale_offset;
    value["NumProps"] = static_cast<Json::UInt>(m_num_props);
    value["rand_pos"] = m_rand_pos;
    value["rand_rot"] = m_rand_rot;
    value["rand_scale"] = m_rand_scale;
    value["rand_height"] = m_rand_height;
    value["rand_height_off"] = static_cast<double>(m_rand_height_off);
}

// Each key is optional and keeps its member when absent. A colour is taken only from an array of
// at least three entries, and entries past the third are ignored.
void TileData::from_json(const Json::Value& value)
{
    if (!value.isObject())
        return;
    const Json::Value& color = value["Color"];
    if (color.isArray() && color.size() >= 3)
    {
        // A channel that is no number repeats the one before it, or 0 for the first: [200, "x",
        // 50] reads as 200, 200, 50. Values beyond a byte wrap, so 300 is stored as 44.
        int previous = 0;
        std::vector<std::uint8_t> read(3);
        for (Json::ArrayIndex i = 0; i < 3; ++i)
        {
            const Json::Value& channel = color[i];
            if (is_scalar(channel) && !channel.isString() && channel.isConvertibleTo(Json::intValue))
                previous = channel.asInt();
            read[i] = static_cast<std::uint8_t>(previous);
        }
        m_color = read;
    }
    read_string(value, "Name", m_name);
    read_props(m_props, value["Props"]);
    read_scalar(value, "Ground", m_ground);
    read_scalar(value, "Voidmode", m_void_mode);
    read_scalar(value, "Yoffset", m_y_offset);
    read_scalar(value, "m_scaleOffset", m_scale_offset);
    read_scalar(value, "NumProps", m_num_props);
    read_scalar(value, "rand_pos", m_rand_pos);
    read_scalar(value, "rand_rot", m_rand_rot);
    read_scalar(value, "rand_scale", m_rand_scale);
    read_scalar(value, "rand_height", m_rand_height);
    read_scalar(value, "rand_height_off", m_rand_height_off);
}

// Orders names without regard to case, and a name that is the beginning of another comes first:
// "grass" before "Grass2". Names differing only in case compare as equal, which is why the caller
// sorts with a stable sort.
bool tile_name_less(const TileData& a, const TileData& b)
{
    const std::string& left = a.m_name;
    const std::string& right = b.m_name;
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // may hold for non-ASCII bytes.
        const int l = std::tolower(static_cast<unsigned char>(left[i]));
        const int r = std::tolower(static_cast<unsigned char>(right[i]));
        if (l != r)
            return l < r;
    }
    return left.size() < right.size();
}

// ---- LevelGenerationData -----------------------------------------------------------------------

const TileData* find_tile_by_color(const LevelGenerationData& data, const std::vector<std::uint8_t>& pixel)
{
    if (pixel.size() < 3)
        return nullptr;
    // Starting at the tolerance makes it an exclusive limit: with 30, a pixel (250, 5, 0) matches
    // a tile (255, 0, 0) at distance 10, but a distance of 30 matches nothing. A tolerance of 0
    // rejects even an exact colour.
    int best = data.m_color_tolerance;
    const TileData* result = nullptr;
    for (const TileData& tile : data.m_tiles)
    {
        if (tile.m_color.size() < 3)
            continue;
        const int distance = std::abs(int(tile.m_color[0]) - int(pixel[0])) +
                             std::abs(int(tile.m_color[1]) - int(pixel[1])) +
                             std::abs(int(tile.m_color[2]) - int(pixel[2]));
        // On a tie the earlier tile wins, so the result depends on the name order of the tiles.
        if (distance < best)
        {
            best = distance;
            result = &tile;
        }
    }
    // Points into data.m_tiles, so it must not be kept across a reload, which clears and sorts
    // that vector.
    return result;
}

// Gives the shared document itself, not a copy: changes made through the reference are what the
// next reload reads.
Json::Value& master_biome_document()
{
    return master_file().m_document;
}

void load_master_biome_json(const std::string& path)
{
    Json::Value& document = master_biome_document();
    // The overloads taking an error code do not throw, which matters because this runs during
    // static initialisation, where an escaping exception ends the program.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        document = Json::Value();
        // The file is created holding the null document when its folder exists; a working
        // folder without "resources/biome_data" (a test's build folder) gets nothing.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (std::filesystem::is_directory(folder, error))
            write_json_file(path, document);
        return;
    }
    // Read into a local first, so that nothing a failed read leaves behind reaches the shared
    // document.
    Json::Value read;
    if (read_json_file(path, read))
        document = read;
    else
        document = Json::Value(); // reported by the reader; the file is left untouched
}

// Builds the layout that read_level_generation_data expects: each key holds a pointer document,
// and biomes and tiles are lists of "Value" and "ID" pairs. A key added here needs its counterpart
// there.
Json::Value master_biome_json(const LevelGenerationData& data)
{
    Json::Value document(Json::objectValue);
    Json::Value biomes(Json::arrayValue);
    for (const BiomeHandler& biome : data.m_biomes)
    {
        Json::Value entry;
        biome.to_json(entry["Value"]);
        entry["ID"] = biome.type_name();
        biomes.append(entry);
    }
    document["Biomes"] = pointer_document_of(biomes);
    Json::Value tiles(Json::arrayValue);
    for (const TileData& tile : data.m_tiles)
    {
        Json::Value entry;
        tile.to_json(entry["Value"]);
        entry["ID"] = tile.type_name();
        tiles.append(entry);
    }
    document["Tiles"] = pointer_document_of(tiles);
    document["GroundMeshes"] = pointer_document_of(handle_list_json(data.m_ground_meshes));
    document["GroundCount"] = pointer_document_of(Json::Value(data.m_ground_count));
    document["WallCount"] = pointer_document_of(Json::Value(data.m_wall_count));
    document["Palettes"] = pointer_document_of(handle_list_json(data.m_palettes));
    return document;
}

bool save_master_biome(const LevelGenerationData& data, const std::string& path)
{
    Json::Value& document = master_biome_document();
    // The memory copy is replaced before the write, so a later reload gives the new data even when
    // the file could not be written and false is returned.
    document = master_biome_json(data);
    return write_json_file(path, document);
}

// Applies the keys present in the document. A null document, as left by a missing file, changes
// nothing but the order of the tiles, while a present but empty list clears its member.
void read_level_generation_data(LevelGenerationData& data, const Json::Value& document)
{
    if (const Json::Value& biomes = document_value(document, "Biomes"); biomes.isArray())
    {
        data.m_biomes.clear();
        for (const Json::Value& element : biomes)
        {
            BiomeHandler biome;
            biome.from_json(element.isObject() ? element["Value"] : Json::Value());
            data.m_biomes.push_back(std::move(biome));
        }
    }
    if (const Json::Value& tiles = document_value(document, "Tiles"); tiles.isArray())
    {
        data.m_tiles.clear();
        for (const Json::Value& element : tiles)
        {
            TileData tile;
            tile.from_json(element.isObject() ? element["Value"] : Json::Value());
            data.m_tiles.push_back(std::move(tile));
        }
    }
    // Runs whether or not tiles were read. It moves tiles within the vector, so earlier indices
    // and pointers to them may then mean another tile.
    std::stable_sort(data.m_tiles.begin(), data.m_tiles.end(), tile_name_less);
    read_handle_list(data.m_ground_meshes, document_value(document, "GroundMeshes"));
    const std::pair<const char*, int*> counts[] = {{"GroundCount", &data.m_ground_count},
                                                   {"WallCount", &data.m_wall_count}};
    for (auto [key, count] : counts)
    {
        const Json::Value& value = document_value(document, key);
        // The convertibility test covers the range, so asInt cannot throw here. Unlike read_scalar
        // with an integer, this accepts a flag, true counting as 1.
        if (is_scalar(value) && !value.isString() && value.isConvertibleTo(Json::intValue))
            *count = value.asInt();
    }
    read_handle_list(data.m_palettes, document_value(document, "Palettes"));
}

void reload_level_generation_data(LevelGenerationData& data)
{
    read_level_generation_data(data, master_biome_document());
}

ResourceHandler<Texture> palette_texture(const LevelGenerationData& data, int style)
{
    // An unknown style gives an empty handle instead of an error. A valid one can give an empty
    // handle too, since null palette entries keep their place, so callers must test the result.
    if (style < 0 || static_cast<std::size_t>(style) >= data.m_palettes.size())
        return {};
    return data.m_palettes[style];
}
