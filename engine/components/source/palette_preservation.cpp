/*
 * On entering a scene, puts a palette texture on all materials of a model. If some object has a
 * LevelGenerator, the session's style number picks the palette, otherwise palette 0 is taken.
 * Without a model or a palette at that index nothing changes.
 */
#include "engine/components/palette_preservation.h"

#include "engine/components/level_generator.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"

void PalettePreservation::enter_scene()
{
    EngineState& engine = engine_state();
    std::size_t index = 0;
    for (const auto& [id, object] : m_owner->m_scene->m_object_manager->objects())
        if (object->get_component<LevelGenerator>() != nullptr)
        {
            index = static_cast<std::size_t>(engine.m_session_properties.m_style);
            break;
        }
    const std::vector<ResourceHandler<Texture>>& palettes = engine.m_level_generation.m_palettes;
    Model* model = dependency<Model>();
    if (model == nullptr)
        model = m_owner->get_component<Model>();
    if (model == nullptr || index >= palettes.size())
        return;
    // An empty list would leave nothing to hold the palette; a material added here survives the
    // later resize in draw_with.
    if (model->m_materials.empty())
        model->m_materials.emplace_back();
    for (Material& material : model->m_materials)
        material.m_diffuse = palettes[index];
}
