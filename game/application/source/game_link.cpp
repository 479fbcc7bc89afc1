// The game's side of the engine's GameLink: the Game record, the HUD pass, the player panel and
// the components the level generator places, installed before main runs so that the program,
// the tests and the benchmarks all run the engine with the game.
#include "engine/core/game_link.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "game/components/level_change.h"
#include "game/components/menu_editor.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/session_changer.h"
#include "game/components/special_tiles_effects.h"
#include "game/core/game.h"
#include "game/editor/player_vars.h"
#include "game/systems/hud_pass.h"

#include <cstdlib>

namespace
{
class VelmoraLink final : public GameLink
{
public:
    void start() override { game_record().start(); }
    void stop() override { game_record().stop(); }
    void level_started() override
    {
        game_record().play_session_music();
        remember_progress();
    }
    void update() override { game_record().update(); }

    void init_hud() override { ::init_hud(); }
    void draw_hud() override { ::draw_hud(); }
    void shutdown_hud() override { ::shutdown_hud(); }

    Serializable& settings() override { return game_record(); }
    MusicPlayer& music() override { return game_record().m_music; }

    bool edit_player_vars() override { return ::edit_player_vars(game_record()); }

    void add_level_handling(Object& level) override
    {
        level.add_component<RespawnOnFall>();
        level.add_component<SpecialTilesEffects>();
    }
    void add_level_exit(Object& trigger, const ResourceHandler<Level>& level) override
    {
        trigger.add_component<LevelChange>()->m_next_level = level;
    }
    void add_session_exit(Object& trigger, const ResourceHandler<SessionDataResource>& session) override
    {
        trigger.add_component<SessionChanger>()->m_next_session = session;
    }

    bool has_menu(const Scene& scene) const override
    {
        for (const auto& [id, object] : scene.m_object_manager->objects())
            if (object->get_component<MenuEditor>() != nullptr)
                return true;
        return false;
    }
};

VelmoraLink velmora_link;
const bool velmora_link_installed = (install_game_link(&velmora_link), true);
} // namespace
