// The level generator's inspector panel (LevelGenerator::show_m_show): the generate, weld and
// paint buttons, the paint tool while painting and the generator's fields.
#include "engine/components/level_generator.h"

#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/editor/editor.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/widgets.h"
#include "engine/level_data/biome_data.h"

#include <imgui.h>

namespace
{
// The editor flag that painting clears while the paint tool is open.
constexpr int editor_flag_painting = 16;

LevelGenerationData& generation_data()
{
    return engine_state().m_level_generation;
}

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
