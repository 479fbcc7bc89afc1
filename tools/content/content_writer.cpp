#include "content_writer.h"
#include "character_models.h"
#include "coin_writer.h"
#include "combat_writer.h"
#include "content_sounds.h"
#include "default_session_writer.h"
#include "generated_levels_writer.h"
#include "level_objects_writer.h"
#include "particle_presets.h"

#include "engine/application/startup.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/light.h"
#include "engine/components/model.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/components/terrain_editor.h"
#include "engine/components/transform_animator.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/graphics/particle_preset.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/nodes/physics_nodes.h"
#include "engine/nodes/variable_nodes.h"
#include "engine/physics/collision_table.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/material.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/file_writer.h"
#include "game/components/arrow.h"
#include "game/components/boss_life_bar.h"
#include "game/components/camera_logic.h"
#include "game/components/credits.h"
#include "game/components/drop.h"
#include "game/components/enemy_life.h"
#include "game/components/event_block.h"
#include "game/components/generate_dialogue.h"
#include "game/components/hub_manager.h"
#include "game/components/hud_editor.h"
#include "game/components/level_change.h"
#include "game/components/menu_editor.h"
#include "game/components/minion_behavior.h"
#include "game/components/open_pause.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/send_to_the_hub.h"
#include "game/components/session_changer.h"
#include "game/components/timed_objects.h"
#include "game/components/translation_event.h"
#include "game/components/vendor.h"
#include "game/core/game.h"
#include "game/nodes/input_nodes.h"
#include "game/nodes/menu_nodes.h"
#include "game/systems/buttons.h"

#include <json/value.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// ---- Images ---------------------------------------------------------------------------------

using Pixel = std::function<std::uint32_t(float x, float y)>; // 0xAABBGGRR at (x, y) in [0, 1)

void write_image(const std::filesystem::path& file, int width, int height, const Pixel& pixel)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(pixel((x + 0.5f) / width, (y + 0.5f) / height));
    stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4);
}

std::uint32_t rgba(int r, int g, int b, int a = 255)
{
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

// A filled disc of that colour on a clear ground.
Pixel disc(int r, int g, int b)
{
    return [=](float x, float y)
    {
        const float d = std::hypot(x - 0.5f, y - 0.5f);
        return d < 0.45f ? rgba(r, g, b) : rgba(0, 0, 0, 0);
    };
}

void write_images(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    // A light panel with a darker frame, tinted by each button's colour.
    write_image(folder / "button_template.png", 128, 48,
                [](float x, float y)
                {
                    const bool frame = x < 0.04f || x > 0.96f || y < 0.1f || y > 0.9f;
                    return frame ? rgba(90, 90, 110) : rgba(235, 235, 240);
                });
    // A red band across a clear image, drawn over what the vendor sold.
    write_image(folder / "sold.png", 64, 64,
                [](float x, float y)
                { return std::abs(x - y) < 0.12f ? rgba(200, 30, 30) : rgba(0, 0, 0, 0); });
    // A padlock: a grey shackle over a golden body.
    write_image(folder / "Candado.png", 64, 64,
                [](float x, float y)
                {
                    if (y > 0.45f && y < 0.9f && x > 0.2f && x < 0.8f)
                        return rgba(210, 170, 40);
                    const float d = std::hypot(x - 0.5f, y - 0.45f);
                    return y <= 0.45f && d > 0.17f && d < 0.27f ? rgba(150, 150, 160) : rgba(0, 0, 0, 0);
                });
    // A heart: two discs over a triangle.
    write_image(folder / "heart.png", 64, 64,
                [](float x, float y)
                {
                    const bool lobes =
                        std::hypot(x - 0.3f, y - 0.35f) < 0.22f || std::hypot(x - 0.7f, y - 0.35f) < 0.22f;
                    const bool point =
                        y >= 0.35f && y < 0.92f && std::abs(x - 0.5f) < 0.42f * (0.92f - y) / 0.57f;
                    return lobes || point ? rgba(220, 40, 60) : rgba(0, 0, 0, 0);
                });
    // The dialogue box: a dark panel with a light rim, under the vendor's offer and the hub's
    // welcome.
    write_image(folder / "dialog_box_A.png", 256, 96,
                [](float x, float y)
                {
                    const bool rim = x < 0.02f || x > 0.98f || y < 0.06f || y > 0.94f;
                    return rim ? rgba(230, 210, 160) : rgba(40, 30, 45, 235);
                });
    const Pixel potion = disc(200, 60, 200);
    const Pixel token = disc(240, 200, 40);
    // An arrow pointing up and to the right.
    const Pixel arrow = [](float x, float y)
    {
        const bool shaft = std::abs(x - (1.0f - y)) < 0.06f && x > 0.15f && x < 0.8f;
        const bool head = x > 0.6f && y < 0.4f && (x - 0.6f) + (0.4f - y) > 0.2f;
        return shaft || head ? rgba(230, 230, 230) : rgba(0, 0, 0, 0);
    };
    write_image(folder / "potion.png", 64, 64, potion);
    write_image(folder / "token.png", 64, 64, token);
    write_image(folder / "arrow.png", 64, 64, arrow);
    // The HUD's plates: the icon over the left end of a dark plate with rounded ends that the
    // icon's count is written on (the icon's square is the plate's left 64 of 176 pixels).
    for (const auto& [name, icon] : {std::pair{"hud_potion.png", potion}, std::pair{"hud_token.png", token},
                                     std::pair{"hud_arrow.png", arrow}})
        write_image(folder / name, 176, 64,
                    [icon = icon](float x, float y)
                    {
                        const float square = 64.0f / 176.0f;
                        if (x < square)
                            if (const std::uint32_t pixel = icon(x / square, y); pixel >> 24 != 0)
                                return pixel;
                        // The corners are rounded with a radius of a quarter of the height.
                        const glm::vec2 at(x * 176.0f, y * 64.0f);
                        const glm::vec2 inner = glm::clamp(at, glm::vec2(16.0f), glm::vec2(160.0f, 48.0f));
                        return glm::length(at - inner) < 16.0f ? rgba(14, 18, 30, 225) : rgba(0, 0, 0, 0);
                    });
}

// ---- Icons and effect images ----------------------------------------------------------------

// A drawing of line strokes, rings, discs and boxes in one colour on a clear ground, in [0, 1)
// coordinates (y down).
struct Shape
{
    enum Kind
    {
        stroke, // from (a, b) to (c, d), r thick
        ring,   // centre (a, b), radius c, r thick
        disc,   // centre (a, b), radius c
        box     // corners (a, b) and (c, d)
    } kind;
    float a, b, c, d, r;
};

bool covers(const Shape& shape, float x, float y)
{
    switch (shape.kind)
    {
    case Shape::stroke:
    {
        const float dx = shape.c - shape.a;
        const float dy = shape.d - shape.b;
        const float t =
            std::clamp(((x - shape.a) * dx + (y - shape.b) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - shape.a - t * dx, y - shape.b - t * dy) < shape.r * 0.5f;
    }
    case Shape::ring:
        return std::abs(std::hypot(x - shape.a, y - shape.b) - shape.c) < shape.r * 0.5f;
    case Shape::disc:
        return std::hypot(x - shape.a, y - shape.b) < shape.c;
    case Shape::box:
        return x >= shape.a && x <= shape.c && y >= shape.b && y <= shape.d;
    }
    return false;
}

Pixel drawing(std::vector<Shape> shapes, std::uint32_t colour = rgba(235, 235, 235))
{
    return [shapes = std::move(shapes), colour](float x, float y)
    {
        for (const Shape& shape : shapes)
            if (covers(shape, x, y))
                return colour;
        return rgba(0, 0, 0, 0);
    };
}

Shape line(float x0, float y0, float x1, float y1, float width = 0.1f)
{
    return {Shape::stroke, x0, y0, x1, y1, width};
}

// The editor's icons: the hierarchy's folder buttons, the inspector's archetype buttons and its
// expand handle, the tree editor's node icons and its open and cancel buttons.
void write_icons(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto icon =
        [&](const char* name, std::vector<Shape> shapes, std::uint32_t colour = rgba(235, 235, 235))
    { write_image(folder / name, 32, 32, drawing(std::move(shapes), colour)); };
    const Shape folder_back{Shape::box, 0.1f, 0.3f, 0.9f, 0.85f, 0.0f};
    const Shape folder_tab{Shape::box, 0.1f, 0.2f, 0.45f, 0.32f, 0.0f};
    icon("folder.png", {folder_back, folder_tab}, rgba(230, 190, 90));
    icon("add_folder.png",
         {folder_tab, line(0.5f, 0.42f, 0.5f, 0.76f, 0.12f), line(0.33f, 0.59f, 0.67f, 0.59f, 0.12f),
          line(0.1f, 0.3f, 0.9f, 0.3f), line(0.1f, 0.85f, 0.9f, 0.85f), line(0.1f, 0.3f, 0.1f, 0.85f),
          line(0.9f, 0.3f, 0.9f, 0.85f)},
         rgba(230, 190, 90));
    // The hierarchy's "add object": a plus, which the button turns a quarter as it is pressed.
    icon("cross.png", {line(0.5f, 0.18f, 0.5f, 0.82f, 0.16f), line(0.18f, 0.5f, 0.82f, 0.5f, 0.16f)},
         rgba(120, 220, 140));
    icon("cancel.png",
         {{Shape::ring, 0.5f, 0.5f, 0.36f, 0.0f, 0.1f},
          line(0.32f, 0.32f, 0.68f, 0.68f, 0.12f),
          line(0.68f, 0.32f, 0.32f, 0.68f, 0.12f)},
         rgba(230, 80, 70));
    icon("wrench.png",
         {{Shape::ring, 0.32f, 0.32f, 0.17f, 0.0f, 0.12f}, line(0.42f, 0.42f, 0.82f, 0.82f, 0.16f)});
    // Two chain links; struck through for the one that undoes the link.
    const std::vector<Shape> chain = {{Shape::ring, 0.36f, 0.64f, 0.2f, 0.0f, 0.09f},
                                      {Shape::ring, 0.64f, 0.36f, 0.2f, 0.0f, 0.09f}};
    icon("link_archetype.png", chain, rgba(120, 190, 250));
    std::vector<Shape> unlink = chain;
    unlink.push_back(line(0.12f, 0.12f, 0.88f, 0.88f, 0.1f));
    icon("link_archetype_remove.png", unlink, rgba(250, 150, 90));
    // An arrow leaving a box, and two arrows in a circle.
    icon("send_archetype.png",
         {line(0.15f, 0.5f, 0.6f, 0.5f, 0.12f), line(0.15f, 0.15f, 0.15f, 0.85f),
          line(0.15f, 0.15f, 0.5f, 0.15f), line(0.15f, 0.85f, 0.5f, 0.85f),
          line(0.6f, 0.3f, 0.85f, 0.5f, 0.12f), line(0.6f, 0.7f, 0.85f, 0.5f, 0.12f)},
         rgba(120, 220, 140));
    const std::vector<Shape> circling = {{Shape::ring, 0.5f, 0.5f, 0.3f, 0.0f, 0.1f},
                                         line(0.8f, 0.5f, 0.68f, 0.36f, 0.1f),
                                         line(0.8f, 0.5f, 0.92f, 0.36f, 0.1f),
                                         line(0.2f, 0.5f, 0.08f, 0.64f, 0.1f),
                                         line(0.2f, 0.5f, 0.32f, 0.64f, 0.1f)};
    icon("update_archetype.png", circling, rgba(120, 220, 140));
    icon("change.png", circling);
    icon("enlarge_size.png",
         {line(0.2f, 0.8f, 0.8f, 0.2f), line(0.55f, 0.2f, 0.8f, 0.2f), line(0.8f, 0.2f, 0.8f, 0.45f),
          line(0.2f, 0.55f, 0.2f, 0.8f), line(0.2f, 0.8f, 0.45f, 0.8f)});
    icon("node.png", {{Shape::box, 0.2f, 0.3f, 0.8f, 0.7f, 0.0f}});
    icon("entry.png", {line(0.3f, 0.2f, 0.75f, 0.5f, 0.14f), line(0.75f, 0.5f, 0.3f, 0.8f, 0.14f),
                       line(0.3f, 0.2f, 0.3f, 0.8f, 0.14f)});
    icon("wait.png", {{Shape::ring, 0.5f, 0.5f, 0.34f, 0.0f, 0.09f},
                      line(0.5f, 0.5f, 0.5f, 0.26f, 0.09f),
                      line(0.5f, 0.5f, 0.68f, 0.6f, 0.09f)});
    icon("sequence.png",
         {line(0.1f, 0.5f, 0.45f, 0.5f), line(0.3f, 0.35f, 0.45f, 0.5f), line(0.3f, 0.65f, 0.45f, 0.5f),
          line(0.55f, 0.5f, 0.9f, 0.5f), line(0.75f, 0.35f, 0.9f, 0.5f), line(0.75f, 0.65f, 0.9f, 0.5f)});
    icon("selector.png", {{Shape::ring, 0.5f, 0.35f, 0.18f, 0.0f, 0.1f},
                          line(0.5f, 0.53f, 0.5f, 0.68f),
                          {Shape::disc, 0.5f, 0.82f, 0.06f, 0.0f, 0.0f}});
    icon("parallel.png", {line(0.35f, 0.15f, 0.35f, 0.85f, 0.14f), line(0.65f, 0.15f, 0.65f, 0.85f, 0.14f)});
    icon("smaller_than.png", {line(0.75f, 0.2f, 0.25f, 0.5f, 0.12f), line(0.25f, 0.5f, 0.75f, 0.8f, 0.12f)});
    icon("bigger_than.png", {line(0.25f, 0.2f, 0.75f, 0.5f, 0.12f), line(0.75f, 0.5f, 0.25f, 0.8f, 0.12f)});
}

// The images of the effects and the boss's life bar: a soft round particle, the bushes' leaf and
// the bar's frame and filling.
void write_effect_images(const std::filesystem::path& folder)
{
    write_image(folder / "particle.png", 32, 32,
                [](float x, float y)
                {
                    const float d = std::hypot(x - 0.5f, y - 0.5f) / 0.5f;
                    const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                    return rgba(255, 255, 255, static_cast<int>(255.0f * a * a));
                });
    write_image(folder / "leaf_1.png", 32, 32,
                [](float x, float y)
                {
                    // A leaf between two arcs from corner to corner, with a darker midrib.
                    const float u = (x + y) * 0.5f;
                    const float v = (x - y) * 0.5f;
                    const float half_width = 0.22f * std::sin(3.14159265f * std::clamp(u, 0.0f, 1.0f));
                    if (std::abs(v) > half_width || u < 0.05f || u > 0.95f)
                        return rgba(0, 0, 0, 0);
                    return std::abs(v) < 0.02f ? rgba(40, 100, 30) : rgba(70, 160, 50);
                });
    // The life bar's frame is drawn over its filling: only the rim is opaque, so the red shows.
    write_image(folder / "boss_bar_frame.png", 128, 16,
                [](float x, float y)
                {
                    const bool rim = x < 0.02f || x > 0.98f || y < 0.15f || y > 0.85f;
                    return rim ? rgba(230, 210, 160) : rgba(0, 0, 0, 0);
                });
    // The player's tunic: the first material's colour is what hurt blinks change, so its blue is
    // in the image.
    write_image(folder / "player_body.png", 8, 8, [](float, float) { return rgba(51, 140, 242); });
    write_image(folder / "boss_bar_life.png", 16, 16,
                [](float, float y) { return rgba(200, static_cast<int>(40 + 40 * y), 40); });
}

} // namespace

// ---- Objects --------------------------------------------------------------------------------

Object* add_object(ObjectManager& manager, const char* name, glm::vec3 position, glm::vec3 scale)
{
    Object* object = manager.create_object();
    object->m_name = name;
    object->m_position = position;
    object->m_scale = scale;
    object->invalidate_transform();
    return object;
}

// A Model of mesh in one colour.
Model* add_model(ResourceManager& resources, Object* object, const char* mesh, glm::vec4 colour)
{
    Model* model = object->add_component<Model>();
    model->m_mesh = resources.get<Mesh>(mesh);
    Material material;
    material.m_diffuse = resources.get<Texture>("white.png");
    material.m_diffuse_color = colour;
    model->m_materials.assign(1, material);
    return model;
}

// A Model of mesh with one coloured material per part, in the mesh's part order.
Model* add_model(ResourceManager& resources, Object* object, const char* mesh,
                 std::initializer_list<glm::vec4> colours)
{
    Model* model = object->add_component<Model>();
    model->m_mesh = resources.get<Mesh>(mesh);
    model->m_materials.clear();
    for (const glm::vec4& colour : colours)
    {
        Material material;
        material.m_diffuse = resources.get<Texture>("white.png");
        material.m_diffuse_color = colour;
        model->m_materials.push_back(material);
    }
    // The animated models keep their animation list in the file: it is what their components
    // select and play.
    model->sync_animations();
    return model;
}

void keep_pick_ups_apart(CollisionTable& cells)
{
    const int drop = static_cast<int>(CollisionGroup::drop);
    for (const CollisionGroup group : {CollisionGroup::drop, CollisionGroup::enemy})
    {
        const int other = static_cast<int>(group);
        cells.m_table[drop][other] = static_cast<int>(CollisionResponse::skip_detection);
        cells.m_table[other][drop] = static_cast<int>(CollisionResponse::skip_detection);
    }
}

ResourceHandler<ColTable> save_collision_table(ResourceManager& resources, const char* name,
                                               const CollisionTable& cells)
{
    ResourceHandler<ColTable> table = resources.get<ColTable>(name);
    if (!table)
        table = create_collision_table(resources, name);
    if (table)
        table->save_table(cells);
    return table;
}

// A body: dynamic with gravity, or static.
Rigidbody* add_body(Object* object, bool dynamic, bool gravity)
{
    Rigidbody* body = object->get_component<Rigidbody>();
    if (body == nullptr)
        body = object->add_component<Rigidbody>();
    body->m_dynamic = dynamic;
    body->m_gravity = gravity;
    return body;
}

// A collider with one shape of type and size (full lengths, in the owner's scale), in group.
Collider* add_shape(Object* object, int type, glm::vec3 size, CollisionGroup group, bool ghost,
                    glm::vec3 offset)
{
    Collider* collider = object->get_component<Collider>();
    if (collider == nullptr)
        collider = object->add_component<Collider>();
    collider->m_colliders.resize(1);
    Collider_Mesh& shape = collider->m_colliders.front();
    shape.m_type = type;
    shape.m_offset = offset;
    shape.m_scale = size;
    shape.m_ghost = ghost;
    shape.m_group = static_cast<int>(CollisionGroup::_derived_from_parent);
    shape.m_owner = collider;
    collider->m_collision_group = group;
    collider->m_bounds_state = Collider::bounds_reshaped;
    return collider;
}

void add_hurt_shell(Collider& collider, float scale)
{
    Collider_Mesh shell = collider.m_colliders.front();
    shell.m_name = "hurt shell";
    shell.m_scale = glm::vec3(scale);
    shell.m_ghost = true;
    shell.m_group = static_cast<int>(CollisionGroup::hazard_low);
    collider.m_colliders.push_back(shell);
}

// Saves object, with its sounds, as the archetype name, then takes it out of the scene.
void link_to_archetype(Object& object, const std::string& file_name)
{
    const std::string extension = ".arch";
    object.m_archetype_name =
        file_name.ends_with(extension) ? file_name.substr(0, file_name.size() - extension.size()) : file_name;
    object.m_archetype_linked = true;
}

void save_archetype(ResourceManager& resources, const std::string& name, Object* object)
{
    give_sounds(resources, *object);
    link_to_archetype(*object, name);
    create_archetype(resources, name, object);
    object->destroy();
    object->m_scene->m_object_manager->destroy_pending();
}

namespace
{
// ---- Archetypes -----------------------------------------------------------------------------

// The archetypes a play level places or its player uses.
struct Archetypes
{
    ResourceHandler<Archetype> sword;
    ResourceHandler<Archetype> arrow;
    ResourceHandler<Archetype> minion;
    ResourceHandler<Archetype> token;
};

// A pick-up of kind that falls where it is thrown and is drawn to a player nearby, after a wait
// of that many seconds, and plays the sound when taken: a small model of what it gives.
Object* add_pick_up(ResourceManager& resources, ObjectManager& manager, const char* name, DropType kind,
                    const char* model, glm::vec3 position = glm::vec3(0.0f, 0.5f, 0.0f), float wait = 0.5f)
{
    Object* object = add_object(manager, name, position, glm::vec3(0.45f));
    add_character_model(resources, object, model);
    add_body(object, true, true);
    add_shape(object, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::drop);
    Drop* drop = object->add_component<Drop>();
    drop->m_dropType = kind;
    drop->m_magnetism_active = true;
    drop->m_max_time = wait;
    drop->m_dist_drop = 3.0f;
    drop->m_vel_drop = 2.0f;
    drop->m_acc_drop = 12.0f;
    drop->m_peak_drop = 30.0f;
    return object;
}

// What a killed enemy throws out: coins worth 3 and, the fewer arrows the player holds, the
// likelier, a bundle of arrows; its sound.
void set_enemy_drops(ResourceManager& resources, EnemyLife& life)
{
    DropGenerator& drops = life.m_drops;
    drops.m_coin_archs = coin_archetypes(resources);
    drops.m_spawn_value = 3;
    drops.m_ammo_drop = resources.get<Archetype>("arrows.arch");
    drops.m_ammo_max = 1;
    drops.m_ammo_chance = 100.0f;
    life.m_sound = resources.get<Sound>("s_enemy_death.wav");
}

// The tuning of an enemy that walks like the minion.
struct EnemyTuning
{
    int hit_points;
    float patrol_speed, chase_speed, dash_speed, charge_time, range;
};

// An enemy like the minion with its own model (of its name), size and tuning, and the seed the
// boss throws that grows into it where it lands, its band in colour.
void write_enemy_and_seed(ResourceManager& resources, ObjectManager& manager, const char* name,
                          glm::vec4 colour, float size, const EnemyTuning& tuning)
{
    const std::string archetype = std::string(name) + ".arch";
    if (std::string(name) != "minion")
    {
        Object* enemy = add_object(manager, name, glm::vec3(0.0f, 0.5f * size, 0.0f), glm::vec3(size));
        add_character_model(resources, enemy, name);
        add_body(enemy, true, true);
        Collider* body_shape =
            add_shape(enemy, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::enemy);
        add_hurt_shell(*body_shape, 1.6f);
        EnemyLife* life = enemy->add_component<EnemyLife>();
        life->m_hps = tuning.hit_points;
        set_enemy_drops(resources, *life);
        MinionBehavior* behaviour = enemy->add_component<MinionBehavior>();
        behaviour->m_patrol_area = 3.0f;
        behaviour->m_range = tuning.range;
        behaviour->m_min_range = 3.0f;
        behaviour->m_atk_range = 2.5f;
        behaviour->m_charge_time = tuning.charge_time;
        behaviour->m_dash_speed = tuning.dash_speed;
        behaviour->m_patrol_speed = tuning.patrol_speed;
        behaviour->m_chase_speed = tuning.chase_speed;
        behaviour->m_accelleration = 20.0f;
        behaviour->m_max_turn = 4.0f;
        behaviour->m_cooldown = 1.0f;
        save_archetype(resources, archetype.c_str(), enemy);
    }
    const std::string seed_name = std::string(name) + " seed";
    Object* seed = add_object(manager, seed_name.c_str(), glm::vec3(0.0f), glm::vec3(0.4f));
    // The seed's band shows what grows out of it.
    add_character_model(resources, seed, "seed", 1, colour);
    add_body(seed, true, true);
    add_shape(seed, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::drop);
    seed->add_component<EnemySeed>()->m_enemy = resources.get<Archetype>(archetype);
    save_archetype(resources, (seed_name + ".arch").c_str(), seed);
}

// The boss's seeds and what they grow into, after the minion: a fast kamika, a slow, tough icy
// one, a cactus that stays near its place and a ranged one that senses from afar.
void write_seed_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    write_enemy_and_seed(resources, manager, "minion", glm::vec4(0.85f, 0.2f, 0.2f, 1.0f), 1.0f, {});
    write_enemy_and_seed(resources, manager, "kamika", glm::vec4(0.95f, 0.55f, 0.1f, 1.0f), 0.8f,
                         {1, 2.5f, 5.5f, 16.0f, 0.4f, 9.0f});
    write_enemy_and_seed(resources, manager, "icy", glm::vec4(0.55f, 0.8f, 1.0f, 1.0f), 1.2f,
                         {4, 1.0f, 2.5f, 9.0f, 0.9f, 7.0f});
    write_enemy_and_seed(resources, manager, "cactus", glm::vec4(0.3f, 0.65f, 0.25f, 1.0f), 1.1f,
                         {3, 0.5f, 1.5f, 8.0f, 0.8f, 5.0f});
    write_enemy_and_seed(resources, manager, "ranged", glm::vec4(0.65f, 0.35f, 0.8f, 1.0f), 0.9f,
                         {2, 1.5f, 3.0f, 12.0f, 0.7f, 11.0f});
    // The unlocks a level hands out: the bow and the vine.
    save_archetype(resources, "bow pick-up.arch",
                   add_pick_up(resources, manager, "bow pick-up", DropType::thorn, "bow"));
    save_archetype(resources, "vine pick-up.arch",
                   add_pick_up(resources, manager, "vine pick-up", DropType::vine, "vine"));
}

void write_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    const glm::vec3 one(1.0f);

    // The sword's hit box: a ghost sphere in front of the player for the length of an attack.
    Object* sword = add_object(manager, "sword attack", glm::vec3(0.0f));
    add_body(sword, false, false);
    add_shape(sword, Collider_Mesh::sphere, glm::vec3(1.6f), CollisionGroup::sword_attack, true);
    save_archetype(resources, "sword attack.arch", sword);

    // The bow's arrow: a thin box that flies on its own and hurts the first enemy it touches.
    Object* arrow = add_object(manager, "arrow", glm::vec3(0.0f), glm::vec3(0.15f, 0.15f, 0.7f));
    add_model(resources, arrow, "cube.obj", glm::vec4(0.85f, 0.75f, 0.5f, 1.0f));
    add_body(arrow, true, false);
    add_shape(arrow, Collider_Mesh::aabb, one, CollisionGroup::arrow_attack, true);
    Arrow* flight = arrow->add_component<Arrow>();
    flight->m_max_speed = 18.0f;
    flight->m_start_speed = 12.0f;
    flight->m_acceleration = 40.0f;
    flight->m_time_alive = 1.5f;
    save_archetype(resources, "arrow.arch", arrow);

    // A bundle of three arrows, thrown by killed enemies.
    Object* arrows = add_pick_up(resources, manager, "arrows", DropType::playerAmmo, "arrows");
    arrows->get_component<Drop>()->m_dropped_ammo = 3;
    save_archetype(resources, "arrows.arch", arrows);

    // A minion: a red imp that wakes, patrols, chases the player and charges it.
    Object* minion = add_object(manager, "minion", glm::vec3(0.0f, 0.5f, 0.0f));
    add_character_model(resources, minion, "minion");
    add_body(minion, true, true);
    Collider* body_shape = add_shape(minion, Collider_Mesh::sphere, one, CollisionGroup::enemy);
    // A ghost shell a little larger than the body hurts the player it touches.
    add_hurt_shell(*body_shape, 1.6f);
    minion->add_component<EnemyLife>()->m_hps = 3;
    MinionBehavior* behaviour = minion->add_component<MinionBehavior>();
    behaviour->m_patrol_area = 3.0f;
    behaviour->m_range = 7.0f;
    behaviour->m_min_range = 3.0f;
    behaviour->m_atk_range = 2.5f;
    behaviour->m_charge_time = 0.6f;
    behaviour->m_dash_speed = 12.0f;
    behaviour->m_patrol_speed = 1.5f;
    behaviour->m_chase_speed = 3.5f;
    behaviour->m_accelleration = 20.0f;
    behaviour->m_max_turn = 4.0f;
    behaviour->m_cooldown = 1.0f;
    set_enemy_drops(resources, *minion->get_component<EnemyLife>());
    save_archetype(resources, "minion.arch", minion);

    // The vendor's potion: a violet flask thrown through its body that falls to the ground, is
    // drawn to a player nearby and adds a potion to the player's stock when touched.
    Object* potion =
        add_pick_up(resources, manager, "potion", DropType::potion, "potion", glm::vec3(0.0f), 1.0f);
    save_archetype(resources, "potion.arch", potion);

    // The splash where the player falls into water: a burst of blue drops (the emitter itself
    // emits nothing on its own) that fall back, gone with the object after two seconds.
    Object* splash = add_object(manager, "splash particles", glm::vec3(0.0f));
    ParticleEmitter* emitter = splash->add_component<ParticleEmitter>();
    emitter->m_static = true;
    emitter->m_smooth_death = true;
    apply_particle_preset(content_particles(ContentParticles::water_splash), emitter->m_emitter, &resources);
    splash->add_component<TimedDestoyer>()->m_time = 2.0f;
    save_archetype(resources, "splash particles.arch", splash);
}

// ---- Menus ----------------------------------------------------------------------------------

// One button of a menu: its class's button, its caption and its place in the column.
template <class T>
T* add_button(ResourceManager& resources, Menu& menu, const char* caption, std::size_t row)
{
    T* button = engine_new<T>();
    button->m_owner = &menu;
    button->m_text = caption;
    button->m_position = glm::vec2(0.0f, 0.3f - 0.2f * static_cast<float>(row));
    button->m_scale = glm::vec2(0.22f, 0.075f);
    button->m_texture = resources.get<Texture>("button_template.png");
    button->m_font = resources.get<Font>("Roboto-Medium.ttf");
    button->m_font_size = glm::vec2(1.2f, 1.2f);
    // A near-black caption: an idle button is drawn at alpha 0.6 over its panel and whatever the
    // panel shows through, and its caption stays readable on that mix.
    button->m_color_texture = Color{0.85f, 0.9f, 1.0f, 1.0f};
    button->m_color_font = Color{0.02f, 0.02f, 0.06f, 1.0f};
    menu.m_buttons.push_back(button);
    return button;
}

// An object named name holding a menu titled name, open (draw) or closed, on a dark panel.
struct MenuObject
{
    Object* object;
    Menu& menu;
};

MenuObject add_menu(ResourceManager& resources, ObjectManager& manager, const char* name, bool draw,
                    bool pauses)
{
    Object* object = add_object(manager, name, glm::vec3(0.0f));
    Menu& menu = object->add_component<MenuEditor>()->m_menu;
    menu.m_text = name;
    menu.m_draw = draw;
    menu.m_pauses_game = pauses;
    menu.m_position = glm::vec2(0.0f, 0.0f);
    menu.m_scale = glm::vec2(0.3f, 0.55f);
    menu.m_texture = resources.get<Texture>("white.png");
    menu.m_color_texture = Color{0.05f, 0.07f, 0.12f, 0.88f};
    menu.m_hovered_sound = resources.get<Sound>("s_menu_click13.wav");
    menu.m_clicked_sound = resources.get<Sound>("s_menu_click24.wav");
    return {object, menu};
}

// Fits the panel to the buttons it shows: the column is moved to the panel's centre (every
// button with it, the hidden ones included, since their places are relative to the menu) and the
// panel reaches a margin above and below it.
void fit_panel(Menu& menu)
{
    float top = -1.0f;
    float bottom = 1.0f;
    for (const Button* button : menu.m_buttons)
        if (button->m_draw)
        {
            top = std::max(top, button->m_position.y + button->m_scale.y);
            bottom = std::min(bottom, button->m_position.y - button->m_scale.y);
        }
    if (top < bottom)
        return;
    const float shift = -(top + bottom) * 0.5f;
    for (Button* button : menu.m_buttons)
        button->m_position.y += shift;
    menu.m_scale.y = (top - bottom) * 0.5f + 0.1f;
}

// The options menu that returns to back: the window mode, the window size, the volume menu and the
// way back.
Object* add_options_menu(ResourceManager& resources, ObjectManager& manager, const char* back, bool pauses)
{
    const MenuObject options = add_menu(resources, manager, "optionsmenu", false, pauses);
    add_button<ButtonLogic::Fullscreen>(resources, options.menu, "Set fullscreen", 0);
    add_button<ButtonLogic::ScreenRatio>(resources, options.menu, "Window size", 1);
    add_button<ButtonLogic::Volume>(resources, options.menu, "Volume", 2);
    add_button<ButtonLogic::Return>(resources, options.menu, "Back", 3)->m_menu_to_return = back;
    fit_panel(options.menu);
    return options.object;
}

// The volume menu: master, effects and music, and the way back to the options.
Object* add_volume_menu(ResourceManager& resources, ObjectManager& manager, bool pauses)
{
    const MenuObject volume = add_menu(resources, manager, "volumemenu", false, pauses);
    const char* channels[3] = {"Master", "Effects", "Music"};
    for (int channel = 0; channel < 3; ++channel)
    {
        // The slider's box is drawn almost black (its own colour), so its caption is white.
        auto* slider = add_button<ButtonLogic::VolumeSlider>(resources, volume.menu, channels[channel],
                                                             static_cast<std::size_t>(channel));
        slider->m_volume_channel = channel;
        slider->m_color_font = Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
    add_button<ButtonLogic::Return>(resources, volume.menu, "Back", 3)->m_menu_to_return = "optionsmenu";
    fit_panel(volume.menu);
    return volume.object;
}

// A button shown only when another button calls for it: hidden, never selected, at position.
template <class T>
T* add_hidden(ResourceManager& resources, Menu& menu, const char* caption, glm::vec2 position)
{
    T* button = add_button<T>(resources, menu, caption, 0);
    button->m_draw = false;
    button->m_interactuable = false;
    button->m_position = position;
    return button;
}

// The vendor's upgrade shop, opened in play and closed by its Resume button: the token count, one
// Upgrade per ability with its price, the sold mark and the description shown while it is hovered,
// and the shared confirmation (a prompt with a yes and a no, beside the panel) that the Upgrade
// buttons open.
Object* add_upgrade_menu(ResourceManager& resources, ObjectManager& manager)
{
    const MenuObject shop = add_menu(resources, manager, "upgrademenu", false, true);
    Menu& menu = shop.menu;
    // Every button but the answers and the marks is disabled while the confirmation is open.
    add_button<ButtonLogic::Resume>(resources, menu, "Resume", 0)->m_change_inter = true;
    struct Offer
    {
        const char* name;
        std::uint32_t cost;
        const char* description;
    };
    const Offer offers[3] = {{"Dash", 10, "Dash further and faster"},
                             {"Sword", 15, "A stronger sword"},
                             {"Thorn", 20, "Arrows that pierce"}};
    std::vector<ButtonLogic::Upgrade*> upgrades;
    for (std::size_t row = 0; row < 3; ++row)
    {
        ButtonLogic::Upgrade* upgrade =
            add_button<ButtonLogic::Upgrade>(resources, menu, offers[row].name, row + 1);
        upgrade->m_upgrade_name = offers[row].name;
        upgrade->m_cost = offers[row].cost;
        upgrade->m_change_inter = true;
        upgrades.push_back(upgrade);
    }
    ButtonLogic::ShowTokens* tokens = add_button<ButtonLogic::ShowTokens>(resources, menu, "0", 0);
    tokens->m_interactuable = false;
    tokens->m_position = glm::vec2(0.0f, 0.47f);
    for (std::size_t row = 0; row < 3; ++row)
    {
        const glm::vec2 beside = upgrades[row]->m_position + glm::vec2(0.27f, 0.0f);
        auto* mark = add_hidden<ButtonLogic::UpgradeConfirmed>(resources, menu, "", beside);
        mark->m_upgrade_name = offers[row].name;
        mark->m_scale = glm::vec2(0.05f, 0.075f);
        mark->m_texture = resources.get<Texture>("sold.png");
        upgrades[row]->m_pop_up =
            add_hidden<ButtonLogic::Dummy>(resources, menu, offers[row].description, glm::vec2(0.0f, -0.62f));
    }
    ButtonLogic::Dummy* sure =
        add_hidden<ButtonLogic::Dummy>(resources, menu, "Are you sure?", glm::vec2(0.62f, 0.1f));
    ButtonLogic::Dummy* yes = add_hidden<ButtonLogic::Dummy>(resources, menu, "Yes", glm::vec2(0.5f, -0.1f));
    ButtonLogic::Dummy* no = add_hidden<ButtonLogic::Dummy>(resources, menu, "No", glm::vec2(0.74f, -0.1f));
    for (ButtonLogic::Dummy* answer : {yes, no})
    {
        answer->m_interactuable = true;
        answer->m_scale = glm::vec2(0.1f, 0.075f);
    }
    for (ButtonLogic::Upgrade* upgrade : upgrades)
    {
        upgrade->m_sure = sure;
        upgrade->m_yes = yes;
        upgrade->m_no = no;
    }
    fit_panel(menu);
    return shop.object;
}

// The level select, opened from the SelectLevel button of the hub's pause menu: one LoadLevel per
// level of the route that is shipped (the tutorial's, the forest's and the boss's session) and the
// way back to the pause menu, in a tighter column. It keeps the game paused as the pause menu did.
Object* add_level_menu(ResourceManager& resources, ObjectManager& manager)
{
    const MenuObject levels = add_menu(resources, manager, "levelmenu", false, true);
    std::size_t row = 0;
    for (const auto& [caption, name] : route_levels)
    {
        const bool shipped = std::string_view(name).ends_with(".level")
                                 ? static_cast<bool>(resources.get<Level>(name))
                                 : static_cast<bool>(resources.get<SessionDataResource>(name));
        if (shipped)
            add_button<ButtonLogic::LoadLevel>(resources, levels.menu, caption, row++)->m_level_name = name;
    }
    add_button<ButtonLogic::Return>(resources, levels.menu, "Back", row)->m_menu_to_return = "pausemenu";
    for (Button* button : levels.menu.m_buttons)
    {
        button->m_position.y = 0.3f - 0.16f * (0.3f - button->m_position.y) / 0.2f;
        button->m_scale.y = 0.06f;
    }
    fit_panel(levels.menu);
    return levels.object;
}

// The pause menu, opened by the pause input: Resume, the level select (in the hub only), Options
// and Exit.
Object* add_pause_menu(ResourceManager& resources, ObjectManager& manager, bool level_select)
{
    const MenuObject pause = add_menu(resources, manager, "pausemenu", false, true);
    std::size_t row = 0;
    add_button<ButtonLogic::Resume>(resources, pause.menu, "Resume", row++);
    if (level_select)
        add_button<ButtonLogic::SelectLevel>(resources, pause.menu, "Select level", row++);
    add_button<ButtonLogic::Options>(resources, pause.menu, "Options", row++);
    add_button<ButtonLogic::Exit>(resources, pause.menu, "Exit", row++);
    fit_panel(pause.menu);
    pause.object->add_component<OpenPause>();
    return pause.object;
}

// The menus of a play level, saved as the archetypes that levels instantiate: the pause menu
// (opened by the pause input), its options and the volume; and the start screen's options.
void write_menu_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    save_archetype(resources, "pausemenu.arch", add_pause_menu(resources, manager, false));
    save_archetype(resources, "optionsmenufrompause.arch",
                   add_options_menu(resources, manager, "pausemenu", true));
    save_archetype(resources, "volumemenu.arch", add_volume_menu(resources, manager, true));
    save_archetype(resources, "optionsmenu.arch", add_options_menu(resources, manager, "startmenu", false));
    save_archetype(resources, "upgrademenu.arch", add_upgrade_menu(resources, manager));
    save_archetype(resources, "levelmenu.arch", add_level_menu(resources, manager));
}

// ---- The first level ------------------------------------------------------------------------

// The player's animated model: "player.dae" (scripts/make_meshes.py), one material per part in
// the model's order: the tunic's image, then each part's colour on white.
void add_player_model(ResourceManager& resources, Object* hero)
{
    Model* model = hero->add_component<Model>();
    model->m_mesh = resources.get<Mesh>("player.dae");
    const glm::vec4 colours[] = {{1.0f, 1.0f, 1.0f, 1.0f},  {0.95f, 0.8f, 0.65f, 1.0f},
                                 {0.35f, 0.2f, 0.1f, 1.0f}, {0.3f, 0.2f, 0.15f, 1.0f},
                                 {0.3f, 0.2f, 0.15f, 1.0f}, {0.85f, 0.85f, 0.9f, 1.0f},
                                 {0.6f, 0.4f, 0.2f, 1.0f}};
    for (const glm::vec4& colour : colours)
    {
        Material material;
        material.m_diffuse =
            resources.get<Texture>(model->m_materials.empty() ? "player_body.png" : "white.png");
        material.m_diffuse_color = colour;
        model->m_materials.push_back(material);
    }
}

// The player's timings, animation speeds, effects and sounds.
void tune_player(ResourceManager& resources, Player& player)
{
    Movement& movement = player.m_movement;
    movement.m_dash_col_group = CollisionGroup::player_dashing;
    movement.m_dash_anim_mul = 1.0f;
    movement.m_dash_sound = resources.get<Sound>("s_dash.wav");
    // Dust kicked up when a run starts (bursts only) and a trail behind the dash.
    movement.m_movement_particles = make_content_particles(resources, ContentParticles::run_dust);
    movement.m_dash_part = make_content_particles(resources, ContentParticles::dash_trail);
    for (Attack& attack : player.m_sword.m_attacks)
    {
        attack.m_animation_multiplayer = 1.0f;
        attack.m_sound = resources.get<Sound>("s_sword.wav");
    }
    player.m_sword.m_attacks.back().m_time = 0.3f;
    player.m_sword.m_swing_particles = make_content_particles(resources, ContentParticles::sword_swing);
    player.m_bow.m_pre_shoot = 0.1f;
    player.m_bow.m_shot_sound = resources.get<Sound>("s_bow.wav");
    player.m_vine.m_cooldown_time = 0.5f;
    player.m_vine.m_vine_particles = make_content_particles(resources, ContentParticles::vine_pull);
    player.m_potion.m_sound_drink = resources.get<Sound>("s_drink.wav");
    player.m_hurt_sound = resources.get<Sound>("s_hurt.wav");
}

Object* add_player(ResourceManager& resources, ObjectManager& manager, const Archetypes& archetypes)
{
    Object* hero = add_object(manager, "player", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.7f, 1.0f, 0.7f));
    add_player_model(resources, hero);
    add_body(hero, true, true)->m_drag = 0.98f;
    add_shape(hero, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::player);
    Player* player = hero->add_component<Player>();
    player->m_knockback_time = 0.3f;
    // Three swings; the last one ends the chain with a short recovery.
    player->m_sword.m_attacks.resize(3);
    for (Attack& attack : player->m_sword.m_attacks)
    {
        attack.m_time = 0.25f;
        attack.m_f_offset = 1.0f;
        attack.m_max_speed = 6.0f;
        attack.m_deceleration = 30.0f;
        attack.m_sword = archetypes.sword;
    }
    player->m_sword.m_chain_time = 0.35f;
    player->m_sword.m_cooldown_time = 0.3f;
    player->m_bow.m_arrow = archetypes.arrow;
    player->m_bow.m_offset = glm::vec3(0.0f, 0.0f, 1.0f);
    player->m_bow.m_CD = 0.4f;
    tune_player(resources, *player);
    return hero;
}

void add_cameras(ObjectManager& manager)
{
    Object* play = add_object(manager, "camera play", glm::vec3(0.0f, 13.5f, 6.5f));
    Camera* camera = play->add_component<Camera>();
    camera->m_perspective = true;
    camera->m_fov = 45.0f;
    play->add_component<CameraLogic>();
    add_body(play, false, false);
    // The collider's size is the width of the view that interest points join.
    add_shape(play, Collider_Mesh::sphere, glm::vec3(12.0f), CollisionGroup::basic, true);
    manager.m_camera_play = camera;

    Object* editor = add_object(manager, "camera editor", glm::vec3(0.0f, 12.0f, 14.0f));
    editor->add_component_by_name("Camera");
    editor->add_component_by_name("CameraMovementFree");
    manager.m_camera_editor = editor->get_component<Camera>();
}

// A static box of that colour with a solid collider filling it.
Object* add_solid_box(ResourceManager& resources, ObjectManager& manager, const char* name,
                      glm::vec3 position, glm::vec3 scale, glm::vec4 colour)
{
    Object* object = add_object(manager, name, position, scale);
    add_model(resources, object, "cube.obj", colour);
    add_body(object, false, false);
    add_shape(object, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic);
    return object;
}

// A piece of the field's ground between the corners (x, z) low and high.
void add_ground_piece(ResourceManager& resources, ObjectManager& manager, glm::vec2 low, glm::vec2 high)
{
    const glm::vec2 centre = (low + high) * 0.5f;
    const glm::vec2 size = high - low;
    Object* ground =
        add_object(manager, "ground", glm::vec3(centre.x, -0.5f, centre.y), glm::vec3(size.x, 1.0f, size.y));
    add_model(resources, ground, "cube.obj", glm::vec4(0.35f, 0.6f, 0.3f, 1.0f));
    add_body(ground, false, false);
    add_shape(ground, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic);
}

// A square pit of pit_size around (x, z) centre: the ground is left open there.
struct Pit
{
    glm::vec2 centre;
    float size;
};

// The walled field every level stands on, with the pit open in its ground when it has one.
void add_field(ResourceManager& resources, ObjectManager& manager, std::optional<Pit> pit = std::nullopt)
{
    const float half = 15.0f;
    if (!pit)
        add_ground_piece(resources, manager, glm::vec2(-half), glm::vec2(half));
    else
    {
        // Four pieces around the opening: the full-length strips west and east of it, the short
        // ones north and south. The short ones reach under the long ones: pieces laid edge to edge
        // leave single pixels along the edge where neither top is drawn (the strips' corners do
        // not meet theirs), which show as a dotted seam; under a face of the same ground the
        // overlap does not show.
        const glm::vec2 low = pit->centre - glm::vec2(pit->size * 0.5f);
        const glm::vec2 high = pit->centre + glm::vec2(pit->size * 0.5f);
        const float under = 0.5f;
        add_ground_piece(resources, manager, glm::vec2(-half), glm::vec2(low.x, half));
        add_ground_piece(resources, manager, glm::vec2(high.x, -half), glm::vec2(half));
        add_ground_piece(resources, manager, glm::vec2(low.x - under, -half),
                         glm::vec2(high.x + under, low.y));
        add_ground_piece(resources, manager, glm::vec2(low.x - under, high.y),
                         glm::vec2(high.x + under, half));
    }
    // Four walls keep everything on the ground.
    struct Wall
    {
        const char* name;
        glm::vec3 position, scale;
    };
    for (const Wall& wall : {Wall{"wall north", {0.0f, 1.0f, -15.5f}, {31.0f, 2.0f, 1.0f}},
                             Wall{"wall south", {0.0f, 1.0f, 15.5f}, {31.0f, 2.0f, 1.0f}},
                             Wall{"wall west", {-15.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 30.0f}},
                             Wall{"wall east", {15.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 30.0f}}})
        add_solid_box(resources, manager, wall.name, wall.position, wall.scale,
                      glm::vec4(0.55f, 0.5f, 0.45f, 1.0f));
}

// The field with a few blocks to walk around.
void add_ground(ResourceManager& resources, ObjectManager& manager, std::optional<Pit> pit = std::nullopt)
{
    add_field(resources, manager, pit);
    for (const glm::vec3 position :
         {glm::vec3(-5.0f, 0.75f, -4.0f), glm::vec3(6.0f, 0.75f, 3.0f), glm::vec3(-3.0f, 0.75f, 7.0f)})
        add_solid_box(resources, manager, "block", position, glm::vec3(2.0f, 1.5f, 2.0f),
                      glm::vec4(0.6f, 0.45f, 0.3f, 1.0f));
}

void add_hud(ResourceManager& resources, ObjectManager& manager)
{
    Object* object = add_object(manager, "HUD", glm::vec3(0.0f));
    HUD_editor* hud = object->add_component<HUD_editor>();
    hud->m_heart_image = resources.get<Texture>("heart.png");
    hud->m_token_font = resources.get<Font>("American Desktop.ttf");
    for (std::size_t i = 0; i < hud->m_hearts.size(); ++i)
    {
        HUD_UI& heart = hud->m_hearts[i];
        heart.m_position = glm::vec2(-0.92f + 0.09f * static_cast<float>(i), 0.88f);
        heart.m_scale = glm::vec2(0.04f, 0.065f);
        heart.m_texture = hud->m_heart_image;
    }
    // Icon and count of the potions, the tokens and the arrows, one row each. Each icon is the left
    // end of a dark plate that its count is written on, so the white count reads over any ground.
    const char* icons[3] = {"hud_potion.png", "hud_token.png", "hud_arrow.png"};
    for (std::size_t row = 0; row < 3; ++row)
    {
        const float y = 0.74f - 0.13f * static_cast<float>(row);
        HUD_UI& icon = hud->m_hud_items[2 * row];
        icon.m_position = glm::vec2(-0.8575f, y);
        icon.m_scale = glm::vec2(0.0975f, 0.055f);
        icon.m_texture = resources.get<Texture>(icons[row]);
        HUD_UI& count = hud->m_hud_items[2 * row + 1];
        count.m_position = glm::vec2(-0.8225f, y);
        count.m_scale = glm::vec2(0.03f, 0.05f);
        count.m_font_size = glm::vec2(1.2f, 1.2f);
        count.m_text = "0";
        count.m_color_texture = Color{1.0f, 1.0f, 1.0f, 0.0f};
    }
}

void add_settings_and_light(ObjectManager& manager)
{
    Object* settings = add_object(manager, "level settings", glm::vec3(0.0f));
    for (const char* type : {"GraphicsSettings", "PhysicsSettings", "GameSettings"})
        settings->add_component_by_name(type);
    Object* light = add_object(manager, "sun", glm::vec3(5.0f, 12.0f, 5.0f));
    Light* sun = light->add_component<Light>();
    sun->m_type = LightType::directional;
    sun->m_direction = glm::vec3(-0.35f, -1.0f, -0.45f);
}

// A door to the level next: a violet slab the player walks into, with a child whose forward
// axis (towards the field's centre) is where a player coming back through it arrives.
void add_door(ResourceManager& resources, ObjectManager& manager, const char* next, glm::vec3 position)
{
    Object* door = add_object(manager, "door", position, glm::vec3(2.0f, 2.5f, 0.4f));
    add_model(resources, door, "cube.obj", glm::vec4(0.55f, 0.3f, 0.85f, 1.0f));
    add_body(door, false, false);
    add_shape(door, Collider_Mesh::aabb, glm::vec3(1.0f, 1.0f, 3.0f), CollisionGroup::basic, true);
    // A door to a session (the other tutorial level's) loads it; a door to a level switches to it.
    if (std::string(next).ends_with(".session_data"))
    {
        door->add_component<SessionChanger>()->m_next_session = resources.get<SessionDataResource>(next);
        return;
    }
    door->add_component<LevelChange>()->m_next_level = resources.get<Level>(next);
    Object* exit = add_object(manager, "door exit", glm::vec3(0.0f));
    const glm::vec3 inwards = glm::normalize(glm::vec3(-position.x, 0.0f, -position.z));
    exit->m_rotation = glm::quatLookAt(-inwards, glm::vec3(0.0f, 1.0f, 0.0f));
    exit->invalidate_transform();
    door->attach_child(exit);
}

// The way to the hub: a glowing slab in the wall that the walking player goes into; it fades out
// and loads the hub's session, where the player arrives at the hub's return point.
void add_hub_exit(ResourceManager& resources, ObjectManager& manager, glm::vec3 position)
{
    Object* exit = add_object(manager, "hub exit", position, glm::vec3(2.0f, 2.5f, 0.4f));
    add_model(resources, exit, "cube.obj", glm::vec4(0.3f, 0.85f, 0.9f, 1.0f));
    add_body(exit, false, false);
    add_shape(exit, Collider_Mesh::aabb, glm::vec3(1.0f, 1.0f, 3.0f), CollisionGroup::basic, true);
    SendToHUB* hub = exit->add_component<SendToHUB>();
    hub->m_next_session = resources.get<SessionDataResource>(hub_session_name);
    hub->m_where_should_it_come_from = resources.get<Level>(hub_level_name);
}

// The pit's inside: dark water under the opening, a floor under the water that the player lands
// on, and the catcher that notices the fallen player (below the ground), splashes and, after a
// moment, puts the player back at the level's start with one point of damage.
void add_pit(ResourceManager& resources, ObjectManager& manager, const Pit& pit)
{
    const glm::vec3 centre(pit.centre.x, 0.0f, pit.centre.y);
    Object* water = add_object(manager, "pit water", centre + glm::vec3(0.0f, -2.3f, 0.0f),
                               glm::vec3(pit.size, 0.05f, pit.size));
    add_model(resources, water, "cube.obj", glm::vec4(0.1f, 0.25f, 0.55f, 1.0f));
    add_solid_box(resources, manager, "pit floor", centre + glm::vec3(0.0f, -4.0f, 0.0f),
                  glm::vec3(pit.size, 1.0f, pit.size), glm::vec4(0.2f, 0.18f, 0.15f, 1.0f));
    add_object(manager, "fall catcher", glm::vec3(0.0f))->add_component<RespawnOnFall>();
}

// What a play level holds besides its field: where its minions and coins are, its door and,
// when it has them, its exit to the hub and its pit.
struct PlayLevelLayout
{
    std::vector<glm::vec3> minions;
    std::vector<glm::vec3> coins;
    const char* door_to;
    glm::vec3 door_position;
    std::optional<glm::vec3> hub_exit_position;
    std::optional<Pit> pit;
};

// A play level: the player in a walled field with blocks, minions and coins, a door (and the hub
// exit and the pit), the HUD and the pause menus.
void build_play_level(ResourceManager& resources, Scene& scene, const PlayLevelLayout& layout)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_settings_and_light(manager);
    add_cameras(manager);
    add_ground(resources, manager, layout.pit);
    if (layout.pit)
        add_pit(resources, manager, *layout.pit);
    Archetypes archetypes{resources.get<Archetype>("sword attack.arch"),
                          resources.get<Archetype>("arrow.arch"), resources.get<Archetype>("minion.arch"),
                          resources.get<Archetype>("token.arch")};
    add_player(resources, manager, archetypes);
    for (const glm::vec3& position : layout.minions)
        if (Object* enemy = instantiate_at(manager, archetypes.minion, position))
            enemy->m_archetype_name = "minion";
    for (const glm::vec3& position : layout.coins)
        if (Object* coin = instantiate_at(manager, archetypes.token, position))
            coin->m_archetype_name = "token";
    add_door(resources, manager, layout.door_to, layout.door_position);
    if (layout.hub_exit_position)
        add_hub_exit(resources, manager, *layout.hub_exit_position);
    add_hud(resources, manager);
    for (const char* menu : {"pausemenu.arch", "optionsmenufrompause.arch", "volumemenu.arch"})
        instantiate(manager, resources.get<Archetype>(menu));
}
} // namespace

void add_play_level_parts(ResourceManager& resources, Scene& scene, glm::vec3 player_start)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_settings_and_light(manager);
    add_cameras(manager);
    Archetypes archetypes{resources.get<Archetype>("sword attack.arch"),
                          resources.get<Archetype>("arrow.arch"), resources.get<Archetype>("minion.arch"),
                          resources.get<Archetype>("token.arch")};
    Object* player = add_player(resources, manager, archetypes);
    player->m_position = player_start;
    player->invalidate_transform();
    add_hud(resources, manager);
    for (const char* menu : {"pausemenu.arch", "optionsmenufrompause.arch", "volumemenu.arch"})
        instantiate(manager, resources.get<Archetype>(menu));
}

namespace
{
// The play and editor cameras of a screen seen from a still camera at position, pitched down by
// pitch degrees; the editor's camera moves freely when free_editor_camera is set.
void add_still_cameras(ObjectManager& manager, glm::vec3 position, float pitch, bool free_editor_camera)
{
    for (Camera** slot : {&manager.m_camera_play, &manager.m_camera_editor})
    {
        Object* object =
            add_object(manager, slot == &manager.m_camera_play ? "camera play" : "camera editor", position);
        object->m_rotation = glm::angleAxis(glm::radians(-pitch), glm::vec3(1.0f, 0.0f, 0.0f));
        object->invalidate_transform();
        Camera* camera = object->add_component<Camera>();
        camera->m_perspective = true;
        camera->m_fov = 50.0f;
        if (free_editor_camera && slot == &manager.m_camera_editor)
            object->add_component_by_name("CameraMovementFree");
        *slot = camera;
    }
}

// The start screen: the field seen from a still camera behind the open start menu (start the
// game, its options, quit) and the options and volume menus it opens.
void build_start_screen(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_settings_and_light(manager);
    add_still_cameras(manager, glm::vec3(0.0f, 9.0f, 16.0f), 30.0f, true);
    add_ground(resources, manager);
    const MenuObject start = add_menu(resources, manager, "startmenu", true, false);
    add_button<ButtonLogic::Start>(resources, start.menu, "Start", 0);
    add_button<ButtonLogic::Tutorial>(resources, start.menu, "Tutorial", 1);
    add_button<ButtonLogic::Continue>(resources, start.menu, "Continue", 2);
    add_button<ButtonLogic::Options>(resources, start.menu, "Options", 3);
    add_button<ButtonLogic::Exit>(resources, start.menu, "Exit", 4);
    fit_panel(start.menu);
    add_options_menu(resources, manager, "startmenu", false);
    add_volume_menu(resources, manager, false);
}

// ---- The hub --------------------------------------------------------------------------------

// Where the player arrives from the tutorial's second level and from its first one, and the hub's
// places: the bridge over the river, the bridge over the stream that cuts off the second arrival's
// corner, the passage that the second arrival comes out of (its rock closes it behind the player),
// the vendor and the upgrade shop's stall.
const glm::vec3 hub_arrival(0.0f, 0.5f, 10.0f);
const glm::vec3 hub_second_arrival(12.5f, 0.5f, 8.0f);
const glm::vec3 hub_bridge(0.0f, 0.03f, 0.0f);
const glm::vec3 hub_second_bridge(9.0f, 0.03f, 8.0f);
const glm::vec3 hub_passage(15.0f, 1.0f, 8.0f);
const glm::vec3 hub_vendor(-6.0f, 0.6f, -7.0f);
const glm::vec3 hub_shop(6.0f, 0.75f, -7.0f);

// One camera of the hub's arrival: a Camera whose TransformAnimator flies it through the eye
// points, looking at the matching targets, in length seconds. The hub manager hands the play
// camera to it and plays it; it does not start by itself while paused.
void add_animated_camera(ObjectManager& manager, const char* name, float length, bool paused,
                         const std::vector<std::pair<glm::vec3, glm::vec3>>& eyes_and_targets)
{
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    Object* object = add_object(manager, name, eyes_and_targets.front().first);
    object->m_rotation =
        glm::quatLookAt(glm::normalize(eyes_and_targets.front().second - eyes_and_targets.front().first), up);
    object->invalidate_transform();
    Camera* camera = object->add_component<Camera>();
    camera->m_perspective = true;
    camera->m_fov = 45.0f;
    TransformAnimator* animator = object->add_component<TransformAnimator>();
    animator->m_max_time = length;
    animator->m_pause = paused;
    const float last = static_cast<float>(eyes_and_targets.size() - 1);
    for (std::size_t i = 0; i < eyes_and_targets.size(); ++i)
    {
        const auto& [eye, target] = eyes_and_targets[i];
        const float time = length * static_cast<float>(i) / last;
        animator->set_key(animator->m_key_positions, time, eye);
        animator->set_key(animator->m_key_rotations, time, glm::quatLookAt(glm::normalize(target - eye), up));
    }
}

// A box drawn over the game: the dialogue box with one line of text (or none), or the text alone.
RenderRequest hub_text(ResourceManager& resources, const char* text, glm::vec2 position, bool boxed)
{
    RenderRequest request;
    request.m_pos = position;
    if (boxed)
    {
        request.m_sc = glm::vec2(0.62f, 0.2f);
        request.m_texture = resources.get<Texture>("dialog_box_A.png");
    }
    request.m_text = text;
    request.m_font = resources.get<Font>("Curse Casual.ttf");
    request.m_font_c = Color{1.0f, 240.0f / 255.0f, 201.0f / 255.0f, 1.0f};
    request.m_font_size = glm::vec2(0.8f, 1.6f);
    return request;
}

// A bridge over a crossing of size (x, z) at position: hidden and felt by nothing until the hub
// manager raises it. Its body lies just under its planks, level with the ground.
Object* add_bridge(ResourceManager& resources, ObjectManager& manager, const char* name, glm::vec3 position,
                   glm::vec2 size)
{
    Object* bridge = add_object(manager, name, position, glm::vec3(size.x, 0.06f, size.y));
    add_model(resources, bridge, "cube.obj", glm::vec4(0.55f, 0.35f, 0.2f, 1.0f))->m_visible = false;
    add_body(bridge, false, false);
    add_shape(bridge, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic, true)
        ->m_colliders.front()
        .m_offset = glm::vec3(0.0f, -1.0f, 0.0f);
    return bridge;
}

// The hub's water: the river across the middle of the field, two solid stretches with the crossing
// between them where the first bridge rises once the player has come back from the tutorial's
// second level, and the stream from the river to the south wall that cuts off the south-east
// corner, with the crossing where the second bridge rises once the player has come back from the
// first level. Returns the two bridges.
std::pair<Object*, Object*> add_river(ResourceManager& resources, ObjectManager& manager)
{
    const glm::vec4 water(0.2f, 0.45f, 0.85f, 1.0f);
    for (const float x : {-8.25f, 8.25f})
        add_solid_box(resources, manager, "river", glm::vec3(x, 0.25f, 0.0f), glm::vec3(13.5f, 0.5f, 2.4f),
                      water);
    Object* ford =
        add_object(manager, "river crossing", glm::vec3(0.0f, 0.01f, 0.0f), glm::vec3(3.0f, 0.02f, 2.4f));
    add_model(resources, ford, "cube.obj", water);
    // The stream runs from the river's south bank (z 1.2) to the wall (z 15), open between z 6.5
    // and 9.5.
    const float x = hub_second_bridge.x;
    add_solid_box(resources, manager, "stream", glm::vec3(x, 0.25f, 3.85f), glm::vec3(2.4f, 0.5f, 5.3f),
                  water);
    add_solid_box(resources, manager, "stream", glm::vec3(x, 0.25f, 12.25f), glm::vec3(2.4f, 0.5f, 5.5f),
                  water);
    Object* stream_ford = add_object(manager, "stream crossing", glm::vec3(x, 0.01f, hub_second_bridge.z),
                                     glm::vec3(2.4f, 0.02f, 3.0f));
    add_model(resources, stream_ford, "cube.obj", water);
    return {add_bridge(resources, manager, "bridge", hub_bridge, glm::vec2(3.0f, 2.8f)),
            add_bridge(resources, manager, "second bridge", hub_second_bridge, glm::vec2(2.8f, 3.0f))};
}

// The passage in the east wall that the second arrival comes out of, and the rock that closes it
// while the second arrival's sequence runs: until then the rock is neither seen nor felt.
Object* add_passage_and_rock(ResourceManager& resources, ObjectManager& manager)
{
    Object* passage = add_object(manager, "passage", hub_passage + glm::vec3(0.3f, 0.0f, 0.0f),
                                 glm::vec3(0.5f, 2.0f, 2.4f));
    add_model(resources, passage, "cube.obj", glm::vec4(0.08f, 0.06f, 0.06f, 1.0f));
    Object* rock = add_object(manager, "blocking rock", hub_passage + glm::vec3(-0.8f, 0.0f, 0.0f),
                              glm::vec3(1.6f, 2.0f, 2.8f));
    add_character_model(resources, rock, "rock")->m_visible = false;
    add_body(rock, false, false);
    add_shape(rock, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic, true);
    return rock;
}

// The hub's pause menu: the play levels' pause menu with the level select between Resume and the
// options.
void add_hub_pause_menu(ResourceManager& resources, ObjectManager& manager)
{
    add_pause_menu(resources, manager, true);
}

// The vendor: a round orange merchant in a wide hat that hops beside its stall and sells the one
// potion it has to the player who stands at it (the ghost shell around its body is how near) and
// presses "a".
void add_vendor(ResourceManager& resources, ObjectManager& manager)
{
    Object* object = add_object(manager, "vendor", hub_vendor, glm::vec3(1.2f));
    add_character_model(resources, object, "vendor");
    add_body(object, false, false);
    Collider* collider = add_shape(object, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::basic);
    Collider_Mesh reach = collider->m_colliders.front();
    reach.m_name = "reach";
    reach.m_scale = glm::vec3(2.6f);
    reach.m_ghost = true;
    collider->m_colliders.push_back(reach);
    Vendor* vendor = object->add_component<Vendor>();
    vendor->m_time_between_jumps = 1.0f;
    vendor->m_selling_box =
        hub_text(resources, "A potion, 75 tokens: A buys, LB drinks.", glm::vec2(0.0f, -0.72f), true);
    vendor->m_no_more_potions = hub_text(resources, "Sold out, traveller!", glm::vec2(0.0f, -0.72f), true);
}

// The upgrade shop's stall: a counter whose ghost front is where the player stands to open the
// shop with "a" (its behaviour tree).
void add_shop(ResourceManager& resources, ObjectManager& manager)
{
    Object* object = add_object(manager, "upgrade shop", hub_shop, glm::vec3(3.0f, 1.5f, 1.5f));
    add_model(resources, object, "cube.obj", glm::vec4(0.45f, 0.3f, 0.55f, 1.0f));
    add_body(object, false, false);
    Collider* collider = add_shape(object, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic);
    Collider_Mesh front = collider->m_colliders.front();
    front.m_name = "counter";
    front.m_scale = glm::vec3(1.5f, 1.4f, 3.2f);
    front.m_ghost = true;
    collider->m_colliders.push_back(front);
    object->add_component_by_name(shop_tree_name);
}

// The way on from the hub, in the north wall across the river: a green slab that loads the
// forest's session. While that session is not shipped the gate stays closed.
void add_forest_gate(ResourceManager& resources, ObjectManager& manager)
{
    Object* gate =
        add_object(manager, "forest gate", glm::vec3(0.0f, 1.25f, -14.8f), glm::vec3(2.0f, 2.5f, 0.4f));
    add_model(resources, gate, "cube.obj", glm::vec4(0.2f, 0.7f, 0.3f, 1.0f));
    add_body(gate, false, false);
    add_shape(gate, Collider_Mesh::aabb, glm::vec3(1.0f, 1.0f, 3.0f), CollisionGroup::basic, true);
    SessionChanger* changer = gate->add_component<SessionChanger>();
    changer->m_next_session = resources.get<SessionDataResource>(route_forest_session);
    changer->m_closed = !changer->m_next_session;
}

// The hub: the player arrives from the tutorial's second level at the south end, or from its first
// level in the cut-off south-east corner; the hub manager shows the bridge of that arrival rising
// (and, for the corner, the rock closing the passage) and, on the first arrival from the second
// level, welcomes the player; across the river the vendor and the upgrade shop wait,
// and the pause menu leads to the level select. Red coins on the way pay for a first purchase.
void build_hub(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_settings_and_light(manager);
    add_cameras(manager);
    // The arrival flies over the river to the bridge and back; the welcome looks from the vendor
    // to the shop. The welcome's camera runs from the level start, unseen, because the hub
    // manager rewinds it but does not start it.
    const glm::vec3 bridge_view(0.0f, 0.0f, 0.0f);
    add_animated_camera(manager, "camera animated 1", 3.0f, true,
                        {{{0.0f, 14.0f, 19.0f}, bridge_view},
                         {{7.0f, 6.0f, 6.0f}, bridge_view},
                         {{0.0f, 13.5f, 16.5f}, bridge_view}});
    // The second arrival looks at the stream's bridge and the rock, then comes down behind the
    // player.
    const glm::vec3 stream_view(hub_second_bridge.x + 2.0f, 0.0f, hub_second_bridge.z);
    add_animated_camera(manager, "camera animated 2", 3.0f, true,
                        {{{9.0f, 14.0f, 20.0f}, stream_view},
                         {{3.0f, 6.0f, 13.0f}, stream_view},
                         {{12.5f, 13.5f, 14.5f}, hub_second_arrival - glm::vec3(0.0f, 0.5f, 0.0f)}});
    add_animated_camera(manager, "camera animated 3", 4.0f, false,
                        {{{-5.0f, 7.0f, 1.0f}, hub_vendor},
                         {{0.0f, 9.0f, 3.0f}, glm::vec3(0.0f, 0.0f, -7.0f)},
                         {{5.0f, 7.0f, 1.0f}, hub_shop}});
    add_field(resources, manager);
    const auto [bridge, second_bridge] = add_river(resources, manager);
    add_river_ambience(resources, manager, glm::vec3(0.0f, 0.3f, 0.0f));
    Object* rock = add_passage_and_rock(resources, manager);
    Archetypes archetypes{resources.get<Archetype>("sword attack.arch"),
                          resources.get<Archetype>("arrow.arch"), resources.get<Archetype>("minion.arch"),
                          resources.get<Archetype>("token.arch")};
    Object* hero = add_player(resources, manager, archetypes);
    hero->m_position = hub_arrival;
    hero->invalidate_transform();

    Object* arrival = add_object(manager, "return from the tutorial", hub_arrival);
    arrival->add_component<SendToHUB>()->m_where_should_it_come_from =
        resources.get<Level>(tutorial_end_name);
    Object* second_arrival = add_object(manager, "return from the first level", hub_second_arrival);
    second_arrival->add_component<SendToHUB>()->m_where_should_it_come_from =
        resources.get<Level>(play_level_name);
    Object* host = add_object(manager, "hub manager", glm::vec3(0.0f));
    HUBManager* hub = host->add_component<HUBManager>();
    hub->m_bridge_1 = bridge;
    hub->m_return_point_1 = arrival;
    hub->m_bridge_2 = second_bridge;
    hub->m_return_point_2 = second_arrival;
    hub->m_blocking_rock_1 = rock;
    // The welcome: the box, then its two lines, one above and one below the box's middle.
    host->add_component<GenerateDialogue>()->m_render_requests = {
        hub_text(resources, "", glm::vec2(0.0f, -0.7f), true),
        hub_text(resources, "Welcome to the hub!", glm::vec2(0.0f, -0.63f), false),
        hub_text(resources, "The vendor sells potions, the stall upgrades.", glm::vec2(0.0f, -0.77f), false)};

    const ResourceHandler<Archetype> red = coin_archetype(resources, TokenType::red);
    for (int i = 0; i < 8; ++i)
        if (Object* coin = instantiate_at(
                manager, red, glm::vec3(-5.25f + 1.5f * static_cast<float>(i), coin_rest_height, 5.0f)))
            coin->m_archetype_name = "red token";
    add_hud(resources, manager);
    // The menus before the shop's stall: a press of "a" that opens the shop reaches the shop's
    // menu only in the next frame.
    add_hub_pause_menu(resources, manager);
    for (const char* menu :
         {"optionsmenufrompause.arch", "volumemenu.arch", "upgrademenu.arch", "levelmenu.arch"})
        instantiate(manager, resources.get<Archetype>(menu));
    add_vendor(resources, manager);
    add_shop(resources, manager);
    add_forest_gate(resources, manager);
}

// ---- The boss and the credits -----------------------------------------------------------------

const glm::vec3 boss_position(0.0f, 1.5f, -2.0f);
const glm::vec3 boss_gate_position(0.0f, 1.25f, -12.4f);

// The boss: a great dark seed pod in five stages of its hit points that throws enemy seeds at each
// stage change and hurts the player who touches it, with its life bar at the top of the screen.
void add_boss(ResourceManager& resources, ObjectManager& manager)
{
    Object* boss = add_object(manager, "boss", boss_position, glm::vec3(3.0f));
    add_character_model(resources, boss, "boss");
    Rigidbody* body = add_body(boss, true, false);
    body->m_mass = 50.0f;
    body->m_inv_mass = 1.0f / 50.0f;
    Collider* collider = add_shape(boss, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::enemy);
    add_hurt_shell(*collider, 1.25f);
    BossLife* life = boss->add_component<BossLife>();
    life->m_hps = 12;
    life->m_effect = resources.get<Archetype>("splash particles.arch");
    life->m_minion_seed = resources.get<Archetype>("minion seed.arch");
    life->m_kamika_seed = resources.get<Archetype>("kamika seed.arch");
    life->m_icy_seed = resources.get<Archetype>("icy seed.arch");
    life->m_cactus_seed = resources.get<Archetype>("cactus seed.arch");
    life->m_ranged_seed = resources.get<Archetype>("ranged seed.arch");
    set_kept_seeds(resources, *life);
    BossLifeBar* bar = boss->add_component<BossLifeBar>();
    bar->m_bar_pos = glm::vec2(0.0f, 0.88f);
    bar->m_bar_sc = glm::vec2(0.45f, 0.035f);
    bar->m_bar_background = resources.get<Texture>("boss_bar_frame.png");
    bar->m_bar_life = resources.get<Texture>("boss_bar_life.png");
}

// The boss level: the player enters in the south; in the north wall the exit to the credits, shut
// by a gate that sinks into the ground once the boss and every enemy it threw are gone.
void build_boss_level(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_settings_and_light(manager);
    add_cameras(manager);
    add_field(resources, manager);
    Archetypes archetypes{resources.get<Archetype>("sword attack.arch"),
                          resources.get<Archetype>("arrow.arch"), resources.get<Archetype>("minion.arch"),
                          resources.get<Archetype>("token.arch")};
    Object* hero = add_player(resources, manager, archetypes);
    hero->m_position = glm::vec3(0.0f, 0.5f, 6.0f);
    hero->invalidate_transform();
    add_boss(resources, manager);
    // The arena's pathfinding grid, its cells blocked where the walls stand, and an overview
    // camera for the editor that pans the arena at the isometric angle.
    Object* grid = add_object(manager, "walk grid", glm::vec3(0.0f));
    TerrainEditor* terrain = grid->add_component<TerrainEditor>();
    terrain->m_width = 32;
    terrain->m_height = 32;
    Object* overview = add_object(manager, "camera overview", glm::vec3(0.0f, 10.0f, 0.0f));
    overview->add_component_by_name("Camera");
    overview->add_component_by_name("CameraMovementIsometric");

    Object* exit =
        add_object(manager, "credits exit", glm::vec3(0.0f, 1.25f, -13.5f), glm::vec3(2.0f, 2.5f, 0.4f));
    add_model(resources, exit, "cube.obj", glm::vec4(0.95f, 0.85f, 0.4f, 1.0f));
    add_body(exit, false, false);
    add_shape(exit, Collider_Mesh::aabb, glm::vec3(1.0f, 1.0f, 3.0f), CollisionGroup::basic, true);
    exit->add_component<SessionChanger>()->m_next_session =
        resources.get<SessionDataResource>(credits_session_name);
    Object* gate = add_solid_box(resources, manager, "boss gate", boss_gate_position,
                                 glm::vec3(4.0f, 2.5f, 0.6f), glm::vec4(0.3f, 0.28f, 0.3f, 1.0f));
    // Counted as begun from the first frame, the block ends when the scene has no enemy left; the
    // end slides the gate from where it stands down into the ground.
    gate->add_component<EventBlock>()->m_activate_without_event = true;
    TranslationEvent* sink = gate->add_component<TranslationEvent>();
    sink->m_inactive_position = boss_gate_position;
    sink->m_active_position = boss_gate_position + glm::vec3(0.0f, -3.0f, 0.0f);
    sink->m_transition_time = 1.5f;
    add_hud(resources, manager);
    for (const char* menu : {"pausemenu.arch", "optionsmenufrompause.arch", "volumemenu.arch"})
        instantiate(manager, resources.get<Archetype>(menu));
}

// The credits: a dark floor seen from above by a still camera while the credits roll, so that their
// white lines stand out wherever they fly; after the last section, or on the exit input, the start
// screen's session loads.
void build_credits(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_settings_and_light(manager);
    add_still_cameras(manager, glm::vec3(0.0f, 14.0f, 8.0f), 60.0f, false);
    add_solid_box(resources, manager, "floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(80.0f, 1.0f, 80.0f),
                  glm::vec4(0.06f, 0.07f, 0.11f, 1.0f));
    Credits* credits = add_object(manager, "credits", glm::vec3(0.0f))->add_component<Credits>();
    credits->m_max_time = 0.6f;
    credits->m_time_idle = 1.6f;
    credits->m_text_size = glm::vec2(1.6f, 1.6f);
    credits->m_font = resources.get<Font>("Curse Casual.ttf");
}

// The collision table of the sessions written here ("play.table"): every pair resolves but those of
// keep_pick_ups_apart.
ResourceHandler<ColTable> write_play_collision_table(ResourceManager& resources)
{
    CollisionTable cells;
    cells.init();
    keep_pick_ups_apart(cells);
    return save_collision_table(resources, "play.table", cells);
}

// Saves the scenes as their levels and the session name listing them, the first one current, with
// the session's SSAO kernel size.
// Every level file exists before any scene is built, so that doors can name any of them.
void write_session(
    const std::filesystem::path& resources_folder, const char* session_name,
    const std::vector<std::pair<const char*, std::function<void(ResourceManager&, Scene&)>>>& levels,
    const char* music = nullptr)
{
    // Every level holds the most arrows the player can carry, saved from the Game record.
    Game& game = game_record();
    const unsigned int max_ammo = std::exchange(game.m_max_ammo, 10u);
    EngineState engine(resources_folder.string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    std::vector<ResourceHandler<Level>> handles;
    for (const auto& entry : levels)
    {
        ResourceHandler<Level> level = engine.m_resources.get<Level>(entry.first);
        if (!level)
        {
            Scene* empty = make_scene_ready();
            level = create_level(engine.m_resources, entry.first, *empty);
            release_scene(empty);
        }
        handles.push_back(level);
    }
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        Scene* scene = make_scene_ready();
        engine.m_current_scene = scene;
        levels[i].second(engine.m_resources, *scene);
        set_up_scene_audio(engine.m_resources, *scene);
        save_level(*handles[i], *scene);
        engine.m_level_scenes.emplace(handles[i], scene);
    }
    engine.m_current_level = handles.front();
    engine.m_current_scene = engine.find_scene(engine.m_current_level);
    engine.m_physics.m_gravity = glm::vec3(0.0f, -20.0f, 0.0f);
    engine.m_physics.m_show_colliders = false;
    engine.m_physics.m_collision_table_res = write_play_collision_table(engine.m_resources);
    // The session's music loops as a plain sound.
    engine.m_session_properties.m_simple = true;
    if (music != nullptr)
        engine.m_session_properties.m_music_simple = engine.m_resources.get<Sound>(music);
    engine.m_graphics.m_ssao_kernel_size = session_ssao_kernel_size(session_name);
    ResourceHandler<SessionDataResource> session = engine.m_resources.get<SessionDataResource>(session_name);
    if (!session)
        session = create_session_data(engine.m_resources, session_name);
    save_session(engine, session);
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
    game.m_max_ammo = max_ammo;
}
// Every level and session the content names, so that a door or an exit can name one written
// later: the missing ones are made empty here and written in full afterwards.
void make_missing_documents(const std::filesystem::path& resources_folder)
{
    EngineState engine(resources_folder.string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    for (const char* name : {start_level_name, play_level_name, second_level_name, tutorial_end_name,
                             hub_level_name, boss_level_name, credits_level_name})
        if (!engine.m_resources.get<Level>(name))
        {
            Scene* empty = make_scene_ready();
            create_level(engine.m_resources, name, *empty);
            release_scene(empty);
        }
    for (const char* name : {start_session_name, play_session_name, second_session_name, hub_session_name,
                             boss_session_name, credits_session_name})
        if (!engine.m_resources.get<SessionDataResource>(name))
            if (ResourceHandler<SessionDataResource> session = create_session_data(engine.m_resources, name))
                save_json_resource(*session, Json::Value(Json::objectValue));
    set_current_resource_manager(previous);
}

// A node made a child of parent, in parent's execution order.
template <class T>
T* add_node(Node& parent)
{
    T* node = engine_new<T>();
    parent.m_children.emplace_back(node);
    node->m_parent = &parent;
    return node;
}

// The link reads and writes the tree's variable of that name.
template <class T>
void link_to(Link<T>& link, const char* variable)
{
    link.m_linked = true;
    link.m_name = variable;
}

// The shop stall's tree. While the upgrade shop is closed, and was not closed in the last half
// second (the press of "a" on its Resume button must not open it again), a press of "a" by the
// player touching the stall opens it.
void write_shop_tree(const std::filesystem::path& resources_folder)
{
    const std::string file_name = std::string(shop_tree_name) + ".tree";
    const std::filesystem::path file = resources_folder / "blueprints" / file_name;
    if (!std::filesystem::exists(file))
        write_file(file.string(), "{}");
    EngineState engine(resources_folder.string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    {
        Blueprint tree(shop_tree_name);
        for (const char* name : {"shop open", "closed recently"})
        {
            IBlueprintVar* variable = FactoryManager<IBlueprintVar>::create(get_type_name<bool>());
            variable->m_blueprint = &tree;
            tree.m_vars[name].reset(variable);
        }
        tree.m_visibility.assign(tree.m_vars.size(), true);

        auto* sequence = add_node<SequenceNode>(tree);
        auto* since = add_node<TimeSinceLastCloseNode>(*sequence);
        since->m_time_to_wait = Link<float>(0.5f);
        link_to(since->m_recently_closed, "closed recently");
        link_to(since->m_menu_is_drawing, "shop open");
        for (const char* variable : {"shop open", "closed recently"})
        {
            auto* check = add_node<CheckBoolNode>(*sequence);
            link_to(check->m_bool, variable);
            check->m_bool_to_check = Link<bool>(false);
        }
        auto* touching = add_node<OnCollisionNode>(*sequence);
        touching->m_collision_time = Link<CollisionTime>(CollisionTime::all);
        touching->m_filter_by_group = Link<bool>(true);
        touching->m_collision_filter =
            Link<std::vector<CollisionGroup>>({CollisionGroup::player, CollisionGroup::player_dashing});
        auto* press = add_node<InputNode>(*touching);
        press->m_what_kind = Link<ControllerType>(ControllerType::controller);
        press->m_type = Link<PressType>(PressType::triggered);
        press->m_c_button = Link<ControllerButton>(ControllerButton::a);
        auto* open = add_node<DrawMenuNode>(*press);
        open->m_should_draw = Link<bool>(true);
        link_to(open->m_is_drawing, "shop open");
        tree.save();
    }
    set_current_resource_manager(previous);
}
} // namespace

std::int32_t session_ssao_kernel_size(std::string_view session_name)
{
    static constexpr std::pair<std::string_view, std::int32_t> kernels[] = {
        {start_session_name, 4},   {play_session_name, 4},     {second_session_name, 30},
        {hub_session_name, 40},    {route_forest_session, 36}, {boss_session_name, 1},
        {credits_session_name, 1}, {default_session_name, 52}};
    for (const auto& [name, kernel] : kernels)
        if (name == session_name)
            return kernel;
    return ssao_sample_count;
}

void write_shipped_content(const std::filesystem::path& resources_folder, const std::filesystem::path& config)
{
    write_images(resources_folder / "textures");
    write_character_images(resources_folder / "textures");
    write_icons(resources_folder / "textures" / "icons");
    write_effect_images(resources_folder / "textures");
    for (const char* folder : {"levels", "sessions", "archetypes", "blueprints"})
        std::filesystem::create_directories(resources_folder / folder);
    // The level select names sessions written later.
    make_missing_documents(resources_folder);

    // The archetypes first, so that the levels' scans find them.
    {
        EngineState engine(resources_folder.string());
        engine.m_resources.scan_resources();
        ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
        Scene* scene = make_scene_ready();
        engine.m_current_scene = scene;
        write_coin_archetypes(engine.m_resources, *scene->m_object_manager);
        write_archetypes(engine.m_resources, *scene->m_object_manager);
        write_seed_archetypes(engine.m_resources, *scene->m_object_manager);
        write_combat_archetypes(engine.m_resources, *scene->m_object_manager);
        write_level_object_archetypes(engine.m_resources, *scene->m_object_manager);
        write_arena_spawner_archetype(engine.m_resources, *scene->m_object_manager);
        write_menu_archetypes(engine.m_resources, *scene->m_object_manager);
        release_scene(scene);
        set_current_resource_manager(previous);
    }
    write_shop_tree(resources_folder);
    make_missing_documents(resources_folder);
    // Each tutorial level is a session of its own, so that a death restarts the level it happened
    // in; the doors between them load the other's session.
    write_session(resources_folder, play_session_name,
                  {{play_level_name,
                    [](ResourceManager& resources, Scene& scene)
                    {
                        build_play_level(resources, scene,
                                         {{{6.0f, 0.5f, -6.0f}, {-8.0f, 0.5f, 2.0f}, {9.0f, 0.5f, 9.0f}},
                                          {{-3.0f, coin_rest_height, -3.0f},
                                           {-1.5f, coin_rest_height, -3.0f},
                                           {0.0f, coin_rest_height, -3.0f},
                                           {1.5f, coin_rest_height, -3.0f},
                                           {3.0f, coin_rest_height, -3.0f}},
                                          second_session_name,
                                          {0.0f, 1.25f, -13.5f},
                                          glm::vec3(0.0f, 1.25f, 13.5f),
                                          Pit{{-10.0f, -10.0f}, 3.0f}});
                        // The vine is found beside the start; what it does shows as it is taken.
                        Object* vine = instantiate_at(*scene.m_object_manager,
                                                      resources.get<Archetype>("vine pick-up.arch"),
                                                      glm::vec3(-3.0f, 0.5f, 2.0f));
                        add_found_page(resources, vine, "The vine! Hold A: it pulls you to what it hits.");
                        add_first_level_objects(resources, scene);
                    }}},
                  "music_tutorial.wav");
    write_session(
        resources_folder, second_session_name,
        {{second_level_name,
          [](ResourceManager& resources, Scene& scene)
          {
              build_play_level(
                  resources, scene,
                  {{{-6.0f, 0.5f, -8.0f}, {6.0f, 0.5f, -8.0f}, {0.0f, 0.5f, -11.0f}, {-10.0f, 0.5f, 6.0f}},
                   {{-6.0f, coin_rest_height, 6.0f},
                    {-6.0f, coin_rest_height, 8.0f},
                    {6.0f, coin_rest_height, 6.0f},
                    {6.0f, coin_rest_height, 8.0f}},
                   play_session_name,
                   {0.0f, 1.25f, 13.5f},
                   std::nullopt,
                   std::nullopt});
              ObjectManager& manager = *scene.m_object_manager;
              // The player comes in by the south door; the north door leads to the tutorial's end.
              if (Object* player = find_player(manager))
              {
                  player->m_position = glm::vec3(0.0f, 0.5f, 11.5f);
                  player->invalidate_transform();
              }
              add_door(resources, manager, tutorial_end_name, {0.0f, 1.25f, -13.5f});
              // The bow is found on the way to the exit.
              Object* bow = instantiate_at(manager, resources.get<Archetype>("bow pick-up.arch"),
                                           glm::vec3(3.0f, 0.5f, -6.0f));
              add_found_page(resources, bow, "The bow! Y shoots, once you hold some arrows.");
              add_arena(resources, scene);
              add_second_level_objects(resources, scene);
          }},
         {tutorial_end_name,
          [](ResourceManager& resources, Scene& scene)
          {
              // Where the arena's last wave leads, and the second level's north door: a clearing
              // whose north exit loads the hub.
              build_play_level(resources, scene,
                               {{},
                                {{-1.5f, coin_rest_height, -4.0f},
                                 {0.0f, coin_rest_height, -4.0f},
                                 {1.5f, coin_rest_height, -4.0f}},
                                second_level_name,
                                {0.0f, 1.25f, 13.5f},
                                glm::vec3(0.0f, 1.25f, -13.5f),
                                std::nullopt});
          }}},
        "music_tutorial.wav");
    // The forest's levels come before the hub, whose gate and level select name them.
    write_generated_levels(resources_folder);
    write_session(resources_folder, hub_session_name,
                  {{hub_level_name,
                    [](ResourceManager& resources, Scene& scene)
                    {
                        build_hub(resources, scene);
                        add_hub_objects(resources, scene);
                    }}},
                  "music_hub.wav");
    write_session(resources_folder, start_session_name,
                  {{logo_level_name, build_logo_screen},
                   {start_level_name,
                    [](ResourceManager& resources, Scene& scene) { build_start_screen(resources, scene); }}},
                  "music_start.wav");
    write_session(resources_folder, boss_session_name,
                  {{boss_level_name,
                    [](ResourceManager& resources, Scene& scene) { build_boss_level(resources, scene); }}},
                  "music_boss.wav");
    write_session(resources_folder, credits_session_name,
                  {{credits_level_name,
                    [](ResourceManager& resources, Scene& scene) { build_credits(resources, scene); }}},
                  "music_credits.wav");
    write_zelk_config(start_session_name, config.string());
}
