// The level generator component: its tile map (loaded and saved with the scene) and the editor
// update that runs generation. The generation passes and welding are in
// engine/level_generation/source/generation_passes.cpp, the inspector panel in
// engine/editor/inspectors/source/level_generator_inspector.cpp.
//
// Index
//   Tile map              tile_at, cell_center, enter_scene, leave_scene
//   Generation event      on_logic_update_editor
#include "engine/components/level_generator.h"

#include "engine/core/engine.h"
#include "engine/level_data/biome_data.h"

namespace
{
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
