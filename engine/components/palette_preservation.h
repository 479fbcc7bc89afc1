// PalettePreservation: keeps its model textured with the level's palette: whenever its object
// enters a scene, every material of the owner's Model takes the palette texture of the session's
// style (the first palette in a scene without a LevelGenerator). The level generator puts it on
// every piece it makes, so saved levels are re-textured when the style changes.
#pragma once

#include "engine/components/model.h"
#include "engine/core/component_marker.h"

class PalettePreservation : public Component, public Dependency<Model>
{
public:
    void enter_scene() override;

    COMPONENT
};
SPELL_CLASS(PalettePreservation)
