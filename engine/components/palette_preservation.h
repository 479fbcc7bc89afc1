// PalettePreservation: keeps its model's colours when the level generator repaints it
//. It requires a Model on its object; what it keeps comes with level generation.
#pragma once

#include "engine/components/model.h"
#include "engine/core/component_marker.h"

class PalettePreservation : public Component, public Dependency<Model>
{
public:
    COMPONENT
};
SPELL_CLASS(PalettePreservation)
