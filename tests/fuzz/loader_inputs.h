// One input for each loader of the game besides the three document loaders of
// document_inputs.h: behaviour trees, collision tables, the master biome, tile-map images through
// the level generator, the level-mesh OBJ reader, meshes (Assimp), fonts (FreeType), sound banks,
// the behaviour-tree editor's settings and layout files, transform animations and "zelk.config".
// The corpus replay test and the libFuzzer entry points (tests/fuzz/*_fuzz.cpp) call these, so a
// crash found by fuzzing replays under the sanitizers once its input is added to the corpus
// (tests/fuzz/corpus/<loader>/).
//
// Each input starts from nothing the previous one left: its own resource manager and scene, and
// for loaders that read a file, a fresh file in a scratch folder of the process.
#pragma once

#include "fuzz/document_inputs.h"
#include "support/source_root.h"

#include "engine/application/startup.h"
#include "engine/audio/backend/audio.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/components/level_generator.h"
#include "engine/components/transform_animator.h"
#include "engine/core/events.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_data/level_obj.h"
#include "engine/level_data/raw_texture.h"
#include "engine/physics/collision_table.h"
#include "engine/platform/window.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/font.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/utils/plain_json.h"

#include <json/reader.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace loader_inputs
{
using document_inputs::archetype_input;
using document_inputs::document_resource;
using document_inputs::level_input;
using document_inputs::ManagerScope;
using document_inputs::parse_input;
using document_inputs::session_input;

// A folder of the process's own, removed when the process ends, in which inputs that are files
// are written.
inline const std::filesystem::path& scratch_folder()
{
    struct Folder
    {
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "zelk-fuzz-XXXXXX").string();
            path = mkdtemp(pattern.data());
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

// Writes bytes as the file at the path relative to the scratch folder (making its folders) and
// returns its full path.
inline std::string scratch_file(const std::string& relative, std::string_view bytes)
{
    const std::filesystem::path path = scratch_folder() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
    return path.string();
}

// Makes the scratch folder the working folder while it lives.
class InScratchFolder
{
public:
    InScratchFolder() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(scratch_folder());
    }
    ~InScratchFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// A ".tree" document read by a blueprint, written back and read once more.
inline void tree_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    document_resource<BehaviourTree>(resources, "fuzz.tree", "fuzz-resources/blueprints/", FileType::tree,
                                     bytes);
    Blueprint blueprint("fuzz");
    blueprint.load();
    Json::Value written;
    blueprint.to_json(written);
    blueprint.load();
}

// A ".table" document read as a collision table.
inline void table_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    ColTable* table = document_resource<ColTable>(resources, "fuzz.table", "fuzz-resources/colision_tables/",
                                                  FileType::table, bytes);
    const CollisionTable read = table->get_table();
    (void)read;
}

// A "master.biome" document read into level-generation data, written back and read again.
inline void biome_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    LevelGenerationData data;
    read_level_generation_data(data, parse_input(bytes, "master.biome"));
    LevelGenerationData again;
    read_level_generation_data(again, master_biome_json(data));
}

// The tiles a generated level knows, by colour: ground (0, 255, 0), wall (0, 0, 0), a second wall
// (80, 80, 80), a level change (255, 0, 0), a hole (0, 0, 255) and void-mode ground (200, 0, 200).
inline std::vector<TileData> generator_tiles()
{
    const auto tile = [](const char* name, std::vector<std::uint8_t> color, bool ground, bool void_mode)
    {
        TileData made;
        made.m_name = name;
        made.m_color = std::move(color);
        made.m_ground = ground;
        made.m_void_mode = void_mode;
        return made;
    };
    return {tile("Ground", {0, 255, 0}, true, false),      tile("Hole", {0, 0, 255}, false, false),
            tile("LevelChange", {255, 0, 0}, true, false), tile("Void", {200, 0, 200}, true, true),
            tile("Wall", {0, 0, 0}, true, false),          tile("Wall2", {80, 80, 80}, true, false)};
}

// An image file as a level's tile map: read by the level generator as it enters its scene, then
// generated from in one go (all four passes) and saved back as the scene is cleared. Maps of more
// than generated_cells_limit cells are only read: the generator makes objects for every cell, and
// every subscription of one frame is checked against the others pending, so a map of thousands of
// cells takes seconds in one go under the sanitizers (the editor spreads it over frames).
inline constexpr int generated_cells_limit = 16 * 16;
inline void tile_map_input(std::string_view bytes)
{
    scratch_file(std::string(tile_map_folder) + "fuzz.bmp", bytes);
    InScratchFolder here;
    ResourceManager resources("resources");
    ManagerScope scope(resources);
    LevelGenerationData& data = engine_state().m_level_generation;
    data = LevelGenerationData();
    data.m_tiles = generator_tiles();
    {
        std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
        Object* level = scene->m_object_manager->create_object();
        LevelGenerator* generator = level->add_component<LevelGenerator>();
        generator->m_texture.m_map_name = "fuzz";
        generator->enter_scene();
        if (generator->map_width() * generator->map_height() <= generated_cells_limit)
        {
            generator->m_speed = 0;
            generator->begin_generation();
            generator->on_logic_update_editor(LogicUpdateEditor{});
        }
        scene->clear();
    }
    data = LevelGenerationData();
}

// A level-mesh OBJ file read, written as text and read back.
inline void level_obj_input(std::string_view bytes)
{
    ObjMesh mesh;
    if (!read_level_obj(scratch_file("levelmesh_fuzz.obj", bytes), mesh))
        return;
    ObjMesh again;
    read_level_obj(scratch_file("levelmesh_again.obj", level_obj_text(mesh)), again);
}

// The mesh formats the resource scan accepts, chosen by an input's first byte.
inline constexpr std::pair<const char*, FileType> mesh_formats[] = {
    {"obj", FileType::obj}, {"fbx", FileType::fbx},         {"dae", FileType::dae},
    {"DAE", FileType::DAE}, {"md5mesh", FileType::md5mesh}, {"blend", FileType::blend}};

// Opens the small window whose OpenGL context the mesh and font loaders need, once per process;
// false when there is no display.
inline bool gl_context_open()
{
    static const bool open = []
    {
        if (std::getenv("DISPLAY") == nullptr)
            return false;
        create_window(16, 16);
        init_font_library();
        return window_open();
    }();
    return open;
}

// A mesh file, its format chosen by the first byte, loaded by the resource (Assimp) into OpenGL
// buffers and unloaded. Needs a display.
inline void mesh_input(std::string_view bytes)
{
    if (!gl_context_open() || bytes.empty())
        return;
    const auto& [extension, type] =
        mesh_formats[static_cast<unsigned char>(bytes[0]) % std::size(mesh_formats)];
    const std::string name = std::string("fuzz.") + extension;
    const std::string path = scratch_file("resources/meshes/" + name, bytes.substr(1));
    {
        ResourceManager resources((scratch_folder() / "resources").string());
        ManagerScope scope(resources);
        Mesh* mesh = resources.table<Mesh>()
                         .insert(name, (scratch_folder() / "resources/meshes/").string(), type, false)
                         .first;
        mesh->load();
        mesh->unload();
    }
    // Some importers read files beside the mesh by its name: none is left for the next input.
    std::filesystem::remove(path);
}

// A font file rendered into glyph textures and unloaded. Needs a display.
inline void font_input(std::string_view bytes)
{
    if (!gl_context_open())
        return;
    scratch_file("resources/fonts/fuzz.ttf", bytes);
    ResourceManager resources((scratch_folder() / "resources").string());
    ManagerScope scope(resources);
    Font* font =
        resources.table<Font>()
            .insert("fuzz.ttf", (scratch_folder() / "resources/fonts/").string(), FileType::ttf, false)
            .first;
    font->load();
    font->unload();
}

// A ".bank" file loaded with the two master banks, its events instantiated and started, on the
// silent device; the sounds its layers name are looked up beside it ("../sounds/click.wav" is the
// shipped menu click). The audio system is started and shut down for each input, since banks stay loaded
// until then.
inline void bank_input(std::string_view bytes)
{
    const std::filesystem::path root = scratch_folder() / "resources";
    if (!std::filesystem::exists(root / "banks/Master Bank.bank_master"))
    {
        scratch_file("resources/banks/Master Bank.bank_master", "{}");
        scratch_file("resources/banks/Master Bank.strings.bank_master", "{}");
        std::filesystem::create_directories(root / "sounds");
        std::filesystem::copy_file(source_root / "resources/sounds/s_menu_click13.wav",
                                   root / "sounds/click.wav",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    scratch_file("resources/banks/fuzz.bank", bytes);
    audio_init(audio::init_silent_output);
    {
        ResourceManager resources(root.string());
        ManagerScope scope(resources);
        resources.scan_resources();
        if (ResourceHandler<AudioBank> bank = resources.get<AudioBank>("fuzz.bank"))
        {
            for (const auto& [path, description] : bank->m_events)
            {
                audio::EventInstance instance;
                if (description.create_instance(&instance) == audio::Result::ok)
                {
                    instance.start();
                    audio_update();
                    instance.stop(audio::StopMode::immediate);
                    instance.release();
                }
            }
        }
    }
    audio_shutdown();
}

// The behaviour-tree editor's settings file read by a fresh editor model.
inline void editor_settings_input(std::string_view bytes)
{
    BlueprintEditorState state(scratch_file("EditorSettings.stt", bytes));
    // The model reads its file only when the editor first opens.
    state.read_settings();
}

// A ".editor_tree" layout read into the editor model for a small tree (a Sequence over a Selector
// and an Inverter, with a Sequence as its free tree), then written back as a layout document.
inline void editor_layout_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    BehaviourTree* tree = resources.table<BehaviourTree>()
                              .insert("fuzz.tree", "fuzz-resources/blueprints/", FileType::tree, true)
                              .first;
    parse_json(R"({"Tree": [1, [{"Key": 1, "Value": {"ID": "SequenceNode", "Value": {"NodeProperties":
        {"Nodes_Composite": [2, 3]}}}}, {"Key": 2, "Value": {"ID": "SelectorNode", "Value": null}},
        {"Key": 3, "Value": {"ID": "InverterNode", "Value": null}}]],
        "Free Trees": [[4], [{"Key": 4, "Value": {"ID": "SequenceNode", "Value": null}}]]})",
               tree->m_document, "fuzz.tree");
    document_resource<BehaviourTree_Editor>(
        resources, "fuzz.editor_tree", "fuzz-resources/blueprints/editor/", FileType::editor_tree, bytes);
    Blueprint blueprint("fuzz");
    blueprint.load();
    set_edited_blueprint(&blueprint);
    const Json::Value written = editor_layout_document();
    (void)written;
    reset_blueprint_editor();
}

// A transform-animation document read into an animator, which then plays it for a few frames.
inline void animation_input(std::string_view bytes)
{
    ResourceManager resources("fuzz-resources");
    ManagerScope scope(resources);
    TransformAnimationResource* animation = document_resource<TransformAnimationResource>(
        resources, "fuzz.animtr", "fuzz-resources/animation_data/", FileType::animtr, bytes);
    std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
    TransformAnimator* animator =
        scene->m_object_manager->create_object()->add_component<TransformAnimator>();
    animation->load_into(*animator);
    scene->clear();
}

// Any text through the engine's reader of plain JSON and through jsoncpp: what the first reads,
// the second must read too, to the same document (equality compares every node's type); a
// difference stops the fuzzer.
inline void json_input(std::string_view bytes)
{
    Json::Value fast;
    if (!read_plain_json(bytes, fast))
        return;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 256;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value reference;
    std::string errors;
    if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &reference, &errors) ||
        !(fast == reference))
        __builtin_trap();
}

// A "zelk.config" file read at start-up by an engine state holding one session
// ("default.session_data", whose level is "a.level"): the session it names is opened, or the
// default level built.
inline void config_input(std::string_view bytes)
{
    const std::string config = scratch_file("zelk.config", bytes);
    EngineState engine("fuzz-resources");
    ManagerScope scope(engine.m_resources);
    Level* level = engine.m_resources.table<Level>()
                       .insert("a.level", "fuzz-resources/levels/", FileType::level, true)
                       .first;
    {
        std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
        scene->m_object_manager->create_object()->m_name = "a";
        level->m_document = level_document(*scene);
        scene->clear();
    }
    SessionDataResource* session =
        engine.m_resources.table<SessionDataResource>()
            .insert("default.session_data", "fuzz-resources/sessions/", FileType::session_data, true)
            .first;
    parse_json(R"({"Current Level": "a.level", "Levels": [["a.level"], null]})", session->m_document,
               "default.session_data");
    engine.m_current_scene = make_scene_ready();
    editor_init(engine, *engine.m_current_scene, config);
    if (engine.m_pending_session)
        load_session(engine);
    delete_all_scenes(engine);
    engine.m_current_session.clear();
}
} // namespace loader_inputs
