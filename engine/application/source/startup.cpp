#include "engine/application/startup.h"

#include "engine/application/session_bar.h"
#include "engine/base/report.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/components/camera.h"
#include "engine/components/sky_box_comp.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_link.h"
#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/hierarchy.h"
#include "engine/editor/object_inspector.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/texture.h"
#include "engine/utils/json_io.h"

#include <json/value.h>

#include <glm/vec3.hpp>
#include <imgui.h>

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

void editor_init(EngineState& engine, Scene& scene, const std::string& config_path)
{
    Editor& record = editor();
    if (ImGui::GetCurrentContext() != nullptr)
    {
        record.m_io = &ImGui::GetIO();
        apply_editor_style(engine.m_resources.root());
    }
    build_editor_spaces();
    const std::optional<std::string> name = read_zelk_config(config_path);
    if (!name)
    {
        create_default_level(engine.m_resources, scene);
        return;
    }
    ResourceHandler<SessionDataResource> session = name->empty()
                                                       ? ResourceHandler<SessionDataResource>()
                                                       : engine.m_resources.get<SessionDataResource>(*name);
    if (!session)
    {
        report_warning("Session on config file could not be loaded, opening default level");
        create_default_level(engine.m_resources, scene);
        return;
    }
    engine.m_pending_session = session;
    engine.m_run_state = run_state_load_session;
}

//-----------------------------------------------------------------------------
// Theme, fonts and spaces
//-----------------------------------------------------------------------------

namespace
{
ImVec4 themed(const glm::vec3& colour, float alpha)
{
    return ImVec4(colour.r, colour.g, colour.b, alpha);
}

std::uint32_t big_endian_32(const std::vector<unsigned char>& data, std::size_t at)
{
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
}

// Why ImGui's font atlas would refuse these bytes, or empty when it takes them. The atlas does
// not fail on data it cannot use: it aborts on an assertion (no data, no font at index 0) or
// reads past the end of the data (a table directory beyond it), so the data is checked first, the
// way the atlas's TrueType reader will read it.
std::string font_data_problem(const std::vector<unsigned char>& data)
{
    if (data.empty())
        return "the file is empty";
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return "it is larger than the atlas takes";
    // The reader looks at the first 12 bytes (16 in a collection) before it checks anything.
    const bool collection = data.size() >= 4 && std::memcmp(data.data(), "ttcf", 4) == 0;
    if (data.size() < (collection ? 16u : 12u))
        return "it is too short to be a font";
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    // The reader needs the offset table (12 bytes) before it can count the tables.
    if (offset < 0 || static_cast<std::size_t>(offset) + 12 > data.size())
        return "it is not a TrueType or OpenType font";
    const std::size_t tables = (std::size_t{data[offset + 4]} << 8) | data[offset + 5];
    const std::size_t directory_end = static_cast<std::size_t>(offset) + 12 + 16 * tables;
    if (directory_end > data.size())
        return "it is cut short: its table directory lies beyond its end";
    for (std::size_t record = static_cast<std::size_t>(offset) + 12; record < directory_end; record += 16)
    {
        const std::uint64_t begin = big_endian_32(data, record + 8);
        const std::uint64_t length = big_endian_32(data, record + 12);
        if (begin + length > data.size())
            return "it is cut short: its table \"" +
                   std::string(reinterpret_cast<const char*>(&data[record]), 4) + "\" lies beyond its end";
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, data.data(), offset) == 0)
        return "it lacks a table every font holds (cmap, head, hhea, hmtx, or its outlines)";
    return {};
}

// The font of that file at that size, or ImGui's own font when the file cannot be opened or is
// not a font the atlas can build: one warning names the file and why it was refused.
ImFont* add_editor_font(const std::string& path, float size)
{
    ImGuiIO& io = ImGui::GetIO();
    std::string problem = "could not be opened";
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
    {
        std::ifstream file(path, std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        if (file.bad())
            problem = "could not be read";
        else if (const std::string refused = font_data_problem(data); !refused.empty())
            problem = "is not a font it can use (" + refused + ")";
        else
        {
            // The atlas keeps the copy and frees it.
            void* owned = IM_ALLOC(data.size());
            std::memcpy(owned, data.data(), data.size());
            return io.Fonts->AddFontFromMemoryTTF(owned, static_cast<int>(data.size()), size);
        }
    }
    report_warning("Editor font " + path + " " + problem + "; ImGui's own font is used instead");
    ImFontConfig config;
    config.SizePixels = size;
    return io.Fonts->AddFontDefault(&config);
}
} // namespace

void apply_editor_style(const std::string& resource_root)
{
    Editor& record = editor();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.ChildRounding = style.PopupRounding = style.FrameRounding = 0.0f;
    style.WindowBorderSize = style.ChildBorderSize = style.PopupBorderSize = style.FrameBorderSize = 0.0f;
    style.ScrollbarRounding = style.GrabRounding = 0.0f;

    const glm::vec3& t = record.m_text_color;
    const glm::vec3& a = record.m_accent_color;
    const glm::vec3& f = record.m_frame_color;
    const glm::vec3& w = record.m_window_color;
    const glm::vec3& p = record.m_popup_color;
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_Text] = themed(t, 1.00f);
    colours[ImGuiCol_TextDisabled] = themed(t, 0.58f);
    colours[ImGuiCol_WindowBg] = themed(w, 0.95f);
    colours[ImGuiCol_ChildBg] = themed(f, 0.58f);
    colours[ImGuiCol_PopupBg] = themed(p, 0.92f);
    colours[ImGuiCol_Border] = themed(w, 0.00f);
    colours[ImGuiCol_BorderShadow] = themed(w, 0.00f);
    colours[ImGuiCol_FrameBg] = themed(f, 1.00f);
    colours[ImGuiCol_FrameBgHovered] = themed(a, 0.78f);
    colours[ImGuiCol_FrameBgActive] = themed(a, 1.00f);
    colours[ImGuiCol_TitleBg] = themed(f, 1.00f);
    colours[ImGuiCol_TitleBgActive] = themed(a, 1.00f);
    colours[ImGuiCol_TitleBgCollapsed] = themed(f, 0.75f);
    colours[ImGuiCol_MenuBarBg] = themed(f, 0.47f);
    colours[ImGuiCol_ScrollbarBg] = themed(f, 1.00f);
    colours[ImGuiCol_ScrollbarGrab] = themed(a, 0.21f);
    colours[ImGuiCol_ScrollbarGrabHovered] = themed(a, 0.78f);
    colours[ImGuiCol_ScrollbarGrabActive] = themed(a, 1.00f);
    colours[ImGuiCol_CheckMark] = themed(a, 0.80f);
    colours[ImGuiCol_SliderGrab] = themed(a, 0.50f);
    colours[ImGuiCol_SliderGrabActive] = themed(a, 1.00f);
    colours[ImGuiCol_Button] = themed(a, 0.50f);
    colours[ImGuiCol_ButtonHovered] = themed(a, 0.86f);
    colours[ImGuiCol_ButtonActive] = themed(a, 1.00f);
    colours[ImGuiCol_Header] = themed(a, 0.76f);
    colours[ImGuiCol_HeaderHovered] = themed(a, 0.86f);
    colours[ImGuiCol_HeaderActive] = themed(a, 1.00f);
    colours[ImGuiCol_Separator] = themed(a, 0.32f);
    colours[ImGuiCol_SeparatorHovered] = themed(a, 0.78f);
    colours[ImGuiCol_SeparatorActive] = themed(a, 1.00f);
    colours[ImGuiCol_ResizeGrip] = themed(a, 0.15f);
    colours[ImGuiCol_ResizeGripHovered] = themed(a, 0.78f);
    colours[ImGuiCol_ResizeGripActive] = themed(a, 1.00f);
    colours[ImGuiCol_PlotLines] = themed(t, 0.16f);
    colours[ImGuiCol_PlotLinesHovered] = themed(t, 0.39f);
    colours[ImGuiCol_PlotHistogram] = themed(t, 1.00f);
    colours[ImGuiCol_PlotHistogramHovered] = themed(t, 0.63f);
    colours[ImGuiCol_TextSelectedBg] = themed(a, 1.00f);
    colours[ImGuiCol_ModalWindowDimBg] = themed(t, 0.63f);
    colours[ImGuiCol_DragDropTarget] = themed(a, 1.00f);
    colours[ImGuiCol_NavHighlight] = themed(a, 0.43f);
    colours[ImGuiCol_NavWindowingHighlight] = themed(f, 0.73f);

    const std::string folder = resource_root + "/fonts/";
    record.m_font_regular = add_editor_font(folder + "Roboto-Regular.ttf", 18.0f);
    record.m_font_medium = add_editor_font(folder + "Roboto-Medium.ttf", 22.0f);
    record.m_font_mono = add_editor_font(folder + "Consolas.ttf", 16.0f);
    // The atlas may already hold ImGui's own font, added when the window's glue first built it,
    // so the regular font is made the default by name; the atlas is built again with all four.
    ImGuiIO& io = ImGui::GetIO();
    io.FontDefault = record.m_font_regular;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void build_editor_spaces()
{
    Editor& record = editor();
    // The spaces never change once built; a second start-up builds them afresh.
    record.m_spaces.clear();
    const auto space = [&](const char* name, std::vector<SpaceTab> tabs, bool tree_editor_only = false)
    {
        EditorSpace built;
        built.m_font = record.m_font_medium;
        built.m_name = name;
        built.m_tabs = std::move(tabs);
        built.m_tree_editor_only = tree_editor_only;
        record.m_spaces.push_back(std::move(built));
    };
    space("hierarchy_space", {{"Scene", show_hierarchy_window},
                              {"Archetypes", show_archetypes_window},
                              {"Session", [] { session_bar(engine_state()); }}});
    space("inspector_space", {{"Inspector", show_inspector_window}});
    // The behaviour-tree editor's node palette, node inspector and settings; the frame draws
    // this space only while that editor is open.
    space("blueprint_space",
          {{"Nodes", show_node_palette},
           {"Inspector", show_node_inspector_tab},
           {"Settings", show_editor_settings}},
          true);
}

//-----------------------------------------------------------------------------
// The default level
//-----------------------------------------------------------------------------

namespace
{
Object* add_object(ObjectManager& manager, const char* name, glm::vec3 position, glm::vec3 scale)
{
    Object* object = manager.create_object();
    if (name != nullptr)
        object->m_name = name;
    object->m_position = position;
    object->m_scale = scale;
    object->invalidate_transform();
    return object;
}

// Adds the component registered under type and, when it exists, sets the members that settings
// names: they are read as the "Properties" of the component's JSON form, through the resource
// manager installed for the engine; members settings does not name keep their values.
void add_component(Object* object, const char* type, const char* settings = nullptr)
{
    object->add_component_by_name(type);
    if (settings == nullptr)
        return;
    for (ComponentEntry& entry : object->m_components)
    {
        if (entry.m_type_name != type || !entry.m_component)
            continue;
        Json::Value properties;
        if (!parse_json(settings, properties, std::string("default ") + type))
            continue;
        Json::Value json(Json::objectValue);
        json["Properties"] = properties;
        entry.m_component->from_json(json);
    }
}
} // namespace

void create_default_level(ResourceManager& resources, Scene& scene)
{
    ResourceManager* previous = set_current_resource_manager(&resources);
    ObjectManager& manager = *scene.m_object_manager;
    const glm::vec3 one(1.0f);

    Object* settings = add_object(manager, "level settings", glm::vec3(0.0f), one);
    add_component(settings, "GraphicsSettings");
    add_component(settings, "PhysicsSettings");
    add_component(settings, "GameSettings");
    add_component(
        settings, "IconHierarchy",
        R"({"m_icon": {"Resource Name": "settings.png"}, "m_color": [0.45098039, 0.37254902, 0.38823529, 1.0]})");

    Object* cameras = add_object(manager, "cameras", glm::vec3(0.0f), one);
    add_component(
        cameras, "IconHierarchy",
        R"({"m_icon": {"Resource Name": "cameras.png"}, "m_color": [0.37254902, 0.40392157, 0.45098039, 1.0]})");

    Object* light = add_object(manager, "global illumination", glm::vec3(5.0f, 10.0f, 5.0f), one);
    add_component(light, "Light", R"({"m_type": 0, "m_direction": [-0.3, -1.0, -0.5]})");
    add_component(
        light, "IconHierarchy",
        R"({"m_icon": {"Resource Name": "light.png"}, "m_color": [0.45098039, 0.44313725, 0.37254902, 1.0]})");

    // The two Camera components become the manager's play and editor cameras.
    for (Camera** slot : {&manager.m_camera_play, &manager.m_camera_editor})
    {
        const bool play = slot == &manager.m_camera_play;
        Object* camera =
            add_object(manager, play ? "camera play" : "camera editor", glm::vec3(0.0f, 3.0f, 7.0f), one);
        add_component(camera, "Camera");
        add_component(camera, "CameraMovementFree");
        cameras->attach_child(camera);
        *slot = camera->get_component<Camera>();
    }

    Object* cube = add_object(manager, "cube", glm::vec3(0.0f, 3.0f, 2.0f), one);
    add_component(cube, "Model");
    add_component(cube, "Rigidbody");
    Object* plane = add_object(manager, "plane", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 0.1f, 10.0f));
    add_component(plane, "Model");
    Object* showroom = add_object(manager, "showroom", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(10.0f));
    add_component(showroom, "Model", R"({"m_mesh": {"Resource Name": "showroom.obj"}})");
    Object* sphere = add_object(manager, "sphere", glm::vec3(0.0f), one);
    add_component(sphere, "Model", R"({"m_mesh": {"Resource Name": "sphere.obj"}})");

    // The sky box reads its faces from the texture-dummy table and builds the renderer's cube map
    // from them.
    Object* sky = add_object(manager, nullptr, glm::vec3(0.0f), one);
    add_component(sky, "SkyBoxComp",
                  R"({"m_back": {"Resource Name": "sky_back.png"}, "m_top": {"Resource Name": "sky_top.png"},
                      "m_front": {"Resource Name": "sky_front.png"}, "m_bottom": {"Resource Name": "sky_bot.png"},
                      "m_left": {"Resource Name": "sky_left.png"}, "m_right": {"Resource Name": "sky_right.png"}})");
    if (SkyBoxComp* faces = sky->get_component<SkyBoxComp>())
        faces->reload();
    set_current_resource_manager(previous);
}

namespace
{
// A session that leaves no scene falls back to the default objects (engine/core/source/session.cpp).
const bool default_level_installed = (core_hooks().make_default_level = create_default_level, true);
} // namespace
