/*
 * Gives each gameplay test a fresh scene as the engine's current one and puts the shared state
 * back afterwards: the constructor saves the scene pointer, the time scale and eight Game values,
 * and the destructor writes them back. Another Game field changed by a test has to be restored by
 * that test. Archetypes are built from a root object in a throwaway scene, written to a document
 * and registered in the resource table. Destroyed objects are queued first, so lookups by name
 * skip the queue until the end of the frame empties it.
 */
#include "gameplay_fixtures.h"

#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_table.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/random.h"

#include <algorithm>

GameplayTest::GameplayTest()
{
    m_previous_scene = engine_state().m_current_scene;
    engine_state().m_current_scene = m_scene.get();
    m_scene->m_push_pool.reserve_slots();
    // Every test starts from the same random sequence, whichever tests ran before it.
    seed_random(7);
    m_saved_time_scale = time_and_input().m_time_scale;
    const Game& game = game_record();
    m_saved_ammo = game.m_ammo;
    m_saved_max_ammo = game.m_max_ammo;
    // The destructor reads these back by index, so both lists must keep the same order.
    const bool flags[6] = {game.m_vine_enabled, game.m_thorn_enabled, game.m_dash_upgrade,
                           game.m_vine_upgrade, game.m_sword_upgrade, game.m_thorn_upgrade};
    std::copy(std::begin(flags), std::end(flags), m_saved_flags);
}

GameplayTest::~GameplayTest()
{
    Game& game = game_record();
    game.m_ammo = m_saved_ammo;
    game.m_max_ammo = m_saved_max_ammo;
    game.m_vine_enabled = m_saved_flags[0];
    game.m_thorn_enabled = m_saved_flags[1];
    game.m_dash_upgrade = m_saved_flags[2];
    game.m_vine_upgrade = m_saved_flags[3];
    game.m_sword_upgrade = m_saved_flags[4];
    game.m_thorn_upgrade = m_saved_flags[5];
    time_and_input().m_time_scale = m_saved_time_scale;
    // Members are destroyed after this body, so the engine stops pointing at m_scene before it
    // goes.
    engine_state().m_current_scene = m_previous_scene;
}

Object* GameplayTest::add_object(const std::string& name)
{
    Object* object = m_scene->m_object_manager->create_object();
    object->m_name = name;
    return object;
}

ResourceHandler<Archetype> GameplayTest::store(const std::string& name, Object* root)
{
    // The saving flag is on just while the tree is written to the document.
    root->set_saving_archetype(true);
    Archetype* made =
        m_resources.table<Archetype>().insert(name, "resources/archetypes/", FileType::arch, true).first;
    made->m_document = write_pointer_document(root);
    root->set_saving_archetype(false);
    return m_resources.get<Archetype>(name);
}

ResourceHandler<Archetype> GameplayTest::archetype(const std::string& name,
                                                   const std::function<void(Object*)>& build)
{
    // The root lives in a scene of its own, so objects_named never counts it. That scene goes on
    // return, once store has written the document.
    ScenePtr scratch = make_scene();
    Object* root = scratch->m_object_manager->create_object();
    root->m_name = name;
    root->add_component<Rigidbody>()->m_gravity = false;
    // Runs after the Rigidbody is added, so build can change it too.
    if (build)
        build(root);
    return store(name, root);
}

ResourceHandler<Archetype> GameplayTest::bare_archetype(const std::string& name)
{
    ScenePtr scratch = make_scene();
    Object* root = scratch->m_object_manager->create_object();
    root->m_name = name;
    return store(name, root);
}

std::vector<Object*> GameplayTest::objects_named(const std::string& name) const
{
    const ObjectManager& manager = *m_scene->m_object_manager;
    std::vector<Object*> found;
    for (const auto& [id, object] : manager.objects())
    {
        const auto& pending = manager.pending_destroy();
        if (object->m_name == name &&
            std::find(pending.begin(), pending.end(), object.get()) == pending.end())
            found.push_back(object.get());
    }
    return found;
}

void GameplayTest::end_frame()
{
    m_scene->m_object_manager->destroy_pending();
}
