#include "level_objects_writer.h"

#include "character_models.h"
#include "coin_writer.h"
#include "content_writer.h"
#include "particle_presets.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/entity_set_toggler.h"
#include "engine/components/icon_hierarchy.h"
#include "engine/components/light.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/resources/material.h"
#include "engine/resources/resource_manager.h"
#include "game/components/animation_cooldown.h"
#include "game/components/animation_on_collision.h"
#include "game/components/bush_particles.h"
#include "game/components/chest_logic.h"
#include "game/components/credits.h"
#include "game/components/drop.h"
#include "game/components/event_block.h"
#include "game/components/generate_dialogue.h"
#include "game/components/hiding_obstacles.h"
#include "game/components/hub_manager.h"
#include "game/components/interest_point.h"
#include "game/components/player.h"
#include "game/components/send_to_hud.h"
#include "game/components/send_to_the_hub.h"
#include "game/components/sign_logic.h"
#include "game/components/spawn_model.h"
#include "game/components/timed_objects.h"
#include "game/gameplay/render_request.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// ---- Objects --------------------------------------------------------------------------------

Material coloured(ResourceManager& resources, glm::vec4 colour, const char* image = "white.png")
{
    Material material;
    material.m_diffuse = resources.get<Texture>(image);
    material.m_diffuse_color = colour;
    return material;
}

// A body that the physics moves never: dynamic, so that the static hit boxes of the sword and the
// camera's view meet it, but without gravity, drag or contact corrections.
void add_immovable_body(Object* object)
{
    Rigidbody* body = add_body(object, true, false);
    body->m_drag = 0.0f;
    body->m_freeze_collision = glm::vec3(0.0f);
}

Object* add_box(ResourceManager& resources, ObjectManager& manager, const char* name, glm::vec3 position,
                glm::vec3 scale, glm::vec4 colour)
{
    Object* box = add_object(manager, name, position, scale);
    add_model(resources, box, "cube.obj", {colour});
    add_body(box, false, false);
    add_shape(box, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic, false);
    return box;
}

// One dialogue page: the dialogue box with a line of text, clicked (or "a") away.
RenderRequest page(ResourceManager& resources, const char* text)
{
    RenderRequest request;
    request.m_pos = glm::vec2(0.0f, -0.7f);
    request.m_sc = glm::vec2(0.62f, 0.14f);
    request.m_texture = resources.get<Texture>("dialog_box_A.png");
    request.m_text = text;
    request.m_font = resources.get<Font>("Curse Casual.ttf");
    request.m_font_c = Color{1.0f, 240.0f / 255.0f, 201.0f / 255.0f, 1.0f};
    request.m_font_size = glm::vec2(0.8f, 1.6f);
    request.m_is_dialogue = true;
    return request;
}

// A sign facing south (towards the play camera) that unfolds while the player stands at it and
// shows its one page when the player arrives. What it draws is solid: one box round the post and
// the board on it (sign.dae: a 0.15 wide post 1.2 high under a 1.2 wide board up to 1.35), so a
// player walking at it is stopped before the board's ends, not under them; the sign's own shape
// is the ghost reach where the player stands to read it.
void add_sign(ResourceManager& resources, ObjectManager& manager, glm::vec3 position, const char* text)
{
    Object* sign = add_object(manager, "sign", position);
    add_model(resources, sign, "sign.dae", {{0.45f, 0.3f, 0.15f, 1.0f}, {0.8f, 0.62f, 0.38f, 1.0f}});
    add_body(sign, false, false);
    add_shape(sign, Collider_Mesh::sphere, glm::vec3(2.6f), CollisionGroup::basic, true,
              glm::vec3(0.0f, 0.5f, 0.0f));
    sign->add_component<SignLogic>()->m_animation_speed = 1.0f;
    GenerateDialogue* dialogue = sign->add_component<GenerateDialogue>();
    dialogue->m_show_on_collision = true;
    dialogue->m_render_requests = {page(resources, text)};
    Object* post = add_object(manager, "sign post", position + glm::vec3(0.0f, 0.675f, 0.0f),
                              glm::vec3(1.2f, 1.35f, 0.3f));
    add_body(post, false, false);
    add_shape(post, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic, false);
    sign->attach_child(post);
}

// ---- Archetypes -----------------------------------------------------------------------------

// A heart pick-up: a red heart that falls where it is thrown, is drawn to a player nearby and gives
// back one point of life; the heart that flies to the HUD is left where it was picked up.
Object* add_heart(ResourceManager& resources, ObjectManager& manager, const char* name, float size)
{
    Object* heart = add_object(manager, name, glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(size));
    add_character_model(resources, heart, "heart");
    add_body(heart, true, true);
    add_shape(heart, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::drop, false);
    Drop* drop = heart->add_component<Drop>();
    drop->m_dropType = DropType::health;
    drop->m_heals = 1;
    drop->m_magnetism_active = true;
    drop->m_max_time = 0.5f;
    drop->m_dist_drop = 3.0f;
    drop->m_vel_drop = 2.0f;
    drop->m_acc_drop = 12.0f;
    drop->m_peak_drop = 30.0f;
    drop->m_sound = resources.get<Sound>("s_heart.wav");
    drop->m_particles = resources.get<Archetype>("collected heart.arch");
    return heart;
}
} // namespace

Object* find_player(ObjectManager& manager)
{
    for (const auto& [id, object] : manager.objects())
        if (object->get_component<Player>() != nullptr)
            return object.get();
    return nullptr;
}

void add_found_page(ResourceManager& resources, Object* pick_up, const char* text)
{
    if (pick_up == nullptr)
        return;
    GenerateDialogue* dialogue = pick_up->add_component<GenerateDialogue>();
    dialogue->m_show_on_collision = true;
    dialogue->m_render_requests = {page(resources, text)};
}

void write_level_object_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    // What a picked heart leaves: a small heart that flies towards the camera, to the point one
    // unit before it that the HUD's counters are given, and is gone there. It is small, as that
    // point lies near the middle of the view.
    Object* collected = add_object(manager, "collected heart", glm::vec3(0.0f), glm::vec3(0.08f));
    add_character_model(resources, collected, "heart");
    collected->add_component<SendToHud>();
    save_archetype(resources, "collected heart.arch", collected);

    save_archetype(resources, "heart.arch", add_heart(resources, manager, "heart", 0.4f));
    // The shrine's gift: a heart that grows out of the floor to the size of the others.
    Object* growing = add_heart(resources, manager, "growing heart", 0.05f);
    TimedEnlarging* grow = growing->add_component<TimedEnlarging>();
    grow->m_final_size = glm::vec3(0.4f);
    grow->m_time = 1.0f;
    save_archetype(resources, "growing heart.arch", growing);
}

void add_first_level_objects(ResourceManager& resources, Scene& scene)
{
    add_sign(resources, *scene.m_object_manager, glm::vec3(3.0f, 0.0f, 2.5f),
             "X swings the sword, B dashes. Press A to go on.");
}

namespace
{
// The shrine in the west of the second level: a nook between two walls and the field's west wall,
// whose open east side a wall pops into, with a dust cloud, when the player steps on the plate in
// front of the chest; five seconds later the wall pops away for good and a heart grows where the
// plate lies. The chest opens to a sword hit and throws coins of every colour, and by chance hearts
// and arrows.
const glm::vec3 shrine_centre(-12.5f, 0.0f, 1.0f);

void add_shrine(ResourceManager& resources, ObjectManager& manager)
{
    const glm::vec4 stone(0.5f, 0.5f, 0.55f, 1.0f);
    for (const float z : {-2.0f, 4.0f})
        add_box(resources, manager, "shrine wall", glm::vec3(-12.5f, 1.0f, z), glm::vec3(5.0f, 2.0f, 0.5f),
                stone);

    Object* door = add_box(resources, manager, "shrine door", glm::vec3(-10.25f, 1.0f, 1.0f),
                           glm::vec3(0.5f, 2.0f, 5.5f), glm::vec4(0.6f, 0.55f, 0.5f, 1.0f));
    // Open until its first pop, which applies the saved solid and visible values.
    door->get_component<Model>()->m_visible = false;
    door->get_component<Collider>()->m_colliders.front().m_ghost = true;
    PoppingWall* wall = door->add_component<PoppingWall>();
    wall->m_data = make_content_particles(resources, ContentParticles::popping_wall_dust);
    EventBlock* shut = door->add_component<EventBlock>();
    shut->m_use_time = true;
    shut->m_blocking_time = 5.0f;

    Object* gift = add_object(manager, "shrine gift", shrine_centre + glm::vec3(1.0f, 0.3f, 1.5f));
    gift->add_component<SpawnModel>();
    SpawnModel* spawn = gift->get_component<SpawnModel>();
    spawn->m_spawn_at_parent = true;
    spawn->m_archetype_to_spawn = resources.get<Archetype>("growing heart.arch");
    EventBlock* give = gift->add_component<EventBlock>();
    give->m_use_time = true;
    give->m_blocking_time = 5.0f;

    Object* plate = add_object(manager, "shrine plate", shrine_centre + glm::vec3(1.0f, 0.02f, 1.5f),
                               glm::vec3(1.6f, 0.04f, 1.6f));
    add_model(resources, plate, "cube.obj", {{0.75f, 0.6f, 0.3f, 1.0f}});
    add_body(plate, false, false);
    add_shape(plate, Collider_Mesh::aabb, glm::vec3(1.0f, 20.0f, 1.0f), CollisionGroup::basic, true);
    ActivateEventBlock* trigger = plate->add_component<ActivateEventBlock>();
    trigger->m_event_blocks_name = {"shrine door", "shrine gift"};
    trigger->m_collisions = {CollisionGroup::player, CollisionGroup::player_dashing};

    Object* chest = add_object(manager, "chest", shrine_centre + glm::vec3(-1.0f, 0.0f, 0.0f));
    add_model(resources, chest, "chest.dae",
              {{0.55f, 0.33f, 0.15f, 1.0f}, {0.62f, 0.4f, 0.18f, 1.0f}, {0.95f, 0.8f, 0.3f, 1.0f}});
    add_immovable_body(chest);
    add_shape(chest, Collider_Mesh::aabb, glm::vec3(1.0f, 0.85f, 0.7f), CollisionGroup::basic, false,
              glm::vec3(0.0f, 0.42f, 0.0f));
    ChestLogic* logic = chest->add_component<ChestLogic>();
    logic->m_force = 3.0f;
    logic->m_force_y = 6.0f;
    logic->m_time_until_drop = 0.6f;
    logic->m_effect = resources.get<Sound>("s_chest.wav");
    DropGenerator& drops = logic->m_drops;
    drops.m_coin_archs = coin_archetypes(resources);
    drops.m_spawn_value = 30;
    drops.m_heart_drop = resources.get<Archetype>("heart.arch");
    drops.m_heart_max = 2;
    drops.m_heart_chance = 100.0f;
    drops.m_ammo_drop = resources.get<Archetype>("arrows.arch");
    drops.m_ammo_max = 2;
    drops.m_ammo_chance = 100.0f;
    // Until it is opened the lid lifts now and then.
    chest->add_component<AnimationCooldown>()->m_cooldown = 2.0f;
}

// A practice target on a post that tips over at the first arrow or sword hit; until then arrows
// aim at it.
void add_target(ResourceManager& resources, ObjectManager& manager, glm::vec3 position)
{
    Object* target = add_object(manager, "target", position);
    add_model(resources, target, "target.dae", {{0.45f, 0.3f, 0.15f, 1.0f}, {0.9f, 0.85f, 0.8f, 1.0f}});
    add_body(target, false, false);
    add_shape(target, Collider_Mesh::aabb, glm::vec3(0.9f, 1.6f, 0.4f), CollisionGroup::basic, false,
              glm::vec3(0.0f, 0.8f, 0.0f));
    AnimationOnCollision* fall = target->add_component<AnimationOnCollision>();
    fall->m_collisions_to_check = {CollisionGroup::arrow_attack, CollisionGroup::sword_attack};
    fall->m_animation_number = 0;
}

// A bush the player walks through, throwing leaves: a ghost shape of the bush group around it.
void add_bush(ResourceManager& resources, ObjectManager& manager, glm::vec3 position)
{
    Object* bush = add_object(manager, "bush", position);
    Model* model = add_model(resources, bush, "prop_bush.obj", {});
    model->m_materials = {coloured(resources, glm::vec4(1.0f), "palette_spring.png")};
    add_body(bush, false, false);
    add_shape(bush, Collider_Mesh::sphere, glm::vec3(1.4f), CollisionGroup::bush, true,
              glm::vec3(0.0f, 0.5f, 0.0f));
}
} // namespace

void add_second_level_objects(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_sign(resources, manager, glm::vec3(3.5f, 0.0f, -2.0f),
             "The shrine in the west holds arrows for the bow.");
    add_target(resources, manager, glm::vec3(8.0f, 0.0f, -9.0f));
    for (const float x : {-1.6f, 0.0f, 1.6f})
        add_bush(resources, manager, glm::vec3(x, 0.0f, 9.5f));
    // The player's leaves where it walks into a bush, with their rustle.
    if (Object* player = find_player(manager))
        player->add_component<BushParticles>()->m_sound = resources.get<Sound>("s_bush.wav");
    add_shrine(resources, manager);
}

namespace
{
// A point of the hub that the play camera keeps in view when it comes near: a tall ghost column at
// position (the camera's view reaches it from above).
void add_interest_point(ObjectManager& manager, const char* name, glm::vec3 position, unsigned int weight)
{
    Object* point = add_object(manager, name, position);
    add_immovable_body(point);
    add_shape(point, Collider_Mesh::aabb, glm::vec3(2.0f, 40.0f, 2.0f), CollisionGroup::basic, true,
              glm::vec3(0.0f, 14.0f, 0.0f));
    point->add_component<InterestPoint>()->m_weight = weight;
}

// The head of a set of decorations: a folder of the editor's hierarchy holding the set.
Object* add_set(ResourceManager& resources, ObjectManager& manager, const char* name)
{
    Object* head = add_object(manager, name, glm::vec3(0.0f));
    IconHierarchy* icon = head->add_component<IconHierarchy>();
    icon->m_icon = resources.get<Texture>("folder.png");
    return head;
}
} // namespace

void add_hub_objects(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    add_interest_point(manager, "vendor view", glm::vec3(-6.0f, 0.0f, -7.0f), 1);
    add_interest_point(manager, "shop view", glm::vec3(6.0f, 0.0f, -7.0f), 1);
    add_interest_point(manager, "forest gate view", glm::vec3(0.0f, 0.0f, -13.0f), 2);
    if (Object* host = manager.find_by_name("hub manager"))
        host->add_component<WelcomeToHub>();

    // Flowers along the banks in the warm seasons, lanterns for the festival: the hub shows one
    // set, the first.
    Object* flowers = add_set(resources, manager, "hub flowers");
    Object* lanterns = add_set(resources, manager, "hub lanterns");
    const glm::vec3 places[] = {{-11.0f, 0.0f, 4.0f},  {-4.0f, 0.0f, 12.0f}, {4.0f, 0.0f, 12.5f},
                                {-11.0f, 0.0f, -4.0f}, {11.0f, 0.0f, -4.0f}, {-2.5f, 0.0f, -11.0f}};
    for (const glm::vec3& place : places)
    {
        Object* flower = add_object(manager, "flowers", place);
        add_model(resources, flower, "prop_flowers.obj", {})->m_materials = {
            coloured(resources, glm::vec4(1.0f), "palette_spring.png")};
        flowers->attach_child(flower);
        Object* lantern = add_object(manager, "lantern", place + glm::vec3(0.0f, 0.6f, 0.0f),
                                     glm::vec3(0.25f, 1.2f, 0.25f));
        add_model(resources, lantern, "cube.obj", {{0.95f, 0.75f, 0.3f, 1.0f}});
        lanterns->attach_child(lantern);
    }
    EntitySetToggler* decor =
        add_object(manager, "hub decor", glm::vec3(0.0f))->add_component<EntitySetToggler>();
    decor->m_entity_set_names = {"hub flowers", "hub lanterns"};
    decor->m_current_set_idx = 0;
}

void build_logo_screen(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    // The screen stands high above the liquid plane every scene draws (at y = -1.5), which the
    // camera's view then meets only far behind the board.
    const glm::vec3 centre(0.0f, 20.0f, 0.0f);
    Object* settings = add_object(manager, "level settings", glm::vec3(0.0f));
    for (const char* type : {"GraphicsSettings", "PhysicsSettings", "GameSettings"})
        settings->add_component_by_name(type);
    // The light falls straight on the logo.
    Object* light = add_object(manager, "light", centre + glm::vec3(0.0f, 0.0f, 10.0f));
    Light* front = light->add_component<Light>();
    front->m_type = LightType::directional;
    front->m_direction = glm::vec3(0.0f, 0.0f, -1.0f);
    for (Camera** slot : {&manager.m_camera_play, &manager.m_camera_editor})
    {
        Object* object = add_object(manager, slot == &manager.m_camera_play ? "camera play" : "camera editor",
                                    centre + glm::vec3(0.0f, 0.0f, 10.0f));
        Camera* camera = object->add_component<Camera>();
        camera->m_perspective = true;
        camera->m_fov = 50.0f;
        *slot = camera;
    }
    // The logo's image on the front of a thin board that fills the view.
    Object* board = add_object(manager, "logo", centre, glm::vec3(16.5f, 9.3f, 0.05f));
    add_model(resources, board, "cube.obj", {})->m_materials = {
        coloured(resources, glm::vec4(1.0f), "ravelto.png")};
    add_object(manager, "logo timer", glm::vec3(0.0f))->add_component<RaveltoLogo>()->m_max_timer = 2.5f;
}
