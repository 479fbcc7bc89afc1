// The engine reaches the game only through the installed GameLink: the game installs its link
// before main runs, and the engine's scene documents read and write the link's settings record
// under "GameSettings" (and leave it out when no game is installed).
#include "core_fixtures.h"

#include "engine/audio/music_player.h"
#include "engine/core/game_link.h"
#include "engine/core/scene_json.h"
#include "engine/reflection/serializable.h"

#include <json/value.h>

#include <gtest/gtest.h>

namespace
{
// The settings record of the fake game: one number under "Marker".
class FakeSettings : public Serializable
{
public:
    void to_json(Json::Value& value) const override { value["Marker"] = m_marker; }
    void from_json(const Json::Value& value) override
    {
        if (value["Marker"].isInt())
            m_marker = value["Marker"].asInt();
    }
    std::string type_name() const override { return "FakeGame"; }

    int m_marker = 0;
};

// Only the settings record answers; every other call is one the scene documents must not make.
class FakeGame final : public GameLink
{
public:
    void start() override { ADD_FAILURE() << "start"; }
    void stop() override { ADD_FAILURE() << "stop"; }
    void level_started() override { ADD_FAILURE() << "level_started"; }
    void update() override { ADD_FAILURE() << "update"; }
    void init_hud() override { ADD_FAILURE() << "init_hud"; }
    void draw_hud() override { ADD_FAILURE() << "draw_hud"; }
    void shutdown_hud() override { ADD_FAILURE() << "shutdown_hud"; }
    Serializable& settings() override { return m_settings; }
    MusicPlayer& music() override
    {
        ADD_FAILURE() << "music";
        return m_music;
    }
    bool edit_player_vars() override { return false; }
    void add_level_handling(Object&) override { ADD_FAILURE() << "add_level_handling"; }
    void add_level_exit(Object&, const ResourceHandler<Level>&) override { ADD_FAILURE() << "exit"; }
    void add_session_exit(Object&, const ResourceHandler<SessionDataResource>&) override
    {
        ADD_FAILURE() << "exit";
    }
    bool has_menu(const Scene&) const override { return false; }

    FakeSettings m_settings;
    MusicPlayer m_music;
};

// Installs a link (or none) for one test and puts the game's back afterwards.
class GameLinkTest : public ::testing::Test
{
protected:
    void install(GameLink* link) { m_game = install_game_link(link); }
    void TearDown() override
    {
        if (m_game != nullptr)
            install_game_link(m_game);
    }

    GameLink* m_game = nullptr;
};
} // namespace

TEST_F(GameLinkTest, TheGameInstallsItsLinkBeforeMainRuns)
{
    // The installer runs from a static initialiser of the game library: a link step that drops
    // it would leave the engine without its game.
    ASSERT_NE(game_link(), nullptr);
    EXPECT_EQ(game_link()->settings().type_name(), "Game");
}

TEST_F(GameLinkTest, SceneDocumentsCarryTheLinkedSettings)
{
    FakeGame fake;
    install(&fake);
    ScenePtr scene = make_scene();
    fake.m_settings.m_marker = 7;
    Json::Value document;
    write_object_manager_json(*scene->m_object_manager, document);
    EXPECT_EQ(document["GameSettings"]["ID"].asString(), "FakeGame");
    EXPECT_EQ(document["GameSettings"]["Value"]["Marker"].asInt(), 7);

    fake.m_settings.m_marker = 0;
    read_object_manager_json(*scene->m_object_manager, document);
    EXPECT_EQ(fake.m_settings.m_marker, 7);
}

TEST_F(GameLinkTest, WithoutAGameSceneDocumentsHaveNoSettings)
{
    Json::Value before;
    game_link()->settings().to_json(before);
    install(nullptr);
    ScenePtr scene = make_scene();
    Json::Value document;
    write_object_manager_json(*scene->m_object_manager, document);
    EXPECT_FALSE(document.isMember("GameSettings"));
    EXPECT_TRUE(document.isMember("Objects"));

    // A document that carries settings is read without a record to fill: the game's stays as it was.
    document["GameSettings"]["ID"] = "Game";
    document["GameSettings"]["Value"]["MaxAmmo"] = before["MaxAmmo"].asUInt() + 3;
    read_object_manager_json(*scene->m_object_manager, document);
    Json::Value after;
    m_game->settings().to_json(after);
    EXPECT_EQ(after, before);
}
