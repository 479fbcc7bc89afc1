// make_content: writes the game's shipped content with this project's own writers, from the
// repository folder it is started in (scripts/make_content.sh builds and runs it).
//
//   make_content [default] [content] [levels]
//
// "default": the engine's default session, the one the editor opens on its default objects, with
// its level and the images and meshes those objects name (default_session_writer.cpp), without a
// window. "content": the images, archetypes, trees, levels and sessions under resources/ and the
// session "zelk.config" names (content_writer.cpp), without a window. These two run headless: the
// images, meshes and fonts their files refer to are named, not loaded, and that is not reported. "levels":
// the editor command "Generate & Weld all Levels" on the forest's session, which generates its levels, welds
// each into its "levelmesh_<level>.obj" and saves the session; it opens a small window for its OpenGL
// context, so it needs a display. With no step named, all three, in that order (the levels are
// generated from the sources the content step writes). Prints each file a step wrote.
#include "content_writer.h"
#include "default_session_writer.h"
#include "generated_levels_writer.h"

#include "engine/audio/backend/audio.h"
#include "engine/audio/backend/audio_layer.h"
#include "engine/core/engine.h"
#include "engine/core/session.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_generation/generate_all.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_driver.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/random.h"
#include "game/core/game.h"

#include <imgui.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The random seed the levels are generated with.
constexpr std::uint32_t level_seed = 18;

// The audio system on the silent device for a step's life: the menus' and weapons' sounds open
// without a sound card.
struct SilentAudio
{
    SilentAudio() { audio_init(audio::init_silent_output); }
    ~SilentAudio() { audio_shutdown(); }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;
};

// The engine state a step works with: its resources are the repository's, scanned, and its
// resource manager is the current one while the step runs.
struct StepEngine
{
    explicit StepEngine(const fs::path& repository) : m_engine((repository / "resources").string()) {}
    void scan()
    {
        m_engine.m_resources.scan_resources();
        m_previous = set_current_resource_manager(&m_engine.m_resources);
        m_scanned = true;
    }
    ~StepEngine()
    {
        delete_all_scenes(m_engine);
        if (m_scanned)
            set_current_resource_manager(m_previous);
    }
    StepEngine(const StepEngine&) = delete;
    StepEngine& operator=(const StepEngine&) = delete;

    EngineState m_engine;
    ResourceManager* m_previous = nullptr;
    bool m_scanned = false;
};

bool write_default(const fs::path& repository)
{
    set_headless(true);
    write_default_session(repository / "resources");
    return true;
}

bool write_content(const fs::path& repository)
{
    set_headless(true);
    SilentAudio audio;
    StepEngine step(repository);
    step.scan();
    write_shipped_content(repository / "resources", repository / "zelk.config");
    return true;
}

bool generate_levels(const fs::path& repository)
{
    SilentAudio audio;
    StepEngine step(repository);
    create_window(16, 16);
    if (!window_open())
    {
        std::fprintf(stderr, "make_content: levels: no window could be opened (is there a display?)\n");
        return false;
    }
    keep_gl_driver_loaded();
    // No imgui.ini is written into the repository.
    ImGui::GetIO().IniFilename = nullptr;
    init_font_library();
    step.scan();

    // The master biome file into the engine's generation data, then the session, as the
    // program's start-up and run loop do.
    load_master_biome_json();
    reload_level_generation_data(engine_state().m_level_generation);
    EngineState& engine = step.m_engine;
    engine.m_pending_session = engine.m_resources.get<SessionDataResource>(forest_session_name);
    bool done = false;
    if (!engine.m_pending_session)
        std::fprintf(stderr, "make_content: levels: there is no session %s\n", forest_session_name);
    else
    {
        load_session(engine);
        if (engine.m_level_scenes.size() != std::size(forest_level_names))
            std::fprintf(stderr, "make_content: levels: the session %s opened %zu levels, not %zu\n",
                         forest_session_name, engine.m_level_scenes.size(), std::size(forest_level_names));
        else
        {
            seed_random(level_seed);
            // Every level keeps the arrows of its saved game settings.
            game_record().m_max_ammo = forest_max_ammo;
            generate_and_weld_all_levels(engine);
            done = true;
        }
    }

    delete_all_scenes(engine);
    engine_state().m_level_generation = LevelGenerationData();
    engine_state().m_current_scene = nullptr;
    engine_state().m_current_level.clear();
    shutdown_font_library();
    destroy_window();
    return done;
}

struct Step
{
    const char* m_name;
    bool (*m_run)(const fs::path& repository);
};
// In the order they run.
constexpr Step steps[] = {
    {"default", write_default}, {"content", write_content}, {"levels", generate_levels}};

// Runs the step in a process of its own and tells whether it was done. The objects' ids are their
// addresses, and the order in which objects draw their random numbers while the levels are
// generated follows those: run in the process after the content step, whose allocations moved
// where the levels' objects land, the levels step turned their objects differently. A fresh
// process for each step makes the same files on every run, whichever steps are chosen.
bool run_alone(const Step& step, const fs::path& repository)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        std::fprintf(stderr, "make_content: no process could be started for the step \"%s\"\n", step.m_name);
        return false;
    }
    if (child == 0)
        std::exit(step.m_run(repository) ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "make_content: the step \"%s\" ended by signal %d\n", step.m_name,
                     WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The last write time of every file a step may write: those under resources/ and "zelk.config".
using Stamps = std::map<fs::path, fs::file_time_type>;
Stamps stamps(const fs::path& repository)
{
    Stamps found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(repository / "resources", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error))
            found[fs::relative(it->path(), repository, error)] = it->last_write_time(error);
    const fs::path config = repository / "zelk.config";
    if (fs::is_regular_file(config, error))
        found["zelk.config"] = fs::last_write_time(config, error);
    return found;
}

// Prints the files that are new or were written again since before.
void print_written(const char* step, const Stamps& before, const Stamps& after)
{
    std::size_t count = 0;
    for (const auto& [file, time] : after)
    {
        const auto old = before.find(file);
        if (old != before.end() && old->second == time)
            continue;
        std::printf("  %s\n", file.string().c_str());
        ++count;
    }
    std::printf("%s: %zu files written\n", step, count);
}

void print_usage()
{
    std::fprintf(stderr, "usage: make_content [default] [content] [levels]\n"
                         "  run from the repository folder; with no step named, all three\n");
}
} // namespace

int main(int argc, char** argv)
{
    bool chosen[std::size(steps)] = {};
    bool any = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help")
        {
            print_usage();
            return 0;
        }
        bool known = false;
        for (std::size_t s = 0; s < std::size(steps); ++s)
            if (argument == steps[s].m_name)
                known = chosen[s] = any = true;
        if (!known)
        {
            std::fprintf(stderr, "make_content: unknown step \"%s\"\n", argv[i]);
            print_usage();
            return 2;
        }
    }

    const fs::path repository = fs::current_path();
    if (!fs::is_directory(repository / "resources"))
    {
        std::fprintf(stderr,
                     "make_content: %s holds no resources/ folder: run it from the repository folder\n",
                     repository.string().c_str());
        return 2;
    }
    for (std::size_t s = 0; s < std::size(steps); ++s)
    {
        if (any && !chosen[s])
            continue;
        const Stamps before = stamps(repository);
        const bool done = run_alone(steps[s], repository);
        print_written(steps[s].m_name, before, stamps(repository));
        std::fflush(stdout);
        if (!done)
        {
            std::fprintf(stderr, "make_content: the step \"%s\" failed\n", steps[s].m_name);
            return 1;
        }
    }
    return 0;
}
