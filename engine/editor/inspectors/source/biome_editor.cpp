/*
 * Draws the level generation record as nested ImGui tabs and edits it in place. The entry point at
 * the end opens three tabs, and each biome or tile drawn in them opens a further tab for its own
 * props. Lists are walked by index: a row only notes that its button was pressed, and the list is
 * altered after the row's ImGui scopes are closed. Widgets with state that must outlive a frame,
 * the tab bars and the name buffer, use function-local statics.
 */
#include "engine/editor/inspectors/biome_editor.h"

#include "engine/editor/member_editors.h"
#include "engine/editor/tab_bar.h"
#include "engine/editor/widgets.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_data/raw_texture.h"

#include <imgui.h>

#include <algorithm>
#include <map>

namespace
{
const glm::vec4 tab_colour(80.0f / 255.0f, 160.0f / 255.0f, 80.0f / 255.0f, 1.0f);

// The tab bars keep their state from frame to frame, one per identity.
EditorTabBar& tab_bar(const std::string& id)
{
    // A map keeps its elements in place when it grows. That matters because drawing the outer bar
    // asks for the inner "Props for ..." bars, which may add entries while the outer reference is
    // still in use. The first request for an id creates its bar.
    static std::map<std::string, EditorTabBar> bars;
    return bars[id];
}

// Adds up the raw weights, the divisor of each prop's share; an empty list gives 0.
float probability_sum(const std::vector<BiomeProp>& props)
{
    float sum = 0.0f;
    for (const BiomeProp& prop : props)
        sum += prop.m_probability;
    return sum;
}

// The archetype or mesh picker, as the prop's flag selects; the name follows the picked resource.
void show_prop_source(BiomeProp& prop)
{
    // The flag is edited before it is tested, so switching it shows the other picker in the same
    // frame. A picker left without a resource resets the name to "Prop".
    show_value(prop.m_archetype_bool, "Generate from arch or mesh");
    if (prop.m_archetype_bool)
    {
        if (show_resource_picker(prop.m_archetype, "Archetype"))
            prop.m_name = prop.m_archetype ? prop.m_archetype->m_name : "Prop";
    }
    else if (show_resource_picker(prop.m_mesh, "Mesh"))
        prop.m_name = prop.m_mesh ? prop.m_mesh->m_name : "Prop";
}

// "Probability" in percent, negative entries stored as 0, then the share of the list's total.
void show_probability(BiomeProp& prop)
{
    // A stored 0.25 is shown as 25; entering 40 stores 0.4 and entering -5 stores 0. The weights
    // of a list need not add up to 1, since the share is worked out separately.
    float percent = prop.m_probability * 100.0f;
    if (show_value(percent, "Probability"))
        prop.m_probability = std::max(percent, 0.0f) * 0.01f;
    ImGui::Text("Real Prob: %f", prop.m_real_probability * 100.0f);
}

// Weights 0.2 and 0.6 add up to 0.8, so the first prop's share is 0.25. When the weights add up to
// 0 the share is 0 instead of a division by zero.
void set_real_probability(BiomeProp& prop, float sum)
{
    prop.m_real_probability = sum != 0.0f ? prop.m_probability / sum : 0.0f;
}

bool show_biome_props(BiomeHandler& biome, Scene& scene)
{
    // Taken once before the rows, so a weight edited in this frame reaches the shares in the next
    // one.
    const float sum = probability_sum(biome.m_props);
    for (std::size_t i = 0; i < biome.m_props.size();)
    {
        BiomeProp& prop = biome.m_props[i];
        // Props may share a name, "Prop" for instance, so the index keeps their widgets'
        // identities apart.
        ImGui::PushID(static_cast<int>(i));
        bool removed = false;
        if (ImGui::TreeNode(prop.m_name.c_str()))
        {
            // Stored first because the editor's "Real Prob" line reads it.
            set_real_probability(prop, sum);
            show_prop_editor(prop);
            // Runs before any removal, while the index still belongs to this prop.
            biome.measure_props(static_cast<int>(i), scene);
            removed = ImGui::Button("Remove");
            ImGui::TreePop();
        }
        ImGui::PopID();
        // Erasing waits until the reference to the prop is no longer used and the ID is popped.
        // The next prop then moves into position i, so i advances only when nothing was removed.
        if (removed)
            biome.m_props.erase(biome.m_props.begin() + static_cast<long>(i));
        else
            ++i;
    }
    if (ImGui::Button("Create Prop"))
    {
        biome.m_props.emplace_back();
        return true;
    }
    return false;
}

bool show_tile_props(TileData& tile)
{
    show_value(tile.m_y_offset, "y position");
    // The field edits an unsigned copy, so a negative count appears as 0; the stored number is
    // replaced only when the field is edited.
    unsigned count = static_cast<unsigned>(std::max(tile.m_num_props, 0));
    if (show_value(count, "number of props"))
        tile.m_num_props = static_cast<int>(count);
    show_value(tile.m_scale_offset, "apply scale offset");
    const float sum = probability_sum(tile.m_props);
    for (std::size_t i = 0; i < tile.m_props.size();)
    {
        BiomeProp& prop = tile.m_props[i];
        ImGui::PushID(static_cast<int>(i));
        bool removed = false;
        if (ImGui::TreeNode(prop.m_name.c_str()))
        {
            set_real_probability(prop, sum);
            show_prop_source(prop);
            show_value(prop.m_min_scale, "min scale");
            show_value(prop.m_max_scale, "max scale");
            // A lone prop's share is 1 for any weight above 0, so the field appears only when
            // there are props to weigh against each other.
            if (tile.m_props.size() > 1)
                show_probability(prop);
            removed = ImGui::Button("Remove");
            ImGui::TreePop();
        }
        ImGui::PopID();
        if (removed)
            tile.m_props.erase(tile.m_props.begin() + static_cast<long>(i));
        else
            ++i;
    }
    if (ImGui::Button("Create Prop"))
    {
        tile.m_props.emplace_back();
        return true;
    }
    return false;
}
} // namespace

std::string& shared_name_buffer()
{
    static std::string buffer;
    return buffer;
}

bool show_shared_name_field(std::string& name)
{
    std::string& buffer = shared_name_buffer();
    // The zeroed array supplies the terminator that copy does not write. At most 127 characters of
    // the buffer fit into the field.
    char text[128] = {};
    buffer.copy(text, sizeof text - 1);
    draw_label_column("Name");
    if (ImGui::InputText("##Name", text, sizeof text))
        buffer = text;
    // An empty buffer never becomes a name, and passing false ignores key repeat, so holding Enter
    // counts as one press.
    if (!buffer.empty() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
    {
        name = buffer;
        buffer.clear();
        return true;
    }
    return false;
}

bool show_prop_editor(BiomeProp& prop)
{
    show_prop_source(prop);
    show_value(prop.m_min_scale, "Min Scale");
    show_value(prop.m_max_scale, "Max Scale");
    show_value(prop.m_collider_ratio, "ColliderRatio");
    show_probability(prop);
    return false;
}

bool show_biome_editor(BiomeHandler& biome, Scene& scene)
{
    bool changed = show_shared_name_field(biome.m_name);
    // Built after the name field, so a rename shows at once. The label is also the tab bar's
    // identity, so a renamed biome gets another bar.
    const std::string label = "Props for " + biome.m_name;
    const std::vector<EditorTab> tabs = {EditorTab(
        label, [&biome, &scene] { return show_biome_props(biome, scene); }, tab_colour)};
    // The compound assignment evaluates its right side even when changed is already true, so the
    // tab is drawn in either case. The tab's references are needed only during this call.
    changed |= tab_bar(label).draw(tabs, label.c_str());
    return changed;
}

bool show_tile_editor(TileData& tile, LevelGenerationData& data)
{
    bool changed = false;
    show_value(tile.m_rand_pos, "Random position");
    show_value(tile.m_rand_rot, "Random rotation");
    show_value(tile.m_rand_scale, "Random scale");
    show_value(tile.m_rand_height, "Random Height");
    if (tile.m_rand_height)
        show_value(tile.m_rand_height_off, "Random Height Off");
    changed |= show_shared_name_field(tile.m_name);
    // Guards the three indexed reads below; a shorter colour gets no row.
    if (tile.m_color.size() >= 3)
    {
        glm::vec4 colour(tile.m_color[0] / 255.0f, tile.m_color[1] / 255.0f, tile.m_color[2] / 255.0f, 1.0f);
        if (show_value(colour, ("Color" + tile.m_name).c_str()))
        {
            std::vector<std::uint8_t> updated(3);
            // Clamping comes first so that the product fits a byte; the cast then truncates, so
            // 0.5 becomes 127 and 1.0 becomes 255.
            for (int i = 0; i < 3; ++i)
                updated[i] = static_cast<std::uint8_t>(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f);
            // A white tile takes its new colour without the maps being recoloured. For other tiles
            // the call needs the old colour, so it comes before the assignment; saving comes last,
            // so that the record already holds the new one.
            const bool white = tile.m_color[0] == 255 && tile.m_color[1] == 255 && tile.m_color[2] == 255;
            if (!white)
                recolor_tile_maps(tile.m_color, updated, data);
            tile.m_color = updated;
            save_master_biome(data);
            changed = true;
        }
    }
    show_value(tile.m_ground, "Ground");
    show_value(tile.m_void_mode, "Void Mode");
    if (tile.m_void_mode)
        ImGui::TextUnformatted(
            "Void mode picks pieces from the tile's own props; ask for help setting it up.");
    const std::string label = "Props for " + tile.m_name;
    const std::vector<EditorTab> tabs = {EditorTab(
        label, [&tile] { return show_tile_props(tile); }, tab_colour)};
    changed |= tab_bar(label).draw(tabs, label.c_str());
    return changed;
}

bool show_biomes_tab(LevelGenerationData& data, Scene& scene)
{
    bool changed = false;
    for (std::size_t i = 0; i < data.m_biomes.size();)
    {
        ImGui::PushID(static_cast<int>(i));
        bool removed = false;
        bool cloned = false;
        if (ImGui::TreeNode(data.m_biomes[i].m_name.c_str()))
        {
            changed |= show_biome_editor(data.m_biomes[i], scene);
            removed = ImGui::Button("Remove");
            cloned = ImGui::Button("Clone");
            ImGui::TreePop();
        }
        ImGui::PopID();
        if (cloned)
        {
            // The clone is made as a separate object before the list grows, and only after the
            // biome's editor has finished with its reference. "Cave" gives "Cave_copy" at the end
            // of the list, which this loop still reaches because it rereads the size.
            BiomeHandler copy = data.m_biomes[i];
            copy.m_name += "_copy";
            data.m_biomes.push_back(std::move(copy));
            changed = true;
        }
        if (removed)
        {
            data.m_biomes.erase(data.m_biomes.begin() + static_cast<long>(i));
            changed = true;
        }
        else
            ++i;
    }
    if (ImGui::Button("Create Biome"))
    {
        data.m_biomes.emplace_back();
        changed = true;
    }
    return changed;
}

bool show_tiles_tab(LevelGenerationData& data)
{
    bool changed = false;
    for (std::size_t i = 0; i < data.m_tiles.size();)
    {
        ImGui::PushID(static_cast<int>(i));
        bool removed = false;
        if (ImGui::TreeNode(data.m_tiles[i].m_name.c_str()))
        {
            // The editor takes the whole record besides the tile because a colour change also
            // recolours the maps and saves.
            changed |= show_tile_editor(data.m_tiles[i], data);
            removed = ImGui::Button("Remove");
            ImGui::TreePop();
        }
        ImGui::PopID();
        if (removed)
        {
            data.m_tiles.erase(data.m_tiles.begin() + static_cast<long>(i));
            changed = true;
        }
        else
            ++i;
    }
    if (ImGui::Button("Create Tile"))
    {
        data.m_tiles.emplace_back();
        changed = true;
    }
    return changed;
}

bool show_ground_tab(LevelGenerationData& data)
{
    bool changed = show_value(data.m_ground_count, "Ground Count");
    changed |= show_value(data.m_wall_count, "Wall Count");
    changed |= show_vector(data.m_palettes, "Palettes");
    for (std::size_t i = 0; i < data.m_ground_meshes.size();)
    {
        // Sets a blank line before the first wall mesh and before the first mesh after the walls.
        // With 3 ground and 2 wall meshes the blanks precede indices 3 and 5; with no walls both
        // positions coincide and one blank is drawn.
        if (static_cast<long>(i) == data.m_ground_count ||
            static_cast<long>(i) == data.m_ground_count + data.m_wall_count)
            ImGui::TextUnformatted("");
        ResourceHandler<Mesh>& slot = data.m_ground_meshes[i];
        ImGui::PushID(static_cast<int>(i));
        bool removed = false;
        // An empty slot has no mesh to take a title from. ImGui keeps the open state under this
        // title, so a newly picked mesh has a state of its own.
        if (ImGui::TreeNode(slot ? slot->m_name.c_str() : "empty"))
        {
            changed |= show_resource_picker(slot, "Mesh");
            removed = ImGui::Button("Remove");
            ImGui::TreePop();
        }
        ImGui::PopID();
        if (removed)
        {
            data.m_ground_meshes.erase(data.m_ground_meshes.begin() + static_cast<long>(i));
            changed = true;
        }
        else
            ++i;
    }
    if (ImGui::Button("Create Mesh"))
    {
        // Adds an empty slot after the loop, so its row first appears in the next frame.
        data.m_ground_meshes.emplace_back();
        changed = true;
    }
    return changed;
}

bool show_biome_data_editor(LevelGenerationData& data, Scene& scene)
{
    // Reloading comes before the tabs, so they draw the reloaded lists in this same frame.
    if (ImGui::Button("ReLoad"))
        reload_level_generation_data(data);
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button("Save"))
        save_master_biome(data);
    // The tabs are rebuilt for each call and capture the record by reference; what must persist
    // between frames is kept by the bar.
    const std::vector<EditorTab> tabs = {
        EditorTab(
            "Biomes", [&data, &scene] { return show_biomes_tab(data, scene); }, tab_colour),
        EditorTab(
            "Tiles", [&data] { return show_tiles_tab(data); }, tab_colour),
        EditorTab(
            "Ground", [&data] { return show_ground_tab(data); }, tab_colour)};
    return tab_bar("Biome Sections").draw(tabs, "Biome Sections");
}
