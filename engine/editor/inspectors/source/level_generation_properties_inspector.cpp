// The biome data editor as the inspector row of the LevelGenerationProperties component.
#include "engine/components/level_generation_properties.h"

#include "engine/core/engine.h"
#include "engine/editor/inspectors/biome_editor.h"

bool LevelGenerationProperties::show_m_show()
{
    return show_biome_data_editor(engine_state().m_level_generation, *m_owner->m_scene);
}
