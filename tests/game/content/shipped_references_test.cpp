// Every resource that a shipped document or the program's code names is shipped, and every shipped
// document, session and archetype loads in a real window (with an OpenGL context, so that images,
// meshes, fonts and particle effects are really made) without any report.
#include "engine/application/engine_loop.h"
#include "engine/core/component_records.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/editor/editor.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/utils/json_io.h"
#include "game/core/game.h"
#include "support/gl_driver.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include "engine/audio/audio_fixtures.h"
#include "engine/components/model.h"
#include "game/components/animation_cooldown.h"
#include "game/components/animation_on_collision.h"
#include "game/components/chest_logic.h"
#include "game/components/hiding_obstacles.h"
#include "game/components/minion_behavior.h"
#include "game/components/sign_logic.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;
const std::filesystem::path resources = repository / "resources";

// The file names under resources/, which are the names resources are found by.
std::set<std::string> shipped_names()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::filesystem::path> documents_with(const std::vector<std::string>& extensions)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources))
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(),
                                                 entry.path().extension().string()) != extensions.end())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every name the document refers to: resource references ({"Resource Name": name}), the levels a
// level-select button loads ("m_level_name") and a session's level list and current level.
void collect_references(const Json::Value& value, std::vector<std::string>& names)
{
    if (value.isObject())
    {
        for (const std::string& key : value.getMemberNames())
        {
            const Json::Value& member = value[key];
            if ((key == "Resource Name" || key == "m_level_name" || key == "Current Level") &&
                member.isString() && !member.asString().empty())
                names.push_back(member.asString());
            if (key == "Levels" && member.isArray())
                for (const Json::Value& level : member)
                    if (level.isString())
                        names.push_back(level.asString());
            collect_references(member, names);
        }
    }
    else if (value.isArray())
        for (const Json::Value& element : value)
            collect_references(element, names);
}

Json::Value read_document(const std::filesystem::path& file)
{
    Json::Value root;
    EXPECT_TRUE(read_json_file(file.string(), root)) << file;
    return root;
}
} // namespace

TEST(ShippedReferences, EveryResourceAShippedDocumentNamesIsShipped)
{
    const std::set<std::string> names = shipped_names();
    const std::vector<std::filesystem::path> files =
        documents_with({".level", ".arch", ".session_data", ".tree", ".editor_tree", ".table", ".animtr"});
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files)
    {
        std::vector<std::string> referred;
        collect_references(read_document(file), referred);
        for (const std::string& name : referred)
            EXPECT_TRUE(names.count(name) != 0)
                << file.filename() << " names " << name << ", which is not shipped";
    }
}

// The class names of the objects a document holds: every string under an "ID" key (components,
// the scene and its manager, the game settings record).
void collect_class_names(const Json::Value& value, std::set<std::string>& names)
{
    if (value.isObject())
    {
        for (const std::string& key : value.getMemberNames())
        {
            const Json::Value& member = value[key];
            if (key == "ID" && member.isString())
                names.insert(member.asString());
            collect_class_names(member, names);
        }
    }
    else if (value.isArray())
        for (const Json::Value& element : value)
            collect_class_names(element, names);
}

// Every component class a level can hold is used by a shipped level, archetype or session, so
// that a player meets each one: a class no shipped file uses is named.
TEST(ShippedReferences, EveryComponentClassIsUsedByAShippedFile)
{
    std::set<std::string> used;
    for (const std::filesystem::path& file : documents_with({".level", ".arch", ".session_data"}))
        collect_class_names(read_document(file), used);
    // The catalogue's classes, as the generated registration lists them (the test program's
    // own components are not in it).
    const std::vector<std::string>& classes = component_registration_order();
    ASSERT_EQ(classes.size(), 75u);
    std::vector<std::string> unused;
    for (const std::string& name : classes)
        if (used.count(name) == 0)
            unused.push_back(name);
    std::string list;
    for (const std::string& name : unused)
        list += " " + name;
    EXPECT_TRUE(unused.empty()) << unused.size() << " component classes are in no shipped file:" << list;
}

namespace
{
// The quoted file names of source with the extension of an image, a mesh, a font or a sound: a
// double quote, letters, digits, '_', ' ' or '-', a dot, the extension and a double quote, found
// from the left without overlapping.
std::vector<std::string> quoted_resource_names(const std::string& source)
{
    static const std::set<std::string> extensions = {"png", "jpg", "tga", "obj", "dae", "fbx",
                                                     "ttf", "otf", "wav", "ogg", "mp3"};
    const auto in_name = [](char c)
    { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ' ' || c == '-'; };
    std::vector<std::string> names;
    for (std::size_t open = source.find('"'); open != std::string::npos; open = source.find('"', open + 1))
    {
        std::size_t dot = open + 1;
        while (dot < source.size() && in_name(source[dot]))
            ++dot;
        if (dot == open + 1 || dot >= source.size() || source[dot] != '.')
            continue;
        const std::size_t close = source.find('"', dot);
        if (close == std::string::npos || extensions.count(source.substr(dot + 1, close - dot - 1)) == 0)
            continue;
        names.push_back(source.substr(open + 1, close - open - 1));
        open = close;
    }
    return names;
}
} // namespace

// The names of resources in the program's own sources: a quoted file name with the extension of an
// image, a mesh, a font or a sound.
TEST(ShippedReferences, EveryResourceTheCodeNamesIsShipped)
{
    const std::set<std::string> names = shipped_names();
    std::size_t found = 0;
    for (const char* folder : {"engine", "game"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(repository / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (const std::string& name : quoted_resource_names(source))
            {
                ++found;
                EXPECT_TRUE(names.count(name) != 0) << entry.path().lexically_relative(repository)
                                                    << " names " << name << ", which is not shipped";
            }
        }
    EXPECT_GT(found, 50u);
}

namespace
{
// The shipped resources in a small real window, with the renderer made so that the particle
// effects of the objects get their buffers, and the silent audio device.
class ShippedInWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // The game runs in the repository folder: the level generator reads its tile maps from
        // there by relative path.
        m_previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(repository);
        m_previous = current_resource_manager();
        EngineStartOptions options;
        options.m_window_width = 64;
        options.m_window_height = 64;
        options.m_imgui_layout_file = false;
        options.m_audio = EngineAudio::none; // m_audio's
        options.m_render_size = glm::vec2(16.0f);
        options.m_editor_and_hud = false;
        options.m_start_game = false;
        ASSERT_TRUE(engine_start(m_engine, options));
        keep_gl_driver_loaded();
    }
    void TearDown() override
    {
        if (!m_previous_folder.empty())
            std::filesystem::current_path(m_previous_folder);
        if (!window_open())
            return;
        delete_all_scenes(m_engine);
        m_engine.m_resources.for_each_table(
            [](auto& table)
            {
                for (auto& [name, resource] : table)
                    if (resource.is_loaded())
                        resource.unload();
            });
        m_engine.m_graphics.shutdown();
        shutdown_font_library();
        set_current_resource_manager(m_previous);
        destroy_window();
    }

    std::filesystem::path m_previous_folder;
    std::unique_ptr<SilentAudio> m_audio = std::make_unique<SilentAudio>();
    EngineState m_engine{resources.string()};
    ResourceManager* m_previous = nullptr;
};

// Loads every shipped session in turn into engine and calls opened after each load, with the
// session's name traced.
template <class Opened>
void for_each_shipped_session(EngineState& engine, const Opened& opened)
{
    std::vector<std::string> sessions;
    for (const auto& [name, session] : engine.m_resources.table<SessionDataResource>())
        sessions.push_back(name);
    ASSERT_FALSE(sessions.empty());
    for (const std::string& name : sessions)
    {
        SCOPED_TRACE(name);
        engine.m_pending_session = engine.m_resources.get<SessionDataResource>(name);
        load_session(engine);
        opened();
    }
}
} // namespace

// Every session opens and every level of it starts and ends in play, and every archetype makes an
// object in play, and every image, mesh, font and sound loads: nothing is reported.
TEST_F(ShippedInWindow, EverySessionLevelArchetypeAndFileLoadsWithoutAReport)
{
    ReportCapture capture;
    editor().m_mode = editor_mode_play;
    const float time_step = delta_time;
    delta_time = 1.0f / 60.0f;
    const auto play_its_levels = [&]()
    {
        for (const auto& [level, scene] : m_engine.m_level_scenes)
        {
            SCOPED_TRACE(level->m_name);
            m_engine.m_current_scene = scene;
            m_engine.m_current_level = level;
            engine_state().m_current_scene = scene;
            game_record().start();
            scene->start();
            for (int i = 0; i < 3; ++i)
            {
                scene->m_object_manager->update();
                scene->m_object_manager->flush_events();
                m_engine.m_physics.step(*scene);
                scene->m_dispatcher->flush();
                scene->m_object_manager->destroy_pending();
            }
            scene->end();
            engine_state().m_current_scene = nullptr;
        }
        EXPECT_EQ(capture.texts(), std::vector<std::string>{});
        capture.clear();
    };
    for_each_shipped_session(m_engine, play_its_levels);

    Scene* scene = make_scene_ready();
    m_engine.m_current_scene = scene;
    engine_state().m_current_scene = scene;
    for (const auto& [name, archetype] : m_engine.m_resources.table<Archetype>())
    {
        SCOPED_TRACE(name);
        EXPECT_NE(instantiate(*scene->m_object_manager, m_engine.m_resources.get<Archetype>(name)), nullptr);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{});
        capture.clear();
    }
    release_scene(scene);
    m_engine.m_current_scene = nullptr;
    engine_state().m_current_scene = nullptr;

    for (auto& [name, texture] : m_engine.m_resources.table<Texture>())
        EXPECT_TRUE(texture.is_loaded() || texture.load()) << name;
    for (auto& [name, mesh] : m_engine.m_resources.table<Mesh>())
        EXPECT_TRUE(mesh.is_loaded() || mesh.load()) << name;
    for (auto& [name, font] : m_engine.m_resources.table<Font>())
        EXPECT_TRUE(font.is_loaded() || font.load()) << name;
    for (auto& [name, sound] : m_engine.m_resources.table<Sound>())
        EXPECT_TRUE(sound.is_loaded() || sound.load()) << name;
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
    editor().m_mode = editor_mode_editing;
    delta_time = time_step;
}

namespace
{
// The animations that the object's components play on its model: the class and the number.
std::vector<std::pair<std::string, int>> played_animations(const Object& object)
{
    std::vector<std::pair<std::string, int>> played;
    const auto plays = [&](const char* name, std::initializer_list<int> numbers)
    {
        for (const int number : numbers)
            played.emplace_back(name, number);
    };
    if (object.get_component<ThornLogic>() != nullptr)
        plays("ThornLogic", {0, 1});
    if (object.get_component<ChestLogic>() != nullptr)
        plays("ChestLogic", {0, 1});
    if (object.get_component<SignLogic>() != nullptr)
        plays("SignLogic", {0});
    if (const AnimationOnCollision* on_hit = object.get_component<AnimationOnCollision>())
        plays("AnimationOnCollision", {on_hit->m_animation_number});
    // It replays the animation playing, from the first on.
    if (object.get_component<AnimationCooldown>() != nullptr)
        plays("AnimationCooldown", {0});
    if (object.get_component<MinionBehavior>() != nullptr)
        plays("MinionBehavior", {0, 1});
    return played;
}

// Every object whose components play an animation its model's mesh lacks, named with the class,
// the number and the mesh; checked counts the animations looked at.
void expect_played_animations_in_mesh(const Object& object, std::size_t& checked)
{
    const std::vector<std::pair<std::string, int>> played = played_animations(object);
    if (played.empty())
        return;
    Model* model = object.get_component<Model>();
    Mesh* mesh = model != nullptr ? model->m_mesh.get() : nullptr;
    if (mesh != nullptr && !mesh->is_loaded())
        mesh->load();
    const std::size_t count = mesh != nullptr ? mesh->m_animations.size() : 0;
    for (const auto& [name, number] : played)
    {
        ++checked;
        EXPECT_TRUE(number >= 0 && static_cast<std::size_t>(number) < count)
            << object.m_name << ": " << name << " plays animation " << number << ", but its mesh "
            << (mesh != nullptr ? mesh->m_name : std::string("(none)")) << " has " << count;
    }
}

// Calls check with every object of every level of every shipped session, then with every object
// that the shipped archetypes make.
template <class Check>
void for_each_shipped_object(EngineState& engine, const Check& check)
{
    const auto check_its_levels = [&]()
    {
        for (const auto& [level, scene] : engine.m_level_scenes)
        {
            SCOPED_TRACE(level->m_name);
            for (const auto& [id, object] : scene->m_object_manager->objects())
                check(*object);
        }
    };
    for_each_shipped_session(engine, check_its_levels);
    Scene* scene = make_scene_ready();
    engine.m_current_scene = scene;
    engine_state().m_current_scene = scene;
    for (const auto& [name, archetype] : engine.m_resources.table<Archetype>())
        instantiate(*scene->m_object_manager, engine.m_resources.get<Archetype>(name));
    for (const auto& [id, object] : scene->m_object_manager->objects())
        check(*object);
    release_scene(scene);
    engine.m_current_scene = nullptr;
    engine_state().m_current_scene = nullptr;
}
} // namespace

// Every animation that a component of a shipped level or archetype plays is one its model's mesh
// has: a model without it stands still (a minion never shows waking or walking).
TEST_F(ShippedInWindow, EveryAnimationAComponentPlaysIsInItsModel)
{
    std::size_t checked = 0;
    for_each_shipped_object(m_engine,
                            [&](const Object& object) { expect_played_animations_in_mesh(object, checked); });
    // The signs, thorns, chest, target and enemies are all checked.
    EXPECT_GT(checked, 20u);

    // The behaviour trees' StartAnimationNode plays on whatever model runs the tree, which this
    // check does not follow: no shipped tree holds one.
    for (const std::filesystem::path& file : documents_with({".tree", ".editor_tree"}))
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("StartAnimationNode"), std::string::npos)
            << file.filename() << " starts animations; check their numbers here";
    }
}

// Every shipped model that colours its parts has one material per part of its mesh: a part
// without its own material is drawn in the default one, white, and a material too many colours
// nothing. (A model without materials shows the defaults throughout.)
TEST_F(ShippedInWindow, EveryShippedModelHasAMaterialPerPartOfItsMesh)
{
    std::set<std::string> meshes;
    for_each_shipped_object(m_engine,
                            [&](const Object& object)
                            {
                                const Model* model = object.get_component<Model>();
                                Mesh* mesh = model != nullptr ? model->m_mesh.get() : nullptr;
                                if (mesh == nullptr || model->m_materials.empty() ||
                                    (!mesh->is_loaded() && !mesh->load()))
                                    return;
                                meshes.insert(mesh->m_name);
                                EXPECT_EQ(model->m_materials.size(), mesh->m_materials.size())
                                    << object.m_name << " of " << mesh->m_name;
                            });
    EXPECT_GT(meshes.size(), 10u);
}
