// BurstParticleNode on an owner whose ParticleEmitter lives in the scene's particle system.
#include "engine/behaviour_trees/blueprint.h"
#include "engine/components/particle_emitter.h"
#include "engine/resources/resource_reference.h"
#include "game/nodes/enemy_nodes.h"

#include "../components/particle_world.h"

#include <gtest/gtest.h>

namespace
{
using BurstParticle = ParticleWorld;

// Ticks the node through a blueprint whose owner has an emitter, and reads the requested burst
// back from the particle system by emitter id.
TEST_F(BurstParticle, TheOwnersEmitterBurstsTheLinkedCount)
{
    Object* owner = add_object();
    auto* emitter = owner->add_component<ParticleEmitter>();
    ASSERT_TRUE(live(emitter->m_emitter_id));
    Blueprint blueprint;
    blueprint.m_owner = owner;
    BurstParticleNode node;
    node.attach_to_blueprint(&blueprint, &blueprint);
    // The same node runs twice: a count of 0 still succeeds and replaces the earlier 25.
    for (const unsigned int count : {25u, 0u})
    {
        node.m_burst_count.m_value = count;
        EXPECT_EQ(node.tick(), node_success);
        EXPECT_EQ(burst_of(emitter->m_emitter_id), count);
    }
    // The emitter is missed at the very next tick, so the node must not rely on one found earlier.
    owner->remove_component<ParticleEmitter>();
    EXPECT_EQ(node.tick(), node_failure);
}
} // namespace
