#include "generated_levels_writer.h"

#include "coin_writer.h"
#include "content_sounds.h"
#include "content_writer.h"
#include "particle_presets.h"

#include "engine/base/report.h"
#include "engine/components/collider.h"
#include "engine/components/level_generation_properties.h"
#include "engine/components/level_generator.h"
#include "engine/components/model.h"
#include "engine/components/palette_preservation.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/graphics/particle_preset.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_data/raw_texture.h"
#include "engine/physics/collision_table.h"
#include "engine/resources/material.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "game/components/enemy_life.h"
#include "game/components/falling_tile.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/core/game.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// ---- Tiles ------------------------------------------------------------------------------------

// A tile of master.biome and the letter that paints it in the maps below.
struct TileRecipe
{
    char letter;
    const char* name;
    std::uint8_t r, g, b;
    bool ground;
    const char* prop; // archetype placed on every cell, or null
    float y_offset;
};

// Walls and the front band take wall pieces; holes and falling tiles have no ground piece (a hole
// shows water far below, a falling tile is its own platform); mud, ice, slabs and thorns lie on
// the ground piece.
const TileRecipe tile_recipes[] = {
    {'.', "Ground", 0, 255, 0, true, nullptr, 0.0f},
    {'#', "Wall", 0, 0, 0, true, nullptr, 0.0f},
    {'=', "Wall2", 80, 80, 80, true, nullptr, 0.0f},
    {'D', "LevelChange", 255, 0, 0, true, nullptr, 0.0f},
    {'o', "Hole", 0, 0, 255, false, "prop water.arch", -1.6f},
    {'m', "Mud", 120, 70, 20, true, "prop mud.arch", 0.0f},
    {'i', "Ice", 150, 220, 255, true, "prop ice.arch", 0.0f},
    {'t', "Thorns", 160, 0, 160, true, "thorns.arch", 0.0f},
    {'f', "Falling Tile", 255, 160, 0, false, "falling tile.arch", 0.0f},
    {'s', "slabs", 200, 200, 200, true, "prop slab.arch", 0.0f},
};

const TileRecipe* recipe_of(char letter)
{
    for (const TileRecipe& recipe : tile_recipes)
        if (recipe.letter == letter)
            return &recipe;
    return nullptr;
}

// ---- Levels -----------------------------------------------------------------------------------

// An enemy of a level: the kind (its archetype is "<kind>.arch") and its cell, which has ground.
struct EnemyPlace
{
    const char* kind;
    int x, y;
};

// A level's tile map (rows from the top, 30 by 22 cells, one letter of tile_recipes each), its
// biome, where the player starts and where its enemies and coins are (cells). The camera keeps
// its focus 4.8 cells inside the map's edges, so the player starts inside that frame, where the
// camera shows it.
// Each door is a block of "LevelChange" cells five wide and two deep against the north wall. The
// door's frame posts stand on the block's outer columns, so the opening between them is three
// cells wide, as wide as the way that leads to it. The cells beside the block are walls, so the
// posts' fronts are level with the wall's and no corner beside a post holds a player walking
// along it; they are "Wall2", because a "Wall" tile beside the block would give it a second door
// on that side.
struct LevelPlan
{
    const char* name;
    const char* map_name;
    const char* biome;
    std::vector<const char*> rows;
    int start_x, start_y;
    std::vector<EnemyPlace> enemies;
    std::vector<std::pair<int, int>> coins;
};

const LevelPlan level_plans[3] = {
    {forest_level_names[0],
     "Forest_01",
     "Forest",
     {
         "##############################", "###.......=DDDDD=........#####", "##........=DDDDD=.........####",
         "#.....###...sss.....oo.....###", "#.....###...sss....oooo.....##", "#...........sss.....oo.......#",
         "#....mmmm...sss..............#", "#...mmmmmm..sss.....###......#", "#....mmmm...sss.....###......#",
         "#...........sss..............#", "#..ooo......sss.......tt.....#", "#..ooo..................tt...#",
         "#..........#####.............#", "#..........#####......oooo...#", "#.....................oooo...#",
         "#....ssssssssss..............#", "#....s........s.....####.....#", "#....s........s.....####.....#",
         "##...s........s..............#", "###...........s..............#", "####.........................#",
         "==============================",
     },
     17,
     16,
     {{"minion", 8, 9}, {"minion", 21, 10}, {"minion", 9, 17}, {"knockback", 24, 18}},
     {{10, 14}, {11, 14}, {12, 14}, {17, 6}, {18, 6}, {25, 15}, {26, 15}}},
    {forest_level_names[1],
     "Forest_02",
     "Meadow",
     {
         "##############################", "##..=DDDDD=...............####", "#...=DDDDD=................###",
         "#.....fff.........iiiiii.....#", "#.....fff........iiiiiiii....#", "#..ooooffooo.....iiiiiiii....#",
         "#..ooooffooo......iiiiii.....#", "#..ooooffooo.................#", "#......ff.......###..........#",
         "#......ff.......###.....tt...#", "#.......................tt...#", "#......................tttt..#",
         "#...####.....................#", "#...####.....sssssssssss.....#", "#............s.........s.....#",
         "#............s..ooo....s.....#", "#..tt........s..ooo....s.....#", "#..tt........s.........s.....#",
         "#............sssssssssss.....#", "##...........................#", "###........................###",
         "==============================",
     },
     20,
     16,
     {{"minion", 20, 9}, {"minion", 8, 15}, {"minion", 26, 16}, {"minion", 12, 10}, {"maxion", 20, 12}},
     {{19, 4}, {20, 4}, {21, 4}, {22, 4}, {15, 16}, {20, 16}, {3, 9}}},
    {forest_level_names[2],
     "Forest_03",
     "Pinewood",
     {
         "##############################", "##################=DDDDD=#####", "##................=DDDDD=....#",
         "#....ttt............sss......#", "#....ttt.....oooo...sss.mmm..#", "#............oooo...sss.mmm..#",
         "#..iiiiii...........sss......#", "#..iiiiii...####....sss...oo.#", "#..iiiiii...####....fff...oo.#",
         "#...................fff......#", "#..oooo.............sss......#", "#..oooo.....tt......sss......#",
         "#...........tt......sss..###.#", "#...mmmm............sss..###.#", "#...mmmm....ooooooooffoooo...#",
         "#...........ooooooooffoooo...#", "#...........ssssssssss.......#", "#....###............s........#",
         "#....###............s...ii...#", "##..................s...ii...#", "###.........................##",
         "==============================",
     },
     16,
     17,
     {{"minion", 8, 10},
      {"minion", 10, 5},
      {"minion", 25, 10},
      {"minion", 9, 18},
      {"minion", 27, 4},
      {"maxion", 8, 16},
      {"knockback", 16, 18}},
     {{4, 7}, {5, 7}, {6, 7}, {7, 7}, {27, 17}, {27, 18}, {17, 12}}},
};

constexpr int map_width = 30;
constexpr int map_height = 22;

// The centre of cell (x, y) in the level, where the generator puts it, at height y_up.
glm::vec3 cell_position(int x, int y, float y_up)
{
    return {x - map_width / 2.0f, y_up, y - map_height / 2.0f};
}

// ---- Props ------------------------------------------------------------------------------------

// An object showing mesh in the palette's colours, saved as the archetype name: a Model and the
// PalettePreservation that re-colours it with the season, and nothing else, so that welding
// merges it into the level mesh.
Object* make_prop(ResourceManager& resources, ObjectManager& manager, const char* mesh)
{
    Object* object = manager.create_object();
    object->m_name = mesh;
    Model* model = object->add_component<Model>();
    model->m_mesh = resources.get<Mesh>(mesh);
    model->sync_animations();
    model->reset_materials();
    if (model->m_materials.empty())
        model->m_materials.emplace_back();
    model->m_materials.front().m_diffuse = resources.get<Texture>("palette_spring.png");
    object->add_component<PalettePreservation>();
    return object;
}

void save_as_archetype(ResourceManager& resources, const char* name, Object* object)
{
    link_to_archetype(*object, name);
    create_archetype(resources, name, object);
    object->destroy();
    object->m_scene->m_object_manager->destroy_pending();
}

void write_prop_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    const struct
    {
        const char* archetype;
        const char* mesh;
    } props[] = {
        {"prop tree.arch", "prop_tree.obj"},       {"prop pine.arch", "prop_pine.obj"},
        {"prop rock.arch", "prop_rock.obj"},       {"prop bush.arch", "prop_bush.obj"},
        {"prop flowers.arch", "prop_flowers.obj"}, {"prop grass.arch", "prop_grass.obj"},
        {"prop slab.arch", "prop_slab.obj"},       {"prop mud.arch", "prop_mud.obj"},
        {"prop ice.arch", "prop_ice.obj"},         {"prop water.arch", "prop_water.obj"},
    };
    for (const auto& prop : props)
        save_as_archetype(resources, prop.archetype, make_prop(resources, manager, prop.mesh));

    // Thorns hurt the player who walks into them: a ghost box of the low hazard over the cell.
    // With its body and collider the bed is still welded, its box copied onto the level.
    Object* thorns = make_prop(resources, manager, "prop_thorns.obj");
    Rigidbody* thorn_body = thorns->add_component<Rigidbody>();
    thorn_body->m_dynamic = false;
    thorn_body->m_gravity = false;
    Collider* thorn_collider = thorns->add_component<Collider>();
    thorn_collider->m_colliders.resize(1);
    Collider_Mesh& hitbox = thorn_collider->m_colliders.front();
    hitbox.m_type = Collider_Mesh::aabb;
    hitbox.m_offset = glm::vec3(0.0f, 0.3f, 0.0f);
    hitbox.m_scale = glm::vec3(0.8f, 0.6f, 0.8f);
    hitbox.m_ghost = true;
    hitbox.m_group = static_cast<int>(CollisionGroup::_derived_from_parent);
    hitbox.m_owner = thorn_collider;
    thorn_collider->m_collision_group = CollisionGroup::hazard_low;
    thorn_collider->m_bounds_state = Collider::bounds_reshaped;
    save_as_archetype(resources, "thorns.arch", thorns);

    // A falling tile: a platform over a hole that sinks a moment after the player steps on it and
    // rises back. Its Falling_Tile keeps it out of the level mesh; its grass top is its first
    // child, which takes the season's colour.
    Object* tile = make_prop(resources, manager, "prop_falling_tile.obj");
    Rigidbody* tile_body = tile->add_component<Rigidbody>();
    tile_body->m_dynamic = false;
    tile_body->m_gravity = false;
    Collider* tile_collider = tile->add_component<Collider>();
    tile_collider->m_colliders.resize(1);
    Collider_Mesh& platform = tile_collider->m_colliders.front();
    platform.m_type = Collider_Mesh::aabb;
    platform.m_offset = glm::vec3(0.0f, -0.2f, 0.0f);
    platform.m_scale = glm::vec3(0.96f, 0.4f, 0.96f);
    platform.m_group = static_cast<int>(CollisionGroup::_derived_from_parent);
    platform.m_owner = tile_collider;
    tile_collider->m_collision_group = CollisionGroup::basic;
    tile_collider->m_bounds_state = Collider::bounds_reshaped;
    Falling_Tile* falling = tile->add_component<Falling_Tile>();
    falling->m_speed_fall = 1.5f;
    falling->m_speed_recover = 0.5f;
    falling->m_min_height = -3.0f;
    falling->m_time_up = 0.6f;
    falling->m_time_down = 2.0f;
    Object* top = make_prop(resources, manager, "prop_falling_tile_top.obj");
    top->m_name = "falling tile top";
    tile->attach_child(top);
    save_as_archetype(resources, "falling tile.arch", tile);
}

// ---- Biome data -------------------------------------------------------------------------------

BiomeProp archetype_prop(ResourceManager& resources, const char* archetype, float min_scale, float max_scale,
                         float probability, float collider_ratio)
{
    BiomeProp prop;
    prop.m_archetype_bool = true;
    prop.m_archetype = resources.get<Archetype>(archetype);
    prop.m_name = archetype;
    prop.m_min_scale = min_scale;
    prop.m_max_scale = max_scale;
    prop.m_probability = probability;
    prop.m_collider_ratio = collider_ratio;
    return prop;
}

LevelGenerationData make_generation_data(ResourceManager& resources)
{
    LevelGenerationData data;
    // Index 2 is the front band's: low props that keep the view on the level clear.
    BiomeHandler forest;
    forest.m_name = "Forest";
    forest.m_props = {archetype_prop(resources, "prop tree.arch", 0.8f, 1.5f, 0.5f, 0.7f),
                      archetype_prop(resources, "prop pine.arch", 0.8f, 1.4f, 0.2f, 0.6f),
                      archetype_prop(resources, "prop bush.arch", 0.7f, 1.2f, 0.2f, 0.5f),
                      archetype_prop(resources, "prop rock.arch", 0.6f, 1.3f, 0.1f, 0.5f)};
    BiomeHandler meadow;
    meadow.m_name = "Meadow";
    meadow.m_props = {archetype_prop(resources, "prop bush.arch", 0.8f, 1.4f, 0.35f, 0.5f),
                      archetype_prop(resources, "prop flowers.arch", 0.8f, 1.5f, 0.3f, 0.4f),
                      archetype_prop(resources, "prop tree.arch", 0.8f, 1.3f, 0.2f, 0.7f),
                      archetype_prop(resources, "prop rock.arch", 0.5f, 1.0f, 0.15f, 0.5f)};
    BiomeHandler front;
    front.m_name = "Front";
    front.m_props = {archetype_prop(resources, "prop grass.arch", 0.8f, 1.5f, 0.5f, 0.3f),
                     archetype_prop(resources, "prop flowers.arch", 0.7f, 1.2f, 0.3f, 0.35f),
                     archetype_prop(resources, "prop rock.arch", 0.3f, 0.6f, 0.2f, 0.4f)};
    BiomeHandler pinewood;
    pinewood.m_name = "Pinewood";
    pinewood.m_props = {archetype_prop(resources, "prop pine.arch", 0.9f, 1.7f, 0.6f, 0.6f),
                        archetype_prop(resources, "prop rock.arch", 0.7f, 1.5f, 0.25f, 0.55f),
                        archetype_prop(resources, "prop bush.arch", 0.6f, 1.0f, 0.15f, 0.5f)};
    data.m_biomes = {forest, meadow, front, pinewood};

    for (const TileRecipe& recipe : tile_recipes)
    {
        TileData tile;
        tile.m_name = recipe.name;
        tile.m_color = {recipe.r, recipe.g, recipe.b};
        tile.m_ground = recipe.ground;
        tile.m_y_offset = recipe.y_offset;
        tile.m_num_props = 1;
        if (recipe.prop != nullptr)
            tile.m_props = {archetype_prop(resources, recipe.prop, 1.0f, 1.0f, 1.0f, 0.5f)};
        data.m_tiles.push_back(tile);
    }
    std::stable_sort(data.m_tiles.begin(), data.m_tiles.end(), tile_name_less);

    // Two ground pieces, two edge pieces, then the outer and the inner corner.
    for (const char* mesh : {"piece_ground.obj", "piece_ground_pebbles.obj", "piece_edge.obj",
                             "piece_edge_stone.obj", "piece_corner_outer.obj", "piece_corner_inner.obj"})
        data.m_ground_meshes.push_back(resources.get<Mesh>(mesh));
    data.m_ground_count = 2;
    data.m_wall_count = 2;
    for (const char* palette :
         {"palette_spring.png", "palette_autumn.png", "palette_winter.png", "palette_summer.png"})
        data.m_palettes.push_back(resources.get<Texture>(palette));
    return data;
}

// ---- Tile maps --------------------------------------------------------------------------------

// Paints the level's rows into its tile map and writes it with the tile map's own writer, which
// writes relative to the working folder: the folder holding resources for the time of the write.
void write_tile_map(const std::filesystem::path& resources_folder, const LevelPlan& level)
{
    RawTextureHandler map;
    map.m_map_name = level.map_name;
    map.m_map_width = map_width;
    map.m_map_height = map_height;
    for (const char* row : level.rows)
    {
        const std::string text = row;
        if (text.size() != static_cast<std::size_t>(map_width))
            report_error(std::string("Tile map row of ") + level.name + " is not " +
                         std::to_string(map_width) + " cells long: " + text);
        for (int x = 0; x < map_width; ++x)
        {
            const TileRecipe* recipe = x < static_cast<int>(text.size()) ? recipe_of(text[x]) : nullptr;
            if (recipe == nullptr)
                recipe = &tile_recipes[0];
            map.m_pixels.insert(map.m_pixels.end(), {recipe->r, recipe->g, recipe->b});
        }
    }
    map.m_loaded = true;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(resources_folder.parent_path());
    map.save_tile_map(level.map_name);
    std::filesystem::current_path(previous);
}

// ---- Levels -----------------------------------------------------------------------------------

// A dust of puffs of that look, for an emitter that has no texture yet.
void give_puffs(ResourceManager& resources, ParticleEmitterData& data, ContentParticles look)
{
    if (data.m_texture)
        return;
    apply_particle_preset(content_particles(look), data, &resources);
}

void build_level(ResourceManager& resources, Scene& scene, const LevelPlan& level,
                 const std::vector<ResourceHandler<Level>>& levels, std::size_t index)
{
    ObjectManager& manager = *scene.m_object_manager;
    // The generator first, on the object the camera takes the level's bounds from: the camera
    // reads the size of its tile map when it enters the scene, after the objects made before it.
    Object* owner = manager.create_object();
    owner->m_name = "level";
    LevelGenerator* generator = owner->add_component<LevelGenerator>();
    generator->m_texture.m_map_name = level.map_name;
    generator->m_biome_to_use = level.biome;
    generator->m_biomedistance = 10;
    generator->m_density = 0.05f;
    if (index + 1 < levels.size())
    {
        generator->m_use_levels = true;
        generator->m_doors = {levels[index + 1]};
    }
    else
    {
        generator->m_use_levels = false;
        generator->m_session_doors = {resources.get<SessionDataResource>(boss_session_name)};
    }

    // The fall handling that generating adds to the level's object is made here, so that it is
    // saved with its splash sound and generating keeps it.
    owner->add_component<RespawnOnFall>();
    // The editor of the biome data the level is generated from, beside its generator.
    owner->add_component<LevelGenerationProperties>();

    add_play_level_parts(resources, scene, cell_position(level.start_x, level.start_y, 0.5f));
    add_forest_ambience(resources, manager);
    // The player's walk dust and dash trail, while the player holds none of its own: small pale
    // puffs at the feet that die out within half a second.
    Object* hero = manager.find_by_name("player");
    if (Player* player = hero != nullptr ? hero->get_component<Player>() : nullptr)
    {
        give_puffs(resources, player->m_movement.m_movement_particles, ContentParticles::forest_walk_puffs);
        give_puffs(resources, player->m_movement.m_dash_part, ContentParticles::forest_dash_puffs);
    }

    // Enemies that throw coins and, now and then, a potion.
    const ResourceHandler<Archetype> token = resources.get<Archetype>("token.arch");
    const ResourceHandler<Archetype> potion = resources.get<Archetype>("potion.arch");
    for (const EnemyPlace& place : level.enemies)
        if (Object* enemy =
                instantiate_at(manager, resources.get<Archetype>(std::string(place.kind) + ".arch"),
                               cell_position(place.x, place.y, 0.5f)))
        {
            enemy->m_archetype_name = place.kind;
            if (EnemyLife* life = enemy->get_component<EnemyLife>())
            {
                DropGenerator& drops = life->m_drops;
                drops.m_coin_archs = coin_archetypes(resources);
                drops.m_spawn_value = 3;
                drops.m_potion_drop = potion;
                drops.m_potion_max = 1;
                drops.m_potion_chance = 25.0f;
            }
        }
    for (const auto& [x, y] : level.coins)
        if (Object* coin = instantiate_at(manager, token, cell_position(x, y, coin_rest_height)))
            coin->m_archetype_name = "token";
}

// The table of the generated levels' collisions: the walls that the generator raises over holes
// keep enemies from walking into them (group enemy_wall), but not the player; pick-ups are kept
// apart as in the other play sessions.
ResourceHandler<ColTable> write_collision_table(ResourceManager& resources)
{
    CollisionTable cells;
    cells.init();
    const int wall = static_cast<int>(CollisionGroup::enemy_wall);
    for (const CollisionGroup group : {CollisionGroup::player, CollisionGroup::player_dashing})
    {
        const int other = static_cast<int>(group);
        cells.m_table[wall][other] = static_cast<int>(CollisionResponse::ignore);
        cells.m_table[other][wall] = static_cast<int>(CollisionResponse::ignore);
    }
    keep_pick_ups_apart(cells);
    return save_collision_table(resources, "generated levels.table", cells);
}
} // namespace

void write_generated_levels(const std::filesystem::path& resources_folder)
{
    for (const char* folder : {"biome_data", "levels", "sessions", "archetypes"})
        std::filesystem::create_directories(resources_folder / folder);

    // The props' archetypes first, so that the biome data's scan finds them.
    {
        EngineState engine(resources_folder.string());
        engine.m_resources.scan_resources();
        ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
        Scene* scene = make_scene_ready();
        engine.m_current_scene = scene;
        write_prop_archetypes(engine.m_resources, *scene->m_object_manager);
        release_scene(scene);
        set_current_resource_manager(previous);
    }

    EngineState engine(resources_folder.string());
    engine.m_resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&engine.m_resources);
    save_master_biome(make_generation_data(engine.m_resources),
                      (resources_folder / "biome_data" / "master.biome").string());
    for (const LevelPlan& level : level_plans)
        write_tile_map(resources_folder, level);

    // The boss's session is written with the boss level; until then an empty one stands for it,
    // so that the last door can name it.
    if (!engine.m_resources.get<SessionDataResource>(boss_session_name))
        if (ResourceHandler<SessionDataResource> boss =
                create_session_data(engine.m_resources, boss_session_name))
            save_json_resource(*boss, Json::Value(Json::objectValue));

    std::vector<ResourceHandler<Level>> levels;
    for (const char* name : forest_level_names)
    {
        ResourceHandler<Level> level = engine.m_resources.get<Level>(name);
        if (!level)
        {
            Scene* empty = make_scene_ready();
            level = create_level(engine.m_resources, name, *empty);
            release_scene(empty);
        }
        levels.push_back(level);
    }
    Game& game = game_record();
    const unsigned saved_max_ammo = game.m_max_ammo;
    game.m_max_ammo = forest_max_ammo;
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        Scene* scene = make_scene_ready();
        engine.m_current_scene = scene;
        engine.m_current_level = levels[i];
        build_level(engine.m_resources, *scene, level_plans[i], levels, i);
        set_up_scene_audio(engine.m_resources, *scene);
        save_level(*levels[i], *scene);
        engine.m_level_scenes.emplace(levels[i], scene);
    }
    game.m_max_ammo = saved_max_ammo;

    engine.m_current_level = levels.front();
    engine.m_current_scene = engine.find_scene(engine.m_current_level);
    engine.m_physics.m_gravity = glm::vec3(0.0f, -20.0f, 0.0f);
    engine.m_physics.m_show_colliders = false;
    engine.m_physics.m_collision_table_res = write_collision_table(engine.m_resources);
    engine.m_session_properties.m_style = Season::spring;
    engine.m_session_properties.m_simple = true;
    engine.m_session_properties.m_music_simple = engine.m_resources.get<Sound>(forest_music);
    engine.m_graphics.m_ssao_kernel_size = session_ssao_kernel_size(forest_session_name);
    ResourceHandler<SessionDataResource> session =
        engine.m_resources.get<SessionDataResource>(forest_session_name);
    if (!session)
        session = create_session_data(engine.m_resources, forest_session_name);
    save_session(engine, session);
    delete_all_scenes(engine);
    set_current_resource_manager(previous);
}
