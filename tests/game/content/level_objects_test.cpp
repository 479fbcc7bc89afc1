// The shipped level objects hold together: what a trigger names by object name exists, what a drop
// or a spawn names by archetype exists and is what the code expects of it, and what must meet a
// static hit box (the sword's, the camera's view) is in the physics' dynamic list. These links fail
// silently in play (a name without an object is skipped), so they are checked on the files.
#include "tools/content/content_writer.h"
#include "tools/content/level_objects_writer.h"

#include "engine/audio/audio_fixtures.h"
#include "engine/components/collider.h"
#include "engine/components/entity_set_toggler.h"
#include "engine/components/icon_hierarchy.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/resources/resource_manager.h"
#include "game/components/camera_logic.h"
#include "game/components/chest_logic.h"
#include "game/components/credits.h"
#include "game/components/drop.h"
#include "game/components/event_block.h"
#include "game/components/generate_dialogue.h"
#include "game/components/interest_point.h"
#include "game/components/sign_logic.h"
#include "game/components/spawn_model.h"
#include "game/components/timed_objects.h"
#include "game/components/token.h"
#include "game/gameplay/event_action.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;

class ShippedLevelObjects : public testing::Test
{
protected:
    ShippedLevelObjects()
    {
        m_engine.m_resources.scan_resources();
        m_previous = set_current_resource_manager(&m_engine.m_resources);
    }
    ~ShippedLevelObjects() override
    {
        delete_all_scenes(m_engine);
        set_current_resource_manager(m_previous);
    }
    // The scene of level in session, after the session is loaded.
    Scene& open(const char* session, const char* level)
    {
        m_engine.m_pending_session = m_engine.m_resources.get<SessionDataResource>(session);
        load_session(m_engine);
        Scene* scene = m_engine.find_scene(m_engine.m_resources.get<Level>(level));
        EXPECT_NE(scene, nullptr) << level;
        return scene != nullptr ? *scene : *m_engine.m_current_scene;
    }
    template <class C>
    static std::vector<C*> all(Scene& scene)
    {
        std::vector<C*> found;
        for (const auto& [id, object] : scene.m_object_manager->objects())
            if (C* component = object->template get_component<C>())
                found.push_back(component);
        return found;
    }
    // A fresh object of the archetype, in scratch.
    Object* make(Scene& scratch, const ResourceHandler<Archetype>& archetype)
    {
        return archetype ? instantiate(*scratch.m_object_manager, archetype) : nullptr;
    }

    SilentAudio m_audio;
    EngineState m_engine{(repository / "resources").string()};
    ResourceManager* m_previous = nullptr;
};
} // namespace

// Both tutorial levels have a sign that unfolds and shows a page when the player arrives.
TEST_F(ShippedLevelObjects, EachTutorialLevelHasASignWithAPage)
{
    for (const auto& [session, level] :
         {std::pair{play_session_name, play_level_name}, std::pair{second_session_name, second_level_name}})
    {
        SCOPED_TRACE(level);
        Scene& scene = open(session, level);
        const std::vector<SignLogic*> signs = all<SignLogic>(scene);
        ASSERT_EQ(signs.size(), 1u);
        const GenerateDialogue* dialogue = signs.front()->m_owner->get_component<GenerateDialogue>();
        ASSERT_NE(dialogue, nullptr);
        EXPECT_TRUE(dialogue->m_show_on_collision);
        ASSERT_EQ(dialogue->m_render_requests.size(), 1u);
        EXPECT_TRUE(dialogue->m_render_requests.front().m_is_dialogue);
        EXPECT_FALSE(dialogue->m_render_requests.front().m_text.empty());
        const Collider* reach = signs.front()->m_owner->get_component<Collider>();
        ASSERT_NE(reach, nullptr);
        EXPECT_TRUE(reach->m_colliders.front().m_ghost);
    }
}

// The shrine's plate drives objects that exist, each with its event block and event; the gift
// grows into a heart; the chest meets the sword's static hit box and throws coins of the three
// colours in the order red, blue, yellow, hearts and arrows.
TEST_F(ShippedLevelObjects, TheShrinesPlateGiftAndChestNameWhatExists)
{
    Scene& scene = open(second_session_name, second_level_name);
    // The plate's trigger; the arena's bell has one of its own.
    std::vector<ActivateEventBlock*> plates = all<ActivateEventBlock>(scene);
    std::erase_if(plates, [](const ActivateEventBlock* trigger)
                  { return trigger->m_owner->m_name != "shrine plate"; });
    ASSERT_EQ(plates.size(), 1u);
    ASSERT_EQ(plates.front()->m_event_blocks_name.size(), 2u);
    for (const std::string& name : plates.front()->m_event_blocks_name)
    {
        SCOPED_TRACE(name);
        int count = 0;
        for (const auto& [id, object] : scene.m_object_manager->objects())
            count += object->m_name == name ? 1 : 0;
        EXPECT_EQ(count, 1);
        Object* object = scene.m_object_manager->find_by_name(name);
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object->get_component<EventBlock>(), nullptr);
        EXPECT_NE(object->get_component<EventAction>(), nullptr);
    }

    Scene* scratch = make_scene_ready();
    // The gift's; the arena's spawner is made by one of its own.
    std::vector<SpawnModel*> spawns = all<SpawnModel>(scene);
    std::erase_if(spawns,
                  [](const SpawnModel* spawn) { return spawn->m_owner->m_name == "arena spawner maker"; });
    ASSERT_EQ(spawns.size(), 1u);
    Object* gift = make(*scratch, spawns.front()->m_archetype_to_spawn);
    ASSERT_NE(gift, nullptr);
    EXPECT_NE(gift->get_component<TimedEnlarging>(), nullptr);
    ASSERT_NE(gift->get_component<Drop>(), nullptr);
    EXPECT_EQ(gift->get_component<Drop>()->m_dropType, DropType::health);

    const std::vector<ChestLogic*> chests = all<ChestLogic>(scene);
    ASSERT_EQ(chests.size(), 1u);
    const Rigidbody* body = chests.front()->m_owner->get_component<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->m_dynamic);
    EXPECT_FALSE(body->m_gravity);
    const DropGenerator& drops = chests.front()->m_drops;
    EXPECT_GT(drops.m_spawn_value, 0u);
    const TokenType colours[3] = {TokenType::red, TokenType::blue, TokenType::yellow};
    for (int i = 0; i < 3; ++i)
    {
        Object* coin = make(*scratch, drops.m_coin_archs[static_cast<std::size_t>(i)]);
        ASSERT_NE(coin, nullptr) << i;
        ASSERT_NE(coin->get_component<Token>(), nullptr) << i;
        EXPECT_EQ(coin->get_component<Token>()->m_type, colours[i]) << i;
    }
    for (const auto& [archetype, kind] : {std::pair{drops.m_heart_drop, DropType::health},
                                          std::pair{drops.m_ammo_drop, DropType::playerAmmo}})
    {
        Object* pick_up = make(*scratch, archetype);
        ASSERT_NE(pick_up, nullptr);
        ASSERT_NE(pick_up->get_component<Drop>(), nullptr);
        EXPECT_EQ(pick_up->get_component<Drop>()->m_dropType, kind);
    }
    EXPECT_GT(drops.m_heart_max * drops.m_heart_chance, 0.0f);
    EXPECT_GT(drops.m_ammo_max * drops.m_ammo_chance, 0.0f);
    release_scene(scratch);
}

// The hub's decoration sets exist as folders, and its points of interest are met by the play
// camera's static view: dynamic bodies whose shapes reach the camera's height.
TEST_F(ShippedLevelObjects, TheHubsSetsExistAndItsPointsOfInterestReachTheCamera)
{
    Scene& scene = open(hub_session_name, hub_level_name);
    const std::vector<EntitySetToggler*> togglers = all<EntitySetToggler>(scene);
    ASSERT_EQ(togglers.size(), 1u);
    ASSERT_GE(togglers.front()->m_entity_set_names.size(), 2u);
    for (const std::string& name : togglers.front()->m_entity_set_names)
    {
        const Object* head = scene.m_object_manager->find_by_name(name);
        ASSERT_NE(head, nullptr) << name;
        EXPECT_NE(head->get_component<IconHierarchy>(), nullptr) << name;
        EXPECT_FALSE(head->m_children.empty()) << name;
    }
    const std::vector<CameraLogic*> cameras = all<CameraLogic>(scene);
    ASSERT_EQ(cameras.size(), 1u);
    const std::vector<InterestPoint*> points = all<InterestPoint>(scene);
    ASSERT_GE(points.size(), 2u);
    for (const InterestPoint* point : points)
    {
        SCOPED_TRACE(point->m_owner->m_name);
        const Rigidbody* body = point->m_owner->get_component<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->m_dynamic);
        const Collider* collider = point->m_owner->get_component<Collider>();
        ASSERT_NE(collider, nullptr);
        const Collider_Mesh& shape = collider->m_colliders.front();
        EXPECT_TRUE(shape.m_ghost);
        EXPECT_GT(point->m_owner->get_world_position().y + shape.m_offset.y + 0.5f * shape.m_scale.y,
                  cameras.front()->m_height);
    }
}

// The start screen's session opens on the logo, whose timer asks for the start menu's level of
// the same session.
TEST_F(ShippedLevelObjects, TheStartSessionOpensOnTheLogoThatLeadsToTheStartMenu)
{
    Scene& logo = open(start_session_name, logo_level_name);
    EXPECT_EQ(m_engine.get_current_level_name(), logo_level_name);
    ASSERT_EQ(all<RaveltoLogo>(logo).size(), 1u);
    EXPECT_GT(all<RaveltoLogo>(logo).front()->m_max_timer, 0.0f);
    EXPECT_NE(m_engine.find_scene(m_engine.m_resources.get<Level>(start_level_name)), nullptr);
}
