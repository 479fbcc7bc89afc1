#include "game/components/vendor.h"

void Vendor::on_collision_started(const OnCollisionStarted&)
{
    offer();
}

void Vendor::on_collision_persisted(const OnCollisionPersisted&)
{
    offer();
}

void Vendor::offer()
{
    // With collision data and the HUD pass: while the player touches the vendor, queues its offer
    // and sells a potion ("potion.arch") for 75 money on the buy input.
}

void Vendor::on_logic_update(const LogicUpdate&)
{
    // With gameplay: animates the vendor's hop.
}

bool Vendor::show_m_selling_box()
{
    // With the inspector: the editors of m_selling_box and m_no_more_potions under "Selling
    // Dialogue" and "No Selling Dialogue".
    return false;
}
