// The game played through in a real window: the engine's own frame loop over the shipped content,
// from the start menu through the tutorial, the hub, the generated levels and the boss to the
// credits and back to the start menu. The gamepad is driven by the test: it presses the menus'
// buttons and walks the player along a path it finds over the level's ground to the next exit,
// swinging the sword at the enemies it meets. Random numbers are seeded and every frame is 1/60 s,
// so a run repeats. At each stage the window is compared with a reference image in
// tests/game/content/play_through/; scripts/update_play_references.sh writes them again.
// Any error or warning report fails the test.
#include "engine/application/engine_loop.h"
#include "engine/application/present.h"
#include "engine/application/startup.h"
#include "engine/audio/backend/audio.h"
#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/level_generator.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/editor/editor.h"
#include "engine/level_data/biome_data.h"
#include "engine/physics/collider_mesh.h"
#include "engine/physics/debug_shapes.h"
#include "engine/physics/ray.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"
#include "engine/utils/random.h"
#include "game/components/chest_logic.h"
#include "game/components/drop.h"
#include "game/components/enemy_life.h"
#include "game/components/enemy_spawner.h"
#include "game/components/event_block.h"
#include "game/components/falling_tile.h"
#include "game/components/hub_manager.h"
#include "game/components/interactive_gameplay.h"
#include "game/components/level_change.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/send_to_the_hub.h"
#include "game/components/session_changer.h"
#include "game/components/sign_logic.h"
#include "game/components/special_tiles_effects.h"
#include "game/components/world_rules.h"
#include "game/core/game.h"
#include "game/gameplay/render_request.h"
#include "game/systems/buttons.h"
#include "game/systems/hud_pass.h"
#include "support/gl_driver.h"
#include "support/image_compare.h"
#include "support/read_pixels.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include "tools/content/combat_writer.h"
#include "tools/content/content_sounds.h"
#include "tools/content/content_writer.h"
#include "tools/content/level_objects_writer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;
const std::filesystem::path reference_folder = repository / "tests/game/content/play_through";

// The window the route is played in, and how often a frame is drawn between the screenshots.
constexpr int window_width = 320;
constexpr int window_height = 180;
constexpr int draw_every = 6;
constexpr std::int64_t frame_ns = 16'666'667;
// The random numbers of the run, and of the boss's fight from its start.
constexpr std::uint32_t route_seed = 20261227u;
constexpr std::uint32_t boss_fight_seed = 20261227u;

// The scripted gamepad: present, with the left stick and the buttons set by the test. A pressed
// button is up again after one frame.
struct Pad
{
    static inline bool pressed[14] = {};
    static inline glm::vec2 stick{0.0f, 0.0f};
};

GamepadSource scripted_pad()
{
    // The raw axes as GLFW reports them: the vertical one grows downward.
    return {[] { return true; }, [](int b) { return b >= 0 && b < 14 && Pad::pressed[b]; },
            [](int* count) -> const float*
            {
                static float raw[2];
                raw[0] = Pad::stick.x;
                raw[1] = -Pad::stick.y;
                *count = 2;
                return raw;
            }};
}

// The frame loop's steps the test replaces: drawing only when asked, and a fixed 1/60 s step.
struct Steps
{
    static inline bool draw = true;
    static void render()
    {
        if (draw)
        {
            present_frame();
            return;
        }
        // An undrawn frame still closes its ImGui frame and drops what it queued for drawing.
        ImGui::EndFrame();
        render_queue.clear();
        physics_debug_shapes().clear();
    }
    static void end()
    {
        update_frame_clock(frame_start_time + frame_ns);
        audio_state().core_system.advance_clock(1.0 / 60.0);
    }
};

// A walkability grid over the current level's ground, made by rays cast down: a cell is walkable
// when the first solid surface under it is level with the ground the player stands on, so walls,
// blocks, water and holes are not. Cells next to a blocked one count as blocked, for the player's
// width.
struct GroundGrid
{
    static constexpr float cell = 0.5f;
    glm::vec2 m_low{0.0f};
    int m_size = 0;
    std::vector<bool> m_walkable;

    int index(int x, int z) const { return z * m_size + x; }
    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < m_size && z < m_size; }
    glm::ivec2 cell_of(glm::vec3 p) const
    {
        return {static_cast<int>(std::floor((p.x - m_low.x) / cell)),
                static_cast<int>(std::floor((p.z - m_low.y) / cell))};
    }
    glm::vec3 centre(glm::ivec2 c, float y) const
    {
        return {m_low.x + (static_cast<float>(c.x) + 0.5f) * cell, y,
                m_low.y + (static_cast<float>(c.y) + 0.5f) * cell};
    }

    // Solid, still shapes only: the player, enemies, pick-ups and ghost triggers are looked through.
    // A moving body without gravity that no contact moves (a chest, a bell) stands still too.
    static bool solid_shape(const Collider_Mesh* shape) { return !shape->m_ghost; }
    static bool still_object(const Object* object)
    {
        const Rigidbody* body = object->get_component<Rigidbody>();
        return body == nullptr || !body->m_dynamic ||
               (!body->m_gravity && body->m_freeze_collision == glm::vec3(0.0f));
    }

    std::optional<float> surface_under(Scene& scene, glm::vec3 at, float from) const
    {
        bool draw = false;
        const Ray ray = make_ray(glm::vec3(at.x, from, at.z), glm::vec3(at.x, from - 30.0f, at.z));
        const RayHit hit =
            engine_state().m_physics.raycast(scene, ray, draw, still_object, solid_shape, false);
        if (!hit.m_hit)
            return std::nullopt;
        return hit.m_point.y;
    }

    void build(Scene& scene, glm::vec3 player, float half_extent)
    {
        const std::optional<float> ground = surface_under(scene, player, player.y + 0.2f);
        const float ground_y = ground.value_or(0.0f);
        m_size = static_cast<int>(2.0f * half_extent / cell);
        m_low = glm::vec2(-half_extent);
        std::vector<bool> open(static_cast<std::size_t>(m_size * m_size), false);
        for (int z = 0; z < m_size; ++z)
            for (int x = 0; x < m_size; ++x)
            {
                const std::optional<float> top = surface_under(scene, centre({x, z}, 0.0f), ground_y + 4.0f);
                open[static_cast<std::size_t>(index(x, z))] = top && std::abs(*top - ground_y) < 0.3f;
            }
        // A generated level's holes are where its tile map has them, as for the player's fall
        // (the rays alone let the walk step onto them, and each fall costs a hit point).
        const Object* generated = nullptr;
        for (const auto& [id, object] : scene.m_object_manager->objects())
            if (object->get_component<LevelGenerator>() != nullptr)
                generated = object.get();
        if (generated != nullptr)
        {
            const LevelGenerator& generator = *generated->get_component<LevelGenerator>();
            const float half_width = static_cast<float>(generator.map_width()) * 0.5f;
            const float half_height = static_cast<float>(generator.map_height()) * 0.5f;
            for (int z = 0; z < m_size; ++z)
                for (int x = 0; x < m_size; ++x)
                {
                    const glm::vec3 at = centre({x, z}, 0.0f);
                    const TileData* tile =
                        tile_at_cell(*generated, static_cast<int>(half_width + std::round(at.x)),
                                     static_cast<int>(half_height + std::round(at.z + 0.5f)));
                    if (tile != nullptr && tile->m_name == "Hole")
                        open[static_cast<std::size_t>(index(x, z))] = false;
                }
        }
        m_walkable = open;
        for (int z = 0; z < m_size; ++z)
            for (int x = 0; x < m_size; ++x)
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (inside(x + dx, z + dz) && !open[static_cast<std::size_t>(index(x + dx, z + dz))])
                            m_walkable[static_cast<std::size_t>(index(x, z))] = false;
    }

    // The cells from start to the walkable cell nearest the goal, by a breadth-first search over
    // the eight neighbours; empty when nothing is reachable.
    std::vector<glm::ivec2> path(glm::ivec2 start, glm::ivec2 goal) const
    {
        if (!inside(start.x, start.y))
            return {};
        std::vector<int> from(m_walkable.size(), -1);
        std::deque<glm::ivec2> queue{start};
        from[static_cast<std::size_t>(index(start.x, start.y))] = index(start.x, start.y);
        glm::ivec2 best = start;
        const auto distance = [&](glm::ivec2 c) { return glm::length(glm::vec2(c - goal)); };
        while (!queue.empty())
        {
            const glm::ivec2 c = queue.front();
            queue.pop_front();
            if (distance(c) < distance(best))
                best = c;
            if (c == goal)
                break;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const glm::ivec2 n(c.x + dx, c.y + dz);
                    if (!inside(n.x, n.y) || from[static_cast<std::size_t>(index(n.x, n.y))] != -1)
                        continue;
                    // The goal itself may stand in a wall (a door); it is reached from a neighbour.
                    if (!m_walkable[static_cast<std::size_t>(index(n.x, n.y))] && n != goal)
                        continue;
                    from[static_cast<std::size_t>(index(n.x, n.y))] = index(c.x, c.y);
                    queue.push_back(n);
                }
        }
        std::vector<glm::ivec2> cells;
        for (int i = index(best.x, best.y); i != index(start.x, start.y);
             i = from[static_cast<std::size_t>(i)])
            cells.emplace_back(i % m_size, i / m_size);
        std::reverse(cells.begin(), cells.end());
        return cells;
    }
};

class PlayThrough : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // The game runs in the repository folder, where it finds resources/ and "zelk.config".
        m_previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(repository);
        // The route is played as a first game: no progress to continue. The progress goes to a
        // file of the test's own, since other tests play in the repository folder at the same time
        // and leave the player's own file alone.
        m_previous_progress_file = progress_file();
        progress_file() = m_progress_folder.path("progress.config");
        // The tiles of the generated levels, which the program reads from its starting folder.
        load_master_biome_json();
        m_steps = frame_steps();
        m_pad = set_gamepad_source(scripted_pad());
        start_engine();
    }
    void TearDown() override
    {
        if (!m_previous_progress_file.empty())
            progress_file() = m_previous_progress_file;
        if (!m_started)
            return;
        engine_shutdown();
        set_current_resource_manager(nullptr);
        set_gamepad_source(m_pad);
        frame_steps() = m_steps;
        std::filesystem::current_path(m_previous_folder);
    }

    // What engine_init does, with a small plain window, the silent audio device, a fixed seed and
    // no loading screen; the user's ImGui layout file is neither read nor written.
    void start_engine()
    {
        EngineStartOptions options;
        options.m_window_width = window_width;
        options.m_window_height = window_height;
        options.m_plain_window = true;
        options.m_imgui_layout_file = false;
        options.m_random_seed = route_seed;
        options.m_audio = EngineAudio::silent;
        options.m_render_size = glm::vec2(window_width, window_height);
        options.m_splash = false;
        const bool started = engine_start(engine_state(), options);
        m_started = window_open();
        ASSERT_TRUE(started);
        keep_gl_driver_loaded();
        frame_steps().render = Steps::render;
        frame_steps().end = Steps::end;
        begin_pass();
    }

    void fit_render_size()
    {
        Graphics& graphics = engine_state().m_graphics;
        const glm::vec2 size(static_cast<float>(window_width), static_cast<float>(window_height));
        if (graphics.m_render_size == size)
            return;
        graphics.m_render_size = size;
        graphics.recreate_render_targets();
    }

    // The top of one pass of the engine's run loop: the pending session or level, the level
    // generation data, the level's start.
    void begin_pass()
    {
        EngineState& engine = engine_state();
        if (engine.m_run_state == run_state_load_session)
            load_session(engine);
        if (engine.m_run_state == run_state_change_level)
            change_level();
        reload_level_generation_data(engine.m_level_generation);
        start_level();
        fit_render_size();
        engine.m_run_state = run_state_running;
        m_grid.reset();
    }

    // One frame of the run loop; a frame that leaves the level ends the pass and begins the next.
    void frame()
    {
        EngineState& engine = engine_state();
        Steps::draw = m_draw_next || ++m_frames % draw_every == 0;
        m_draw_next = false;
        run_frame();
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        if (engine.m_run_state == run_state_running)
            return;
        ASSERT_NE(engine.m_run_state, run_state_quit);
        if (engine.m_current_scene != nullptr)
            engine.m_current_scene->end();
        end_level_pass();
        begin_pass();
    }
    void frames(int count)
    {
        for (int i = 0; i < count && !HasFatalFailure(); ++i)
            frame();
    }
    // Frames until done holds, at most limit of them; whether it held.
    bool frames_until(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit && !done() && !HasFatalFailure(); ++i)
            frame();
        return done();
    }
    void press(ControllerButton button) { Pad::pressed[static_cast<int>(button)] = true; }

    static std::string level_name() { return engine_state().get_current_level_name(); }
    static bool in_level(const std::string& name) { return level_name() == name; }
    static Scene& scene() { return *engine_state().m_current_scene; }

    // The stage's picture: a drawn frame compared with the reference of that name, or written as
    // the reference when ZELK_WRITE_PLAY_REFERENCES is set. Also fails on what was reported so far
    // and on debug shapes drawn in the frame.
    void check_stage(const std::string& stage)
    {
        SCOPED_TRACE(stage);
        m_draw_next = true;
        frame();
        // The shipped sessions show no colliders, so no debug shape is drawn in play.
        EXPECT_EQ(engine_state().m_graphics.m_debug_shapes_drawn, 0u) << "debug shapes drawn at " << stage;
        const RgbImage shot = read_window();
        const std::filesystem::path reference = reference_folder / (stage + ".png");
        if (std::getenv("ZELK_WRITE_PLAY_REFERENCES") != nullptr)
        {
            std::filesystem::create_directories(reference_folder);
            EXPECT_TRUE(write_png(reference, shot)) << reference;
        }
        else
        {
            const RgbImage expected = read_png(reference);
            ASSERT_GT(expected.m_width, 0)
                << "no reference image " << reference << "; scripts/update_play_references.sh writes them";
            const double share = share_of_matching_pixels(shot, expected, 8);
            if (share < 0.995)
            {
                const std::filesystem::path seen =
                    std::filesystem::temp_directory_path() / ("play_through " + stage + ".png");
                write_png(seen, shot);
                ADD_FAILURE() << "the window at \"" << stage << "\" matches its reference in "
                              << share * 100.0 << "% of its pixels (99.5% needed); what it showed is in "
                              << seen;
            }
        }
        EXPECT_EQ(m_capture.texts(), std::vector<std::string>{});
        m_capture.clear();
    }

    // The music the current session plays.
    static std::string music_playing()
    {
        MusicPlayer& music = game_record().m_music;
        const ResourceHandler<Sound> sound = music.get_sound();
        return music.is_playing() && sound ? sound->m_name : std::string();
    }

    // The stick that walks the player along the world direction, as the player's movement turns
    // the stick by the play camera's yaw.
    static glm::vec2 stick_towards(glm::vec3 direction)
    {
        direction.y = 0.0f;
        if (glm::length(direction) < 1e-4f)
            return glm::vec2(0.0f);
        direction = glm::normalize(direction);
        glm::vec3 forward(0.0f, 0.0f, -1.0f);
        if (const Camera* camera = scene().m_object_manager->m_camera_play)
        {
            const glm::vec3 view = -camera->m_owner->get_world_z_axis();
            if (glm::length(glm::vec2(view.x, view.z)) > 1e-3f)
                forward = glm::normalize(glm::vec3(view.x, 0.0f, view.z));
        }
        const glm::vec3 right = glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f));
        return {glm::dot(direction, right), glm::dot(direction, forward)};
    }

    // The nearest living enemy within reach, or null.
    static Object* enemy_near(glm::vec3 at, float reach)
    {
        Object* nearest = nullptr;
        for (Object* enemy : scene().m_enemies)
        {
            const float d = glm::length(enemy->get_world_position() - at) - 0.5f * enemy->m_scale.x;
            if (d < reach)
            {
                reach = d;
                nearest = enemy;
            }
        }
        return nearest;
    }

    // Walks the player towards the target by the ground grid until done holds (at most limit
    // frames), turning to swing the sword at enemies that come close. The grid is made again in
    // each level and every few seconds (gates open).
    bool walk_to(const std::function<std::optional<glm::vec3>()>& target, const std::function<bool()>& done,
                 int limit)
    {
        std::vector<glm::ivec2> path;
        int since_path = 0;
        for (int i = 0; i < limit && !HasFatalFailure(); ++i)
        {
            if (done())
                break;
            Player* player = engine_state().m_current_scene != nullptr ? scene().m_player : nullptr;
            const std::optional<glm::vec3> goal = target();
            if (player == nullptr || !goal)
            {
                Pad::stick = glm::vec2(0.0f);
                frame();
                continue;
            }
            const glm::vec3 at = player->m_owner->get_world_position();
            if (!m_grid || since_path++ > 240)
            {
                m_grid.emplace();
                const float extent = std::max({22.0f, std::abs(goal->x) + 4.0f, std::abs(goal->z) + 4.0f});
                m_grid->build(scene(), at, std::min(extent, 60.0f));
                since_path = 0;
                path.clear();
            }
            if (path.empty() || i % 30 == 0)
                path = m_grid->path(m_grid->cell_of(at), m_grid->cell_of(*goal));
            // The sword for an enemy in reach, every third of a second.
            if (Object* enemy = enemy_near(at, 1.6f); enemy != nullptr && i % 20 == 0)
            {
                Pad::stick = stick_towards(enemy->get_world_position() - at);
                press(ControllerButton::x);
                frame();
                continue;
            }
            // A few cells ahead on the path, or straight on once it is short.
            glm::vec3 aim = *goal;
            while (!path.empty() &&
                   glm::length(glm::vec2(m_grid->centre(path.front(), at.y).x - at.x,
                                         m_grid->centre(path.front(), at.y).z - at.z)) < 0.6f)
                path.erase(path.begin());
            if (path.size() > 2)
                aim = m_grid->centre(path[std::min<std::size_t>(2, path.size() - 1)], at.y);
            Pad::stick = stick_towards(aim - at);
            frame();
        }
        Pad::stick = glm::vec2(0.0f);
        return done();
    }

    // The position of the first object of the current scene that pick accepts.
    static std::optional<glm::vec3> find_position(const std::function<bool(Object&)>& pick)
    {
        if (engine_state().m_current_scene == nullptr)
            return std::nullopt;
        for (const auto& [id, object] : scene().m_object_manager->objects())
            if (pick(*object))
                return object->get_world_position();
        return std::nullopt;
    }
    // The door of the current level that leads to the level of that name.
    static std::optional<glm::vec3> door_to(const std::string& next)
    {
        return find_position(
            [&](Object& object)
            {
                const LevelChange* door = object.get_component<LevelChange>();
                return door != nullptr && door->m_next_level && door->m_next_level->m_name == next;
            });
    }
    // The exit of the current level that loads the session of that name.
    static std::optional<glm::vec3> exit_to(const std::string& session)
    {
        return find_position(
            [&](Object& object)
            {
                if (const SessionChanger* exit = object.get_component<SessionChanger>())
                    return exit->m_next_session && exit->m_next_session->m_name == session;
                if (const SendToHUB* exit = object.get_component<SendToHUB>())
                    return exit->m_next_session && exit->m_next_session->m_name == session;
                return false;
            });
    }

    // Walks to the exit at target until the current level is next.
    void leave_for(const std::function<std::optional<glm::vec3>()>& target, const std::string& next,
                   int limit)
    {
        ASSERT_TRUE(target()) << "no way from " << level_name() << " to " << next;
        const std::string from = level_name();
        std::fprintf(stderr, "play-through: from %s to %s, frame %d\n", level_name().c_str(), next.c_str(),
                     m_frames);
        // A level reached on the way that is not the next one is told, with the frame.
        std::string last = from;
        const bool arrived = walk_to(
            target,
            [&]
            {
                if (level_name() != last)
                {
                    last = level_name();
                    std::fprintf(stderr, "play-through: in %s, frame %d\n", last.c_str(), m_frames);
                }
                return in_level(next);
            },
            limit);
        if (!arrived)
        {
            const Player* player = scene().m_player;
            const glm::vec3 at = player != nullptr ? player->m_owner->get_world_position() : glm::vec3(0.0f);
            const glm::vec3 goal = target().value_or(glm::vec3(0.0f));
            ADD_FAILURE() << "the player did not get from " << from << " to " << next << ": it is in "
                          << level_name() << " at (" << at.x << ", " << at.y << ", " << at.z
                          << "), the way out is at (" << goal.x << ", " << goal.y << ", " << goal.z
                          << "); reported on the way: " << testing::PrintToString(m_capture.texts());
        }
        ASSERT_TRUE(in_level(next));
    }

    // ---- The combat side: the vine, the bow, the mud and the boss's seeds ----

    static std::optional<glm::vec3> named(const std::string& name)
    {
        return find_position([&](Object& object) { return object.m_name == name; });
    }
    static glm::vec3 player_position() { return scene().m_player->m_owner->get_world_position(); }
    // Turns the player towards at (a few frames of the stick that way, then still).
    void face(glm::vec3 at)
    {
        for (int i = 0; i < 8; ++i)
        {
            Pad::stick = stick_towards(at - player_position()) * 0.5f;
            frame();
        }
        Pad::stick = glm::vec2(0.0f);
        frame();
    }

    // Walks to the pick-up of that name until unlocked says it was taken.
    void pick_up(const char* name, const std::function<bool()>& unlocked)
    {
        ASSERT_TRUE(named(name)) << "no " << name << " in " << level_name();
        EXPECT_TRUE(walk_to([&] { return named(name); }, unlocked, 1200)) << name << " was not picked up";
    }

    // The first level: the vine found beside the start is taken, shot out and held, then let go.
    void take_and_use_the_vine()
    {
        pick_up("vine pick-up", [] { return game_record().m_vine_enabled; });
        read_the_page("Hold A");
        face(player_position() + glm::vec3(1.0f, 0.0f, 0.0f));
        press(ControllerButton::a);
        frame();
        for (int i = 0; i < 8; ++i)
        {
            Pad::pressed[static_cast<int>(ControllerButton::a)] = true;
            frame();
        }
        Player* player = scene().m_player;
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->m_state, &Player::state_vine) << "the vine was not shot";
        Pad::pressed[static_cast<int>(ControllerButton::a)] = true;
        check_stage("vine");
        frames(30);
        EXPECT_NE(player->m_state, &Player::state_vine) << "the vine was not let go";
    }

    // The second level, after the bow and the shrine's arrows: an arrow is shot towards the
    // arena's bell from the west, over the sap on the way.
    void shoot_the_bow()
    {
        Game& game = game_record();
        ASSERT_TRUE(game.m_thorn_enabled);
        ASSERT_TRUE(named(arena_bell_name));
        const glm::vec3 bell = *named(arena_bell_name);
        // The arrow flies at the nearest enemy or target in a cone before it when there is one
        // within its reach: from so far west the yard's enemies and the practice target are out
        // of reach, though a minion of the field near the bell may still draw it.
        const glm::vec3 stand = bell + glm::vec3(-10.0f, 0.0f, 0.0f);
        EXPECT_TRUE(walk_to([&] { return stand; },
                            [&] {
                                return glm::length(glm::vec2(player_position().x - stand.x,
                                                             player_position().z - stand.z)) < 0.5f;
                            },
                            1200))
            << "the player stopped at (" << player_position().x << ", " << player_position().z
            << "), short of the shooting place (" << stand.x << ", " << stand.z << ")";
        ASSERT_GT(game.m_ammo, 0u) << "the shrine's chest gave no arrows";
        face(bell);
        const unsigned int arrows = game.m_ammo;
        press(ControllerButton::y);
        frames(6);
        EXPECT_EQ(game.m_ammo + 1, arrows) << "the bow did not shoot";
        check_stage("bow");
    }

    // The arena: the yard is empty until the sword strikes the bell, which opens the gate and
    // brings the spawner; the player walks straight into the yard while its first wave is inside,
    // and the walls close for the fight. The three waves are fought while minions of the field
    // live outside; beating the third ends the tutorial: the tutorial's end follows.
    static bool in_the_yard(glm::vec3 at) { return at.x > 9.0f && at.z > -7.0f && at.z < 2.0f; }
    static int enemies_outside_the_yard()
    {
        int outside = 0;
        for (Object* enemy : scene().m_enemies)
            outside += in_the_yard(enemy->get_world_position()) ? 0 : 1;
        return outside;
    }
    void fight_the_arena()
    {
        ASSERT_TRUE(named(arena_bell_name));
        const glm::vec3 bell = *named(arena_bell_name);
        const auto struck = [&]
        {
            Object* object = scene().m_object_manager->find_by_name(arena_bell_name);
            return object != nullptr && object->get_component<InteractiveButtonGameplay>() == nullptr;
        };
        m_grid.reset();
        walk_to([&] { return bell; }, [&] { return glm::length(bell - player_position()) < 1.4f; }, 900);
        for (Object* enemy : scene().m_enemies)
            EXPECT_FALSE(in_the_yard(enemy->get_world_position()))
                << enemy->m_name << " in the yard before the bell";
        EXPECT_EQ(scene().m_object_manager->find_by_name(arena_spawner_name), nullptr);
        for (int i = 0; i < 6 && !struck() && !HasFatalFailure(); ++i)
        {
            face(bell);
            press(ControllerButton::x);
            frames(20);
        }
        ASSERT_TRUE(struck()) << "the sword did not strike the bell";
        // The spawner, found again each time: a death would start the level again without it.
        const auto spawner = []() -> const EnemySpawner*
        {
            Object* object = engine_state().m_current_scene != nullptr
                                 ? scene().m_object_manager->find_by_name(arena_spawner_name)
                                 : nullptr;
            return object != nullptr ? object->get_component<EnemySpawner>() : nullptr;
        };
        ASSERT_NE(spawner(), nullptr) << "the bell brought no spawner";

        Object* arena = scene().m_object_manager->find_by_name(arena_name);
        ASSERT_NE(arena, nullptr);
        const auto fight = [&] { return arena->get_component<InteractiveArenaGameplay>(); };
        const glm::vec3 inside = *named(arena_name);
        // The first enemy comes into the yard; the ground grid is made again without the gate.
        EXPECT_TRUE(frames_until(
            [] { return enemies_outside_the_yard() < static_cast<int>(scene().m_enemies.size()); }, 300))
            << "no enemy came into the yard";
        m_grid.reset();
        EXPECT_TRUE(
            walk_to([&] { return inside; }, [&] { return fight() == nullptr || fight()->m_started; }, 900))
            << "the player did not get into the arena";
        ASSERT_NE(fight(), nullptr) << "the arena held no enemy when the player came in";
        frames(20);
        check_stage("arena wave");
        ASSERT_GT(enemies_outside_the_yard(), 0) << "no enemy lives outside the yard";
        // The waves' enemies, until the tutorial's end; each new wave is told with the enemies that
        // live outside the yard meanwhile.
        int wave = spawner()->m_wave;
        std::vector<int> outside_at_wave;
        // The wave's enemies wherever they went (the yard's door opens after the first wave),
        // nearest first.
        const auto nearest_of_the_wave = [&]() -> Object*
        {
            Object* nearest = nullptr;
            if (const EnemySpawner* waves = spawner())
                for (const std::uint64_t id : waves->m_wave_enemies)
                    if (Object* enemy = scene().m_object_manager->find(id);
                        enemy != nullptr && enemy->get_component<EnemyLife>()->m_life.m_hp > 0 &&
                        (nearest == nullptr ||
                         glm::length(enemy->get_world_position() - player_position()) <
                             glm::length(nearest->get_world_position() - player_position())))
                        nearest = enemy;
            return nearest;
        };
        const auto over = [&]
        {
            if (in_level(tutorial_end_name) || spawner() == nullptr)
                return true;
            if (spawner()->m_wave != wave)
            {
                wave = spawner()->m_wave;
                std::fprintf(stderr, "play-through: wave %d, frame %d, %d enemies outside the yard\n", wave,
                             m_frames, enemies_outside_the_yard());
                outside_at_wave.push_back(enemies_outside_the_yard());
            }
            return false;
        };
        // The nearest heart lying within a few steps, for a player that lost some of its life (the
        // nearest, not the first found: the objects' order follows their addresses).
        const auto heart_near = [&]() -> std::optional<glm::vec3>
        {
            if (scene().m_player == nullptr || scene().m_player->m_life.m_hp >= game_record().m_max_life)
                return std::nullopt;
            std::optional<glm::vec3> nearest;
            float nearest_distance = 6.0f;
            for (const auto& [id, object] : scene().m_object_manager->objects())
                if (const Drop* drop = object->get_component<Drop>();
                    drop != nullptr && drop->m_dropType == DropType::health)
                    if (const float distance = glm::length(object->get_world_position() - player_position());
                        distance < nearest_distance)
                    {
                        nearest = object->get_world_position();
                        nearest_distance = distance;
                    }
            return nearest;
        };
        // Up to the nearest enemy, then swings at it while it is in reach; a player two hearts from
        // the end drinks a potion when it holds one, and takes a heart near it first.
        for (int round = 0; round < 300 && !over() && !HasFatalFailure(); ++round)
        {
            if (scene().m_player != nullptr && scene().m_player->m_life.m_hp <= 2 &&
                game_record().m_potions > 0)
            {
                press(ControllerButton::lb);
                frame();
            }
            if (heart_near())
                walk_to([&] { return heart_near(); }, [&] { return over() || !heart_near(); }, 90);
            // An arrow, while it holds some, at an enemy of the wave a few steps away.
            if (Object* enemy = nearest_of_the_wave(); enemy != nullptr && game_record().m_ammo > 0)
                if (const float away = glm::length(enemy->get_world_position() - player_position());
                    away > 2.5f && away < 8.0f)
                {
                    face(enemy->get_world_position());
                    press(ControllerButton::y);
                    frames(10);
                }
            walk_to(
                [&]() -> std::optional<glm::vec3>
                {
                    if (in_level(tutorial_end_name))
                        return std::nullopt;
                    Object* enemy = nearest_of_the_wave();
                    return enemy != nullptr ? enemy->get_world_position() : inside;
                },
                [&]
                {
                    Object* enemy = over() ? nullptr : nearest_of_the_wave();
                    return over() || (enemy != nullptr &&
                                      glm::length(enemy->get_world_position() - player_position()) < 1.8f);
                },
                60);
            for (int swing = 0; swing < 6 && !over() && !HasFatalFailure(); ++swing)
            {
                Object* enemy = nearest_of_the_wave();
                if (enemy == nullptr || glm::length(enemy->get_world_position() - player_position()) > 2.4f)
                    break;
                // A swing, then a few steps back out of the enemy's reach.
                const glm::vec3 towards = enemy->get_world_position() - player_position();
                Pad::stick = stick_towards(towards);
                press(ControllerButton::x);
                frame();
                Pad::stick = glm::vec2(0.0f);
                frames(9);
                Pad::stick = stick_towards(-towards);
                frames(12);
                Pad::stick = glm::vec2(0.0f);
            }
        }
        const bool won = over();
        if (scene().m_player != nullptr)
            std::fprintf(stderr, "play-through: the arena's fight is over, frame %d, life %d\n", m_frames,
                         scene().m_player->m_life.m_hp);
        ASSERT_TRUE(won && in_level(tutorial_end_name))
            << "the arena's third wave was not beaten: the spawner is at wave " << wave << " in "
            << level_name() << ", the player's life " << game_record().m_life;
        EXPECT_EQ(outside_at_wave.size(), 2u);
        for (const int outside : outside_at_wave)
            EXPECT_GT(outside, 0) << "a wave came only once the enemies outside were beaten";
        EXPECT_GE(game_record().m_enemies_alive, 0);
        frames(40);
        check_stage("tutorial end");
        m_grid.reset();
    }

    // Back at the start menu, as when the program starts again: Continue resumes the session the
    // play reached, at the level the player is in now.
    void continue_from_the_start_menu()
    {
        const std::string level = level_name();
        const std::optional<std::string> progress = read_zelk_config(progress_file());
        ASSERT_TRUE(progress) << "nothing remembers the progress";
        ASSERT_EQ(*progress, engine_state().m_current_session->m_name);
        request_session(engine_state(),
                        engine_state().m_resources.get<SessionDataResource>(start_session_name));
        ASSERT_TRUE(frames_until([] { return in_level(start_level_name); }, 600)) << "no start menu";
        frames(20);
        Menu& menu = scene().m_object_manager->find_by_name("startmenu")->get_component<MenuEditor>()->m_menu;
        for (int i = 0; i < 4 && !HasFatalFailure(); ++i)
        {
            if (menu.m_selected_button != nullptr && menu.m_selected_button->m_kind_name == "Continue")
                break;
            press(ControllerButton::down);
            frames(15);
        }
        ASSERT_NE(menu.m_selected_button, nullptr);
        ASSERT_EQ(menu.m_selected_button->m_kind_name, "Continue");
        press(ControllerButton::a);
        EXPECT_TRUE(frames_until([&] { return in_level(level); }, 300))
            << "Continue did not resume " << level;
        frames(20);
        EXPECT_EQ(engine_state().m_current_session->m_name, *progress);
        EXPECT_NE(scene().m_player, nullptr);
    }

    // After the credits, Start begins a game as the first one began: five hearts, no tokens,
    // arrows or potions, nothing unlocked or bought and no bridge of the hub earned.
    void start_a_new_game_after_the_credits()
    {
        Menu& menu = scene().m_object_manager->find_by_name("startmenu")->get_component<MenuEditor>()->m_menu;
        frames(15);
        ASSERT_NE(menu.m_selected_button, nullptr);
        ASSERT_EQ(menu.m_selected_button->m_kind_name, "Start");
        press(ControllerButton::a);
        ASSERT_TRUE(frames_until([] { return in_level(play_level_name); }, 120));
        frames(40);
        const Game& game = game_record();
        EXPECT_EQ(game.m_life, 5);
        EXPECT_EQ(game.m_max_life, 5);
        ASSERT_NE(scene().m_player, nullptr);
        EXPECT_EQ(scene().m_player->m_life.m_hp, 5);
        EXPECT_EQ(game.m_tokens, 0u);
        EXPECT_EQ(game.m_ammo, 0u);
        EXPECT_EQ(game.m_potions, 0u);
        EXPECT_FALSE(game.m_vine_enabled || game.m_thorn_enabled) << "an ability is still unlocked";
        EXPECT_FALSE(game.m_dash_upgrade || game.m_vine_upgrade || game.m_sword_upgrade ||
                     game.m_thorn_upgrade);
        EXPECT_FALSE(HUBManager::s_bridge_1_earned || HUBManager::s_bridge_2_earned);
        EXPECT_EQ(game.m_saved_life, 5) << "the checkpoint holds the last run";
        EXPECT_FALSE(game.m_saved_vine_enabled || game.m_saved_thorn_enabled);
        check_stage("new game");
    }

    // A page that shows as something is taken is read and clicked away with "a"; while it is up
    // every frame is drawn, as the HUD pass holds the game and takes the press.
    void read_the_page(const std::string& says)
    {
        ASSERT_TRUE(frames_until([] { return !dialogue_queue.empty(); }, 60)) << "no page showed";
        EXPECT_NE(dialogue_queue.front().m_text.find(says), std::string::npos)
            << dialogue_queue.front().m_text;
        for (int i = 0; i < 10 && !HasFatalFailure(); ++i)
        {
            m_draw_next = true;
            frame();
        }
        m_draw_next = true;
        press(ControllerButton::a);
        frame();
        EXPECT_TRUE(dialogue_queue.empty());
    }

    // A forest level's mud: the player walks into the middle of the patch nearest it, where it is
    // slowed and cannot dash, and out again onto the ground, where it walks as before.
    void wade_through_the_mud()
    {
        Object* generated = nullptr;
        for (const auto& [id, object] : scene().m_object_manager->objects())
            if (object->get_component<SpecialTilesEffects>() != nullptr)
                generated = object.get();
        ASSERT_NE(generated, nullptr) << "no tile effects in " << level_name();
        const LevelGenerator& generator = *generated->get_component<LevelGenerator>();
        const float half_width = static_cast<float>(generator.map_width()) * 0.5f;
        const float half_height = static_cast<float>(generator.map_height()) * 0.5f;
        // The tile under a point, as the effects find it under the player.
        const auto tile_name = [&](float x, float z)
        {
            const TileData* tile = tile_at_cell(*generated, static_cast<int>(half_width + std::round(x)),
                                                static_cast<int>(half_height + std::round(z + 0.5f)));
            return tile != nullptr ? tile->m_name : std::string();
        };
        // The point of mud nearest the player with mud a unit around it on every side.
        std::optional<glm::vec3> mud;
        for (float z = -half_height; z < half_height; z += 0.5f)
            for (float x = -half_width; x < half_width; x += 0.5f)
            {
                bool inner = true;
                for (const glm::vec2 step : {glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(-1.0f, 0.0f),
                                             glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, -1.0f)})
                    inner = inner && tile_name(x + step.x, z + step.y) == "Mud";
                const glm::vec3 at(x, player_position().y, z);
                if (inner &&
                    (!mud || glm::length(at - player_position()) < glm::length(*mud - player_position())))
                    mud = at;
            }
        ASSERT_TRUE(mud) << "no mud in " << level_name();
        SpecialTilesEffects& effects = *generated->get_component<SpecialTilesEffects>();
        Player& player = *scene().m_player;
        const float normal_speed = player.m_movement.m_max_speed;
        EXPECT_TRUE(walk_to([&] { return mud; },
                            [&] {
                                return glm::length(glm::vec2(player_position().x - mud->x,
                                                             player_position().z - mud->z)) < 0.5f;
                            },
                            1200))
            << "the player did not get into the mud";
        EXPECT_EQ(effects.m_tile_in_effect, "Mud");
        EXPECT_LT(player.m_movement.m_max_speed, normal_speed) << "the mud did not slow the player";
        EXPECT_EQ(player.m_default_state, &Player::state_no_dash) << "the player may dash in the mud";
        check_stage("mud");
        EXPECT_TRUE(walk_to([] { return door_to("Forest_02.level"); },
                            [&] { return effects.m_tile_in_effect.empty(); }, 1200))
            << "the mud's effect did not end on the ground";
        EXPECT_EQ(player.m_movement.m_max_speed, normal_speed);
    }

    // The boss: it is fought until the seeds of its first stage change have hatched.
    void watch_the_seeds_hatch()
    {
        const auto hatched = []
        {
            for (Object* enemy : scene().m_enemies)
                if (enemy->m_name != "boss")
                    return true;
            return false;
        };
        EXPECT_TRUE(walk_to([] { return named("boss"); }, hatched, 3600)) << "no seed of the boss hatched";
        frames(20);
        check_stage("boss seeds");
    }

    // ---- The forest levels' doors and falls ---------------------------------------------------

    // The way out of the current level (a door's trigger) that leads on to next, a level or a
    // session; null when there is none.
    static Object* way_out_to(const std::string& next)
    {
        for (const auto& [id, object] : scene().m_object_manager->objects())
        {
            const LevelChange* door = object->get_component<LevelChange>();
            const SessionChanger* exit = object->get_component<SessionChanger>();
            if ((door != nullptr && door->m_next_level && door->m_next_level->m_name == next) ||
                (exit != nullptr && exit->m_next_session && exit->m_next_session->m_name == next))
                return object.get();
        }
        return nullptr;
    }

    // Walks through the door to next as a player walks along a wall into it: from in front of the
    // wall beside the door (on the side the player is on), the stick held towards
    // the door and half into the wall, with no dash and no sword, until arrived holds. Nothing in
    // the wall beside the door may stop the walk short of the doorway.
    void walk_along_the_wall_through_the_door(const std::string& next, const std::function<bool()>& arrived,
                                              const std::string& stage)
    {
        Object* trigger = way_out_to(next);
        ASSERT_NE(trigger, nullptr) << "no way from " << level_name() << " to " << next;
        ASSERT_FALSE(trigger->m_children.empty());
        // The door's front, as an arrival through it is placed: its trigger's first child's Z axis.
        glm::vec3 front = trigger->m_children.front()->get_world_z_axis();
        front.y = 0.0f;
        front = glm::normalize(front);
        const glm::vec3 aside = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), front);
        const glm::vec3 door = trigger->get_world_position();
        // The side of the door the player comes from, so that the walk there does not pass it.
        const float side = glm::dot(player_position() - door, aside) < 0.0f ? -1.0f : 1.0f;
        // In front of the wall beside the door's block, which is five cells wide and two deep.
        const glm::vec3 start = door + 1.8f * front + 3.2f * side * aside;
        m_grid.reset();
        ASSERT_TRUE(walk_to([&] { return std::optional<glm::vec3>(start); },
                            [&] {
                                return glm::length(glm::vec2(player_position().x - start.x,
                                                             player_position().z - start.z)) < 0.4f;
                            },
                            2400))
            << "the player did not get beside the door of " << level_name() << ": it is at ("
            << player_position().x << ", " << player_position().z << "), the place is (" << start.x << ", "
            << start.z << ")";
        frames(20);
        std::fprintf(stderr, "play-through: beside the door of %s at (%.2f, %.2f), frame %d\n",
                     level_name().c_str(), player_position().x, player_position().z, m_frames);
        check_stage(stage);
        const std::string from = level_name();
        const glm::vec3 along = glm::normalize(-side * aside - 0.7f * front);
        glm::vec3 last = player_position();
        for (int i = 0; i < 360 && !arrived() && !HasFatalFailure(); ++i)
        {
            if (in_level(from))
            {
                const Player& player = *scene().m_player;
                ASSERT_NE(player.m_state, &Player::state_dashing) << "the player dashed";
                ASSERT_NE(player.m_state, &Player::state_attacking) << "the player swung its sword";
                last = player_position();
            }
            Pad::stick = stick_towards(along);
            frame();
        }
        Pad::stick = glm::vec2(0.0f);
        ASSERT_TRUE(arrived()) << "walking along the wall into the door of " << from
                               << " did not lead through it: the player stopped at (" << last.x << ", "
                               << last.z << "), the door is at (" << door.x << ", " << door.z << ")";
    }

    // The second forest level's falling tiles: the player walks over them from the water's south
    // shore to the ground beside the door's way, in front of the door's post, and waits there
    // until the tiles behind it are down. Then it walks east onto the tile beside the post and
    // south off it into the gap the dropped tiles left: it falls a row south of its respawn
    // point, whose push away from the fall leads north into the wall beside the door's block.
    // The fall puts it back on ground that still stands (not in that wall): it lands there, one
    // heart lighter, and stays up.
    void fall_where_the_tiles_dropped()
    {
        Object* generated = nullptr;
        for (const auto& [id, object] : scene().m_object_manager->objects())
            if (object->get_component<RespawnOnFall>() != nullptr)
                generated = object.get();
        ASSERT_NE(generated, nullptr) << "no fall handling in " << level_name();
        const LevelGenerator& generator = *generated->get_component<LevelGenerator>();
        const RespawnOnFall& respawn = *generated->get_component<RespawnOnFall>();
        // The tile map's cell (x, y) and the place of its centre.
        const auto cell_at = [&](int x, int y) {
            return glm::vec3(generator.cell_center(x, y).x, player_position().y,
                             generator.cell_center(x, y).z);
        };
        const auto steer = [&](glm::vec3 to, int limit)
        {
            for (int i = 0;
                 i < limit && !HasFatalFailure() &&
                 glm::length(glm::vec2(player_position().x - to.x, player_position().z - to.z)) > 0.25f;
                 ++i)
            {
                Pad::stick = stick_towards(to - player_position());
                frame();
            }
            Pad::stick = glm::vec2(0.0f);
        };
        // The way of falling tiles runs north from row 9 to the door's block in row 2, two cells
        // wide (columns 7 and 8) over the water, three wide (6 to 8) beside the ground of rows 3
        // and 4.
        const glm::vec3 shore = (cell_at(7, 10) + cell_at(8, 10)) * 0.5f;
        m_grid.reset();
        ASSERT_TRUE(walk_to([&] { return std::optional<glm::vec3>(shore); },
                            [&] {
                                return glm::length(glm::vec2(player_position().x - shore.x,
                                                             player_position().z - shore.z)) < 0.4f;
                            },
                            2400))
            << "the player did not get to the falling tiles";
        steer((cell_at(7, 4) + cell_at(8, 4)) * 0.5f, 240);
        steer(cell_at(5, 4), 120);
        // Up to the post's front, on the north half of the cell, which the respawn point takes.
        const glm::vec3 post_front = cell_at(5, 3) - glm::vec3(0.0f, 0.0f, 0.4f);
        steer(post_front, 60);
        frames(20);
        // The tiles walked over are down.
        std::vector<const Falling_Tile*> dropped;
        for (const Object* child : generated->m_children)
            if (const Falling_Tile* tile = child->get_component<Falling_Tile>();
                tile != nullptr && tile->m_active)
                dropped.push_back(tile);
        ASSERT_FALSE(dropped.empty()) << "no falling tile was set off on the way";
        ASSERT_TRUE(frames_until(
            [&]
            {
                return std::all_of(dropped.begin(), dropped.end(),
                                   [](const Falling_Tile* tile) { return tile->m_state >= 2; });
            },
            300));
        const int hearts = scene().m_player->m_life.m_hp;
        const int cell_row = generator.map_height() / 2 + respawn.m_respawn_z;
        // East along the north half of the row onto the tile beside the post (column 6, still up),
        // then south over the gap of the tiles that are down: the player drops and falls there.
        std::int32_t point_z = respawn.m_respawn_z;
        glm::vec3 fell_at(0.0f);
        for (int i = 0; i < 150 && !respawn.m_falling && !HasFatalFailure(); ++i)
        {
            point_z = respawn.m_respawn_z;
            fell_at = player_position();
            // The row's south half belongs to the next row for the respawn point and the door's
            // trigger lies north of the row: the walk east keeps between the two.
            const glm::vec3 aim = player_position().x < cell_at(6, 3).x && player_position().y > 0.3f
                                      ? cell_at(7, 3) - glm::vec3(0.0f, 0.0f, 0.15f)
                                      : cell_at(6, 5);
            Pad::stick = stick_towards(aim - player_position());
            frame();
        }
        Pad::stick = glm::vec2(0.0f);
        ASSERT_TRUE(respawn.m_falling) << "the player did not fall into the gap";
        EXPECT_EQ(cell_row, 3) << "the respawn point was not taken in front of the door's post";
        EXPECT_GT(std::lround(fell_at.z), point_z)
            << "the player fell in the row of its respawn point, not south of it";
        // The point it is put back on is ground that stands: not a wall, not a door, not a gap.
        const TileData* point = generator.tile_at(generator.map_width() / 2 + respawn.m_respawn_x,
                                                  generator.map_height() / 2 + respawn.m_respawn_z);
        ASSERT_NE(point, nullptr);
        EXPECT_TRUE(point->m_ground && !point->is_wall() && point->m_name != "LevelChange")
            << "the player is put back on \"" << point->m_name << "\"";
        ASSERT_TRUE(frames_until([&] { return !respawn.m_falling; }, 120));
        // It lands and stays up: no second fall and only the one heart lost.
        frames(120);
        EXPECT_FALSE(respawn.m_falling) << "the player fell again after it was put back";
        EXPECT_GT(player_position().y, 0.3f);
        EXPECT_EQ(scene().m_player->m_life.m_hp, hearts - 1);
        check_stage("forest 2 fall");
    }

    // Each forest level's door, walked through along the wall: the first two lead to the next
    // level, the third one to the boss's session.
    void walk_through_the_forest_door(int level)
    {
        const std::string stage = "forest " + std::to_string(level) + " door";
        if (level < 3)
        {
            const std::string next = "Forest_0" + std::to_string(level + 1) + ".level";
            walk_along_the_wall_through_the_door(
                next, [&] { return in_level(next); }, stage);
        }
        else
            walk_along_the_wall_through_the_door(
                boss_session_name, [] { return in_level(boss_level_name); }, stage);
    }

    // ---- The level objects on the route -------------------------------------------------------

    // The logo shows first; the start menu's level follows by itself.
    void meet_the_logo()
    {
        frames(30);
        ASSERT_EQ(level_name(), logo_level_name);
        check_stage("logo");
        ASSERT_TRUE(frames_until([] { return in_level(start_level_name); }, 300))
            << "the logo did not lead to the start menu";
    }

    // Walks to the current level's sign until its page shows, then reads it away with "a". While
    // the page is up every frame is drawn: the HUD pass holds the game and takes the press.
    void read_the_sign(const std::string& stage)
    {
        const std::optional<glm::vec3> sign =
            find_position([](Object& object) { return object.get_component<SignLogic>() != nullptr; });
        ASSERT_TRUE(sign) << "no sign in " << level_name();
        ASSERT_TRUE(walk_to([&] { return sign; }, [] { return !dialogue_queue.empty(); }, 1200))
            << "the sign's page did not show";
        for (int i = 0; i < 30 && !HasFatalFailure(); ++i)
        {
            m_draw_next = true;
            frame();
        }
        EXPECT_EQ(time_and_input().m_time_scale, 0.0f) << "the page does not hold the game";
        check_stage(stage);
        m_draw_next = true;
        press(ControllerButton::a);
        frame();
        EXPECT_TRUE(dialogue_queue.empty());
        EXPECT_GT(time_and_input().m_time_scale, 0.0f);
    }

    // Steps on the shrine's plate, whose event shuts the shrine, opens its chest with the sword
    // and waits for the drops and for the shrine to open again.
    void loot_the_shrine()
    {
        ObjectManager& manager = *scene().m_object_manager;
        Object* door = manager.find_by_name("shrine door");
        Object* plate = manager.find_by_name("shrine plate");
        Object* chest_object = manager.find_by_name("chest");
        ASSERT_TRUE(door != nullptr && plate != nullptr && chest_object != nullptr)
            << "no shrine in " << level_name();
        EventBlock* shut = door->get_component<EventBlock>();
        ChestLogic* chest = chest_object->get_component<ChestLogic>();
        ASSERT_TRUE(shut != nullptr && chest != nullptr);
        const glm::vec3 plate_at = plate->get_world_position();
        ASSERT_TRUE(
            walk_to([&] { return std::optional<glm::vec3>(plate_at); }, [&] { return shut->m_begun; }, 1800))
            << "the shrine's plate did not begin its event";
        frames(30);
        EXPECT_TRUE(door->get_component<Model>()->m_visible) << "the shrine's wall did not pop in";
        check_stage("shrine");

        // The chest, hit from its south side.
        const glm::vec3 chest_at = chest_object->get_world_position();
        const glm::vec3 stand = chest_at + glm::vec3(0.0f, 0.0f, 1.3f);
        const auto player_at = [] { return scene().m_player->m_owner->get_world_position(); };
        walk_to([&] { return std::optional<glm::vec3>(stand); },
                [&]
                { return glm::length(glm::vec2(player_at().x - stand.x, player_at().z - stand.z)) < 0.4f; },
                600);
        for (int i = 0; i < 8 && !chest->m_opened && !HasFatalFailure(); ++i)
        {
            Pad::stick = stick_towards(chest_at - player_at());
            press(ControllerButton::x);
            frame();
            Pad::stick = glm::vec2(0.0f);
            frames(25);
        }
        ASSERT_TRUE(chest->m_opened) << "the sword did not open the chest";
        ASSERT_TRUE(frames_until([&] { return chest->m_dropped; }, 120));
        frames(20);
        check_stage("chest");
        ASSERT_TRUE(frames_until([&] { return shut->m_ended; }, 600)) << "the shrine did not open again";
        frames(30);
        EXPECT_FALSE(door->get_component<Model>()->m_visible);
        // Back onto the plate, clear of the chest, before the walk out through the open wall: the
        // way round the chest beside the shrine's back wall is too narrow for the walk's grid.
        m_grid.reset();
        walk_to(
            [&] { return std::optional<glm::vec3>(plate_at); },
            [&]
            { return glm::length(glm::vec2(player_at().x - plate_at.x, player_at().z - plate_at.z)) < 0.5f; },
            600);
        m_grid.reset();
    }

    ReportCapture m_capture;
    std::optional<GroundGrid> m_grid;
    bool m_started = false;
    bool m_draw_next = false;
    int m_frames = 0;
    std::filesystem::path m_previous_folder;
    TempTree m_progress_folder;
    std::string m_previous_progress_file;
    FrameSteps m_steps;
    GamepadSource m_pad;
};
} // namespace

TEST_F(PlayThrough, FromTheStartMenuThroughEveryLevelAndTheBossToTheCreditsAndBack)
{
    // The logo, then the start menu, with its music.
    meet_the_logo();
    frames(30);
    ASSERT_EQ(level_name(), start_level_name);
    EXPECT_EQ(music_playing(), "music_start.wav");
    check_stage("start menu");

    // "a" on Start: the tutorial's session.
    press(ControllerButton::a);
    ASSERT_TRUE(frames_until([] { return in_level(play_level_name); }, 120));
    frames(40);
    EXPECT_EQ(music_playing(), "music_tutorial.wav");
    check_stage("tutorial");
    read_the_sign("sign");
    take_and_use_the_vine();
    leave_for([] { return exit_to(second_session_name); }, second_level_name, 3600);
    frames(40);
    check_stage("tutorial 2");
    // The bow first: what the shrine's chest throws holds arrows only for a player with a bow.
    pick_up("bow pick-up", [] { return game_record().m_thorn_enabled; });
    read_the_page("Y shoots");
    loot_the_shrine();
    shoot_the_bow();
    fight_the_arena();
    leave_for([] { return exit_to(hub_session_name); }, hub_level_name, 3600);

    // The hub: the arrival raises the bridge over the river; the forest gate lies beyond it.
    HUBManager* hub = nullptr;
    for (const auto& [id, object] : scene().m_object_manager->objects())
        if (HUBManager* manager = object->get_component<HUBManager>())
            hub = manager;
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(frames_until([&] { return hub->m_finished; }, 3000));
    frames(20);
    EXPECT_EQ(music_playing(), "music_hub.wav");
    check_stage("hub");
    continue_from_the_start_menu();

    std::string skipped;
    const ResourceHandler<SessionDataResource> forest =
        engine_state().m_resources.get<SessionDataResource>(route_forest_session);
    if (forest)
    {
        leave_for([] { return exit_to(route_forest_session); }, "Forest_01.level", 3600);
        for (int i = 1; i <= 3 && !HasFatalFailure(); ++i)
        {
            const std::string level = "Forest_0" + std::to_string(i) + ".level";
            ASSERT_TRUE(in_level(level));
            frames(40);
            EXPECT_EQ(music_playing(), forest_music);
            check_stage("forest " + std::to_string(i));
            if (i == 1)
                continue_from_the_start_menu();
            if (i == 1)
                wade_through_the_mud();
            if (i == 2)
                fall_where_the_tiles_dropped();
            walk_through_the_forest_door(i);
        }
    }
    else
    {
        // Without the generated levels the route goes on from the hub to the boss.
        skipped = std::string(route_forest_session) +
                  " is not among the resources: the generated levels were "
                  "not played, the route went from the hub to the boss";
        request_session(engine_state(),
                        engine_state().m_resources.get<SessionDataResource>(boss_session_name));
        ASSERT_TRUE(frames_until([] { return in_level(boss_level_name); }, 60));
    }
    if (HasFatalFailure())
        return;

    // The boss, with its life bar; the gate to the credits opens once it and its seeds' enemies
    // are beaten. The fight starts from a seed of its own, so that how many random numbers the
    // route drew before it does not decide it.
    seed_random(boss_fight_seed);
    frames(40);
    EXPECT_EQ(music_playing(), "music_boss.wav");
    check_stage("boss");
    watch_the_seeds_hatch();
    const auto boss_position = [] { return find_position([](Object& o) { return o.m_name == "boss"; }); };
    EXPECT_TRUE(walk_to(
        [&]() -> std::optional<glm::vec3>
        {
            if (std::optional<glm::vec3> boss = boss_position())
                return boss;
            if (!scene().m_enemies.empty())
                return scene().m_enemies.front()->get_world_position();
            return std::nullopt;
        },
        [&] { return !boss_position() && scene().m_enemies.empty(); }, 9000))
        << "the boss and its enemies were not beaten";
    leave_for([] { return exit_to(credits_session_name); }, credits_level_name, 3600);

    // The credits roll; the exit button leads back to the start menu.
    frames(90);
    EXPECT_EQ(music_playing(), "music_credits.wav");
    check_stage("credits");
    press(ControllerButton::x);
    ASSERT_TRUE(frames_until([] { return in_level(start_level_name); }, 300));
    frames(10);
    Object* start = scene().m_object_manager->find_by_name("startmenu");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->get_component<MenuEditor>()->m_menu.m_draw);
    start_a_new_game_after_the_credits();
    EXPECT_EQ(m_capture.texts(), std::vector<std::string>{});
    if (!skipped.empty() && !HasFailure())
        GTEST_SKIP() << skipped;
}
