/*
 * Fills empty sound members by component type and places the listener and ambience in a scene.
 * give_sounds does the filling for one object and its descendants; save_archetype runs it just
 * before an archetype is written. set_up_scene_audio applies it to a whole scene, and
 * write_session calls that after the level is built and before it is saved, so objects added later
 * would miss their sounds. The ambience functions each add one object of their own while a level
 * is being built.
 */
#include "content_sounds.h"

#include "engine/audio/backend/audio.h"
#include "engine/audio/studio_event.h"
#include "engine/components/audio_emitter.h"
#include "engine/components/audio_play_simple.h"
#include "engine/components/listener.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "game/components/drop.h"
#include "game/components/enemy_life.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/token.h"

#include <vector>

namespace
{
// What a pick-up sounds like by what it gives: arrows knock, potions and hearts chime like
// glass, a coin rings like a token, and the bow and the vine, which unlock an ability, play a
// rising arpeggio.
const char* pick_up_sound(DropType kind)
{
    switch (kind)
    {
    case DropType::playerAmmo:
        return "s_pickup_arrows.wav";
    case DropType::potion:
    case DropType::health:
        return "s_pickup_potion.wav";
    case DropType::collectible:
        return "s_token.wav";
    case DropType::vine:
    case DropType::thorn:
        return "s_unlock.wav";
    }
    // Reached only by a value that no case names, so such a pick-up still gets a sound.
    return "s_pickup_potion.wav";
}
} // namespace

void give_sounds(ResourceManager& resources, Object& object)
{
    const auto give = [&](ResourceHandler<Sound>& member, const char* file)
    {
        // The first sound set wins, which makes a second pass harmless: an instance of an
        // archetype that already has its sounds keeps them.
        if (!member)
            member = resources.get<Sound>(file);
    };
    // The table of sound members and their sounds. The player's step sound stays empty: walking
    // does not play it.
    if (Player* player = object.get_component<Player>())
    {
        give(player->m_hurt_sound, "s_hurt.wav");
        give(player->m_movement.m_dash_sound, "s_dash.wav");
        for (Attack& attack : player->m_sword.m_attacks)
            give(attack.m_sound, "s_sword.wav");
        give(player->m_bow.m_shot_sound, "s_bow.wav");
        give(player->m_potion.m_sound_drink, "s_drink.wav");
    }
    if (Token* token = object.get_component<Token>())
        give(token->m_sound, "s_token.wav");
    // The kind picks the file, so m_dropType must be set before this runs. A health drop gets
    // s_pickup_potion.wav, and changing its kind afterwards would leave that sound in place.
    if (Drop* drop = object.get_component<Drop>())
        give(drop->m_sound, pick_up_sound(drop->m_dropType));
    if (EnemyLife* life = object.get_component<EnemyLife>())
        give(life->m_sound, "s_enemy_death.wav");
    if (BossLife* boss = object.get_component<BossLife>())
        give(boss->m_sound, "s_boss_stage.wav");
    if (RespawnOnFall* fall = object.get_component<RespawnOnFall>())
        give(fall->m_sound, "s_splash.wav");
    if (MenuEditor* editor = object.get_component<MenuEditor>())
    {
        give(editor->m_menu.m_hovered_sound, "s_menu_click13.wav");
        give(editor->m_menu.m_clicked_sound, "s_menu_click24.wav");
    }
    // The recursion reaches every descendant, which is why set_up_scene_audio starts from the
    // roots alone.
    for (Object* child : object.m_children)
        give_sounds(resources, *child);
}

void set_up_scene_audio(ResourceManager& resources, Scene& scene)
{
    std::vector<Object*> roots;
    for (const auto& [id, object] : scene.m_object_manager->objects())
        if (object->m_parent == nullptr)
            roots.push_back(object.get());
    for (Object* object : roots)
    {
        give_sounds(resources, *object);
        // Only roots are tested, so the player's object must have no parent to get its Listener.
        if (object->get_component<Player>() != nullptr)
            object->add_component<Listener>();
    }
}

void add_river_ambience(ResourceManager& resources, ObjectManager& manager, glm::vec3 position)
{
    Object* object = manager.create_object();
    object->m_name = "river ambience";
    object->m_position = position;
    object->invalidate_transform();
    // A reference, so the lines below fill the emitter's own event and not a copy.
    StudioEvent& event = object->add_component<AudioEmitter>()->m_event_descript;
    event.m_bank = resources.get<AudioBank>("Ambience.bank");
    event.m_name = "event:/Ambience/River";
    // Without the bank the object stays, with its event named but no description or parameters.
    if (!event.m_bank)
        return;
    // The event's game-controlled parameters at their defaults, as choosing it in the editor sets them.
    event.m_description = event.m_bank->get_event(event.m_name);
    for (const audio::ParameterDescription& parameter : get_event_parameters(event.m_description))
        if (parameter.type == 0)
            event.m_parameters.push_back({parameter.name, parameter.index, parameter.minimum,
                                          parameter.maximum, parameter.default_value, parameter.type,
                                          parameter.default_value});
}

void add_forest_ambience(ResourceManager& resources, ObjectManager& manager)
{
    Object* object = manager.create_object();
    object->m_name = "forest ambience";
    // give_sounds does not handle AudioPlaySimple, so its sound has to be set here.
    object->add_component<AudioPlaySimple>()->m_to_play = resources.get<Sound>("ambient_forest.wav");
}
