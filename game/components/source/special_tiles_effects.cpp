#include "game/components/special_tiles_effects.h"

void SpecialTilesEffects::on_logic_update(const LogicUpdate&)
{
    // With level tiles: applies the tile under the player: mud slows, ice slides.
}
