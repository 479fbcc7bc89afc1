// GameLink: the calls through which the engine reaches the game that runs on it. The engine
// knows no game class; the game installs its link once, at start-up (before main runs), and the
// engine asks game_link() at each point where a game takes part. With no link installed the
// engine runs on its own: no play step or HUD, no "GameSettings" in scene documents, no music
// that outlives a level, an empty player panel and generated levels without the game's exits.
#pragma once

class MusicPlayer;
class Object;
class Scene;
class Serializable;
class Level;
class SessionDataResource;
template <typename T>
class ResourceHandler;

class GameLink
{
public:
    virtual ~GameLink() = default;

    // The last step of start-up, after the editor exists.
    virtual void start() = 0;
    // The program quits or the editor leaves play.
    virtual void stop() = 0;
    // A level has started; the first session's music starts with its first level.
    virtual void level_started() = 0;
    // Once per frame right after the object logic.
    virtual void update() = 0;

    // The HUD pass: made once the renderer's programs exist, drawn each frame after the sky box
    // and before the bloom, deleted at shutdown.
    virtual void init_hud() = 0;
    virtual void draw_hud() = 0;
    virtual void shutdown_hud() = 0;

    // The record every level document carries under "GameSettings"; loading a level reads it.
    virtual Serializable& settings() = 0;
    // The level music, which outlives the level that started it.
    virtual MusicPlayer& music() = 0;
    // The editor's "Player vars" tab; true when a value changed.
    virtual bool edit_player_vars() = 0;

    // What the level generator places of the game: the level's fall and special-tile handling on
    // the object holding the level colliders, and a door's exit to a level or to a session on its
    // trigger.
    virtual void add_level_handling(Object& level) = 0;
    virtual void add_level_exit(Object& trigger, const ResourceHandler<Level>& level) = 0;
    virtual void add_session_exit(Object& trigger, const ResourceHandler<SessionDataResource>& session) = 0;
    // The scene holds a menu already ("Generate & Weld all Levels" adds the pause menus to a
    // scene without one).
    virtual bool has_menu(const Scene& scene) const = 0;
};

// The installed link, null when the engine runs without a game.
GameLink* game_link();
// Installs link (not owned; it lives for the whole program) and returns the one it replaces.
GameLink* install_game_link(GameLink* link);
