#include "default_session_writer.h"

#include "content_writer.h"

#include "engine/application/startup.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/resources/file_type.h"
#include "engine/resources/resource_manager.h"

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A 16 x 16 image of one colour with a lighter 2-pixel border.
void write_icon(const std::filesystem::path& file, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x < 2 || y < 2 || x > 13 || y > 13;
            pixels.insert(pixels.end(), {std::uint8_t(border ? 235 : r), std::uint8_t(border ? 235 : g),
                                         std::uint8_t(border ? 235 : b), 255});
        }
    stbi_write_png(file.string().c_str(), 16, 16, 4, pixels.data(), 16 * 4);
}

// A 64 x 64 sky face: a vertical gradient from horizon to zenith.
void write_sky_face(const std::filesystem::path& file, float bottom, float top)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 64; ++y)
    {
        const float t = bottom + (top - bottom) * (1.0f - y / 63.0f);
        for (int x = 0; x < 64; ++x)
            pixels.insert(pixels.end(),
                          {std::uint8_t(120 + 60 * (1 - t)), std::uint8_t(160 + 50 * (1 - t)), 235});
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

// The files the default level and session name: those written above, the engine's default mesh
// (the cube a Model shows when it names none) and the level and session themselves when they are
// there already.
constexpr const char* default_session_files[] = {
    "textures/icons/settings.png", "textures/icons/cameras.png",    "textures/icons/light.png",
    "textures/sky/sky_back.png",   "textures/sky/sky_front.png",    "textures/sky/sky_left.png",
    "textures/sky/sky_right.png",  "textures/sky/sky_top.png",      "textures/sky/sky_bot.png",
    "meshes/sphere.obj",           "meshes/showroom.obj",           "meshes/cube.obj",
    "levels/default.level",        "sessions/default.session_data",
};

// Enters only those files: the level and the session are then the same whatever else the resources
// folder holds (the game's content lists every resource in the session's tables).
void register_default_session_files(ResourceManager& manager, const std::filesystem::path& resources)
{
    for (const char* file : default_session_files)
    {
        const std::filesystem::path path = resources / file;
        if (!std::filesystem::is_regular_file(path))
            continue;
        const std::string name = path.filename().string();
        manager.register_file({file_type_of(name), path.parent_path().string() + '/', name});
    }
}
} // namespace

void write_default_session(const std::filesystem::path& resources)
{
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

    // The level and the session, on the resources above.
    EngineState engine(resources.string());
    register_default_session_files(engine.m_resources, resources);
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    Scene* scene = make_scene_ready();
    create_default_level(engine.m_resources, *scene);
    // Written again in place when they are there already.
    ResourceHandler<Level> level = engine.m_resources.get<Level>(default_level_name);
    if (level)
        save_level(*level, *scene);
    else
        level = create_level(engine.m_resources, default_level_name, *scene);
    engine.m_level_scenes.emplace(level, scene);
    engine.m_current_level = level;
    engine.m_current_scene = scene;
    engine.m_graphics.m_ssao_kernel_size = session_ssao_kernel_size(default_session_name);
    ResourceHandler<SessionDataResource> session =
        engine.m_resources.get<SessionDataResource>(default_session_name);
    if (!session)
        session = create_session_data(engine.m_resources, default_session_name);
    save_session(engine, session);
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
}
