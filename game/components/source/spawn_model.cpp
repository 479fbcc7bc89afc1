#include "game/components/spawn_model.h"

void SpawnModel::on_logic_update(const LogicUpdate&)
{
    // Does nothing; it keeps the object in the scene's LogicUpdate dispatch.
}
