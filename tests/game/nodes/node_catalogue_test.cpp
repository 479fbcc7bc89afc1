// The registrations of the movement, physics, enemy, input and menu nodes: category, kind and
// display name of every class as the editor's palette and the tree files know them, and one
// node's document written and read back.
#include "engine/nodes/physics_nodes.h"
#include "engine/resources/resource_reference.h"
#include "game/nodes/enemy_nodes.h"
#include "game/nodes/input_nodes.h"
#include "game/nodes/menu_nodes.h"
#include "game/nodes/movement_nodes.h"

#include "engine/reflection/factory_manager.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>

namespace
{
TEST(NodeCatalogue, EveryClassIsRegisteredUnderItsCategoryWithItsKindAndDisplayName)
{
    // The class name is the key, and the display text is separate from it: "RotateForATime" is
    // shown for two classes, so a node cannot be found by what the palette shows. Category and
    // kind are written as plain numbers, so renumbering either one makes rows fail here.
    const struct
    {
        const char* name;
        int category;
        int kind;
        const char* display;
    } rows[] = {
        {"RotateNode", 5, 2, "Rotate"},
        {"RotateForATimeNode", 5, 0, "RotateForATime"},
        {"ScissorsSetRotationNode", 5, 0, "RotateForATime"},
        {"FloatNode", 5, 0, "FloatNode"},
        {"LookAtNode", 5, 2, "LookAt"},
        {"LookAtPlayerNode", 11, 2, "LookAtPlayer"},
        {"LerpNode", 4, 2, "LerpNode"},
        {"SetScaleNode", 4, 2, "SetScaleNode"},
        {"MoveRigidbodyNode", 11, 2, "MoveRigidbody"},
        {"DashNode", 11, 2, "Dash"},
        {"StopNode", 11, 2, "Stop"},
        {"BlinkNode", 11, 2, "Blink"},
        {"WonderNode", 11, 2, "WonderNode"},
        {"RandomizeDir", 11, 2, "RondomizeDirNode"},
        {"RaycastNode", 6, 1, "RayCast"},
        {"OnCollisionNode", 6, 1, "On Collision"},
        {"CollisionWithSpawnNode", 4, 2, "CollisionWithSpawn"},
        {"RemoveModelColliderNode", 0, 2, "RemoveModelColliderNode"},
        {"IsPlayerSensedNode", 4, 2, "IsPlayerSensed"},
        {"RangeToXNode", 4, 2, "RangeToX"},
        {"SpawnArchetypeNode", 4, 2, "SpawnArchetype"},
        {"SpawnArchetypeRandPosNode", 4, 2, "Spawn Archetype Rand Pos"},
        {"DestroyNode", 11, 2, "Destroy"},
        {"SetInvincibility", 11, 2, "Set Invincibility"},
        {"BurstParticleNode", 4, 2, "BurstParticle"},
        {"InputNode", 2, 0, "InputNode"},
        {"InputCheckNode", 8, 2, "InputCheck"},
        {"StickInputNode", 2, 2, "StickInput"},
        {"PlaySoundNode", 7, 2, "PlaySound"},
        {"StopSoundNode", 7, 2, "StopSound"},
        {"StartAnimationNode", 4, 2, "StartAnimationNode"},
        {"StopAnimationNode", 4, 2, "StopAnimationNode"},
        {"DrawMenuNode", 4, 2, "DrawMenuNode"},
        {"ResumeMenuNode", 4, 2, "ResumeMenuNode"},
        {"TimeSinceLastCloseNode", 4, 2, "TimeSinceLastCloseNode"},
        {"DrawPlaneNode", 4, 2, "DrawPlane"},
    };
    auto& catalogue = NodeFactoryManager::registry();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // This is an assertion because the next line looks the name up with at(). A name absent
        // from its category ends the test here, with the row's name in the trace.
        ASSERT_EQ(catalogue[row.category].count(row.name), 1u);
        // create() returns a raw pointer and NodePtr takes it over, so each row's node is released
        // before the next row.
        NodePtr node(catalogue[row.category].at(row.name)->create());
        EXPECT_EQ(node->type_name(), row.name);
        EXPECT_EQ(node->m_kind, row.kind);
        EXPECT_EQ(node->get_display_name(), row.display);
        EXPECT_EQ(node->icon_file(), "node.png");
        // A class must also be known to the general Serializable factory under the same name,
        // apart from the palette's registry. Registering it in only one of the two passes one half
        // of this loop and fails the other.
        std::unique_ptr<Serializable, ZelkDeleter> from_documents(
            FactoryManager<Serializable>::create(row.name));
        EXPECT_NE(from_documents, nullptr);
    }
}

TEST(NodeCatalogue, ADocumentKeepsLinksStateAndDefaults)
{
    // These defaults apply to a node whose properties nobody has set. Changing one changes the
    // behaviour of such nodes, so it is pinned here.
    SpawnArchetypeNode defaults;
    EXPECT_EQ(defaults.m_offset_mult.m_value, 1.0f);
    EXPECT_TRUE(defaults.m_target_is_player.m_value);
    StartAnimationNode animation;
    EXPECT_TRUE(animation.m_loop.m_value);
    EXPECT_EQ(animation.m_speed.m_value, 1.0f);

    RangeToXNode written;
    written.m_distance.m_value = 4.5f;
    // A linked property is described by the name it is bound to, so both the flag and the name
    // have to survive the round trip, not just a value.
    written.m_invert.m_linked = true;
    written.m_invert.m_name = "flip";
    Json::Value document;
    written.to_json(document);
    // Indexing a non-const Json::Value with an absent key inserts a null member. The document read
    // back below therefore carries a null "NodeProperties", and from_json has to accept that.
    EXPECT_TRUE(document["NodeProperties"].isNull());
    // Each property is stored with the name of its link type beside it, so the float and the bool
    // are told apart in the document.
    EXPECT_EQ(document["Properties"]["m_distance"]["ID"].asString(), "Link<float>");
    EXPECT_EQ(document["Properties"]["m_invert"]["ID"].asString(), "Link<bool>");
    // The values are read into a second node, so what is checked can come only from the document
    // or from the defaults.
    RangeToXNode read;
    read.from_json(document);
    EXPECT_EQ(read.m_distance.m_value, 4.5f);
    EXPECT_TRUE(read.m_invert.m_linked);
    EXPECT_EQ(read.m_invert.m_name, "flip");

    OnCollisionNode filter;
    // Two groups are used so that a filter which kept only one of them on the way through the
    // document would fail the comparison.
    filter.m_collision_filter.m_value = {CollisionGroup::enemy, CollisionGroup::bush};
    Json::Value filter_document;
    filter.to_json(filter_document);
    OnCollisionNode filter_read;
    filter_read.from_json(filter_document);
    EXPECT_EQ(filter_read.m_collision_filter.m_value, filter.m_collision_filter.m_value);
}
} // namespace
