// The session the repository ships: resources/sessions/default.session_data with its level and
// the files its default objects name, opened through a config file that names it.
//
// The files are made by this project's own code. To make them again (after the default objects
// change), run from anywhere:
//   zelk_tests --gtest_also_run_disabled_tests
//   --gtest_filter='ShippedSessionTest.DISABLED_WriteTheShippedSession'
// The enabled test opens what is committed the way the program does at start-up.
#include "engine/application/startup.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;

// A 16 x 16 image of one colour with a lighter 2-pixel border.
void write_icon(const std::filesystem::path& file, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x < 2 || y < 2 || x > 13 || y > 13;
            pixels.insert(pixels.end(), {uint8_t(border ? 235 : r), uint8_t(border ? 235 : g),
                                         uint8_t(border ? 235 : b), 255});
        }
    stbi_write_png(file.string().c_str(), 16, 16, 4, pixels.data(), 16 * 4);
}

// A 64 x 64 sky face: a vertical gradient from horizon to zenith.
void write_sky_face(const std::filesystem::path& file, float bottom, float top)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 64; ++y)
    {
        const float t = bottom + (top - bottom) * (1.0f - y / 63.0f);
        for (int x = 0; x < 64; ++x)
            pixels.insert(pixels.end(), {uint8_t(120 + 60 * (1 - t)), uint8_t(160 + 50 * (1 - t)), 235});
    }
    stbi_write_png(file.string().c_str(), 64, 64, 3, pixels.data(), 64 * 3);
}

// A unit-diameter UV sphere, 16 segments by 8 rings.
std::string sphere_obj()
{
    std::ostringstream obj;
    obj << "# sphere: radius 0.5, 16 segments, 8 rings\n";
    const int segments = 16, rings = 8;
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = pi * r / rings, theta = 2 * pi * s / segments;
            const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi),
                        z = std::sin(phi) * std::sin(theta);
            obj << "v " << 0.5f * x << ' ' << 0.5f * y << ' ' << 0.5f * z << "\n";
            obj << "vn " << x << ' ' << y << ' ' << z << "\n";
            obj << "vt " << float(s) / segments << ' ' << 1.0f - float(r) / rings << "\n";
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const int a = r * (segments + 1) + s + 1, b = a + segments + 1;
            obj << "f " << a << '/' << a << '/' << a << ' ' << b << '/' << b << '/' << b << ' ' << a + 1
                << '/' << a + 1 << '/' << a + 1 << "\n";
            obj << "f " << a + 1 << '/' << a + 1 << '/' << a + 1 << ' ' << b << '/' << b << '/' << b << ' '
                << b + 1 << '/' << b + 1 << '/' << b + 1 << "\n";
        }
    return obj.str();
}

// A unit box seen from inside (faces wound inward), the room the default objects stand in.
std::string showroom_obj()
{
    std::ostringstream obj;
    obj << "# showroom: a unit box open to its inside\n";
    for (int i = 0; i < 8; ++i)
        obj << "v " << ((i & 1) ? 0.5f : -0.5f) << ' ' << ((i & 2) ? 0.5f : -0.5f) << ' '
            << ((i & 4) ? 0.5f : -0.5f) << "\n";
    obj << "vn 1 0 0\nvn -1 0 0\nvn 0 1 0\nvn 0 -1 0\nvn 0 0 1\nvn 0 0 -1\n";
    // Each face: four corners and the inward normal.
    const int faces[6][5] = {{1, 3, 7, 5, 2}, {2, 6, 8, 4, 1}, {1, 5, 6, 2, 3},
                             {3, 4, 8, 7, 4}, {1, 2, 4, 3, 5}, {5, 7, 8, 6, 6}};
    for (const auto& f : faces)
        obj << "f " << f[0] << "//" << f[4] << ' ' << f[1] << "//" << f[4] << ' ' << f[2] << "//" << f[4]
            << ' ' << f[3] << "//" << f[4] << "\n";
    return obj.str();
}
} // namespace

TEST(ShippedSessionTest, DISABLED_WriteTheShippedSession)
{
    const std::filesystem::path resources = repository / "resources";
    for (const char* folder : {"levels", "sessions", "textures/icons", "textures/sky", "meshes"})
        std::filesystem::create_directories(resources / folder);
    write_icon(resources / "textures/icons/settings.png", 115, 95, 99);
    write_icon(resources / "textures/icons/cameras.png", 95, 103, 115);
    write_icon(resources / "textures/icons/light.png", 115, 113, 95);
    write_sky_face(resources / "textures/sky/sky_back.png", 0.2f, 1.0f);
    write_sky_face(resources / "textures/sky/sky_front.png", 0.2f, 1.0f);
    write_sky_face(resources / "textures/sky/sky_left.png", 0.2f, 1.0f);
    write_sky_face(resources / "textures/sky/sky_right.png", 0.2f, 1.0f);
    write_sky_face(resources / "textures/sky/sky_top.png", 1.0f, 1.0f);
    write_sky_face(resources / "textures/sky/sky_bot.png", 0.0f, 0.0f);
    std::ofstream(resources / "meshes/sphere.obj") << sphere_obj();
    std::ofstream(resources / "meshes/showroom.obj") << showroom_obj();

    EngineState engine(resources.string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    Scene* scene = make_scene_ready();
    create_default_level(engine.m_resources, *scene);
    ResourceHandler<Level> level = create_level(engine.m_resources, "default.level", *scene);
    engine.m_level_scenes.emplace(level, scene);
    engine.m_current_level = level;
    engine.m_current_scene = scene;
    // The smallest SSAO kernel whose frame at 1280 x 720 keeps at least 99.5% of its pixels within
    // 8/255 of the 64-sample frame (tests/game/content/session_kernel_test.cpp).
    engine.m_graphics.m_ssao_kernel_size = 52;
    ResourceHandler<SessionDataResource> session =
        create_session_data(engine.m_resources, "default.session_data");
    save_session(engine, session);
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
}

// Without a window the session's images and meshes cannot be uploaded, so each reports that no
// OpenGL context is current; nothing else may be reported.
TEST(ShippedSessionTest, TheDefaultSessionOpensWithNothingElseReported)
{
    EngineState engine((repository / "resources").string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    ReportCapture capture;
    Scene* scratch = make_scene_ready();
    engine.m_current_scene = scratch;
    // The repository's "zelk.config" names the game's start session; this config names the
    // default one.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / "zelk_default_session.config";
    write_zelk_config("default.session_data", config.string());
    editor_init(engine, *scratch, config.string());
    std::filesystem::remove(config);
    ASSERT_EQ(engine.m_run_state, run_state_load_session);
    load_session(engine);
    std::vector<std::string> other_reports;
    for (const std::string& text : capture.texts())
        if (text.find("could not be loaded: no OpenGL context is current") == std::string::npos)
            other_reports.push_back(text);
    EXPECT_EQ(other_reports, std::vector<std::string>{});
    EXPECT_EQ(engine.get_current_level_name(), "default.level");
    ASSERT_NE(engine.m_current_scene, nullptr);
    EXPECT_EQ(engine.m_current_scene->m_object_manager->objects().size(), 10u);
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
}
