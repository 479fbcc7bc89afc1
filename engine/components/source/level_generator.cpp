// The level generator component: its tile map (loaded and saved with the scene), the editor
// update that runs generation and the generator's inspector panel. The generation passes and
// welding are in engine/level_generation/source/generation_passes.cpp.
//
// Index
//   Tile map              tile_at, cell_center, enter_scene, leave_scene
//   Generation event      on_logic_update_editor
//   Inspector             show_m_show
#include "engine/components/level_generator.h"

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/editor/editor.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/widgets.h"
#include "engine/level_generation/biome_data.h"

#include <imgui.h>

namespace
{
// The editor flag that painting clears while the paint tool is open.
constexpr int editor_flag_painting = 16;

LevelGenerationData& generation_data()
{
    return engine_state().m_level_generation;
}
} // namespace

const TileData* LevelGenerator::tile_at(int x, int y) const
{
    return find_tile_by_color(generation_data(), m_texture.get_pixel(x, y));
}

glm::vec3 LevelGenerator::cell_center(int x, int y) const
{
    return {x - map_width() / 2.0f, 0.0f, y - map_height() / 2.0f};
}

void LevelGenerator::enter_scene()
{
    if (!m_texture.m_map_name.empty())
        m_texture.load_tile_map(m_texture.m_map_name, generation_data());
}

void LevelGenerator::leave_scene()
{
    if (!m_texture.m_map_name.empty())
        m_texture.save_tile_map(m_texture.m_map_name);
}

void LevelGenerator::on_logic_update_editor(const LogicUpdateEditor& event)
{
    const unsigned limit = m_speed == 0 ? unbounded_step_limit : m_speed;
    for (unsigned steps = 0; m_generating && steps < limit; ++steps)
        step();
}

// =============================================================================================
// Inspector
// =============================================================================================

namespace
{
// Clears the painting flag of the editor when painting starts and sets it again when it ends.
void set_painting(LevelGenerator& generator, bool painting)
{
    generator.m_painting = painting;
    if (painting)
        editor().clear_flags(static_cast<EditorFlags>(editor_flag_painting));
    else
        editor().set_flags(static_cast<EditorFlags>(editor_flag_painting));
}
} // namespace

bool LevelGenerator::show_m_show()
{
    if (m_generating)
    {
        ImGui::TextUnformatted("Creating Biome...");
        if (ImGui::Button("Pause"))
        {
            bool* passes[] = {&m_cells_done, &m_colliders_done, &m_props_done, &m_doors_done};
            for (bool* done : passes)
                if (!*done)
                {
                    *done = true;
                    break;
                }
        }
        return false;
    }
    if (m_painting)
    {
        const LevelGenerationData& data = generation_data();
        if (data.m_tiles.empty())
        {
            report_warning("No Tiles Found");
            set_painting(*this, false);
            return false;
        }
        bool open = true;
        m_texture.show_paint_tool(open, data);
        if (!open)
        {
            set_painting(*this, false);
            m_texture.save_tile_map(m_texture.m_map_name);
        }
        return false;
    }
    if (ImGui::Button("Generate"))
        begin_generation();
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button("Weld"))
        weld("");
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button("Paint"))
        set_painting(*this, true);
    // The fields edit the generator in place; the panel never reports a change to the walk.
    show_value(m_biome_to_use, "Biome In Use");
    show_value(m_biomedistance, "Biome Distance");
    show_value(m_speed, "Speed");
    show_value(m_use_levels, "Change To Levels");
    if (m_use_levels)
        show_vector(m_doors, "Doors");
    else
        show_vector(m_session_doors, "Doors");
    show_value(m_density, "Density");
    return false;
}
