// The level generator's algorithm: the generation passes (cells, colliders, biome props, doors)
// and welding, defined here as members of LevelGenerator (engine/components/level_generator.h),
// whose own file keeps its tile map, its event and its inspector panel.
//
// Index
//   Shared helpers        palette, piece meshes, object creation
//   Generation driver     begin_generation, step
//   Cells pass            generate_cell and the piece placement
//   Colliders pass        build_level_colliders, merge_cells_into_boxes
//   Biome props pass      scatter_biome_prop, fits, the surrounding slabs
//   Doors pass            build_doors, make_door, make_door_part
//   Welding               weld
#include "engine/components/level_generator.h"

#include "engine/base/report.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/palette_preservation.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/game_link.h"
#include "engine/core/hooks.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_data/level_obj.h"
#include "engine/level_data/piece_selection.h"
#include "engine/level_generation/mesh_seams.h"
#include "engine/utils/random.h"

#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

// =============================================================================================
// Shared helpers
// =============================================================================================

namespace
{
// The reference is to the live engine state, so a change made through it, such as the prop
// measuring in begin_generation, is seen by the later passes.
LevelGenerationData& generation_data()
{
    return engine_state().m_level_generation;
}

// The current resource manager takes precedence and the engine's own one is the fallback, so
// callers get a usable reference in both cases.
ResourceManager& resources()
{
    ResourceManager* manager = current_resource_manager();
    return manager != nullptr ? *manager : engine_state().m_resources;
}

// The result can be null, so callers test it before they overwrite a material's texture.
ResourceHandler<Texture> palette()
{
    return palette_texture(generation_data(), static_cast<int>(engine_state().m_session_properties.m_style));
}

// Sets the first material's texture to the palette; a model without materials gets one first.
void apply_palette_to_first(Model& model)
{
    const ResourceHandler<Texture> texture = palette();
    if (!texture)
        return;
    if (model.m_materials.empty())
        model.m_materials.emplace_back();
    model.m_materials.front().m_diffuse = texture;
}

// Gives model the mesh, an animation list and materials matching it, and the palette. A null
// mesh (an index that the data does not cover) leaves the model without a mesh.
void give_mesh(Model& model, const ResourceHandler<Mesh>& mesh)
{
    if (!mesh)
        return;
    model.m_mesh = mesh;
    model.sync_animations();
    // The palette goes in after the materials have been reset to match the mesh; in the reverse
    // order the reset could discard it.
    model.reset_materials();
    apply_palette_to_first(model);
}

// Entry index of the ground mesh list, or null outside it.
ResourceHandler<Mesh> ground_mesh(long index)
{
    const std::vector<ResourceHandler<Mesh>>& meshes = generation_data().m_ground_meshes;
    // The size is cast to the signed type so that a negative index, which piece_mesh produces for
    // a list shorter than two, compares correctly and is refused.
    if (index < 0 || index >= static_cast<long>(meshes.size()))
        return {};
    return meshes[static_cast<std::size_t>(index)];
}

// A random entry of count entries starting at first; null (and no draw) when count is not positive.
ResourceHandler<Mesh> random_ground_mesh(int first, int count)
{
    // This test also keeps the modulo below from dividing by zero. With first 4 and count 3 the
    // result is entry 4, 5 or 6.
    if (count <= 0)
        return {};
    return ground_mesh(first + next_random() % count);
}

// The mesh of a piece kind from the ground mesh list.
ResourceHandler<Mesh> piece_mesh(int kind)
{
    const LevelGenerationData& data = generation_data();
    const long size = static_cast<long>(data.m_ground_meshes.size());
    // The list is laid out as m_ground_count ground meshes, then m_wall_count wall meshes, with
    // the pieces for kinds 0 and 1 as the last two entries. In a list of 10 those two are entries
    // 8 and 9. Kinds 3 and 4 have no mesh here and give null, whereas void_piece_mesh does serve
    // them.
    switch (kind)
    {
    case 0:
        return ground_mesh(size - 2);
    case 1:
        return ground_mesh(size - 1);
    case 2:
        return random_ground_mesh(data.m_ground_count, data.m_wall_count);
    case 5:
        return random_ground_mesh(0, data.m_ground_count);
    default:
        return {};
    }
}

// The mesh of a piece kind from a void tile's own props (n props).
ResourceHandler<Mesh> void_piece_mesh(const TileData& tile, int kind)
{
    const long n = static_cast<long>(tile.m_props.size());
    long index = -1;
    // The last five props are the fixed pieces and those before them are interchangeable variants
    // of kind 5. With n = 8, kinds 0 to 4 map to entries 6, 7, 3, 5 and 4, and kind 5 draws from
    // entries 0 to 2.
    switch (kind)
    {
    case 0:
        index = n - 2;
        break;
    case 1:
        index = n - 1;
        break;
    case 2:
        index = n - 5;
        break;
    case 3:
        index = n - 3;
        break;
    case 4:
        index = n - 4;
        break;
    case 5:
        // With five props or fewer there are no variants to draw from: the index stays -1, no
        // random number is used and the result is null.
        index = n - 5 > 0 ? next_random() % (n - 5) : -1;
        break;
    default:
        break;
    }
    if (index < 0 || index >= n)
        return {};
    return tile.m_props[static_cast<std::size_t>(index)].m_mesh;
}

// Turns a piece's rotation step into radians, each step being 90 degrees less than the one before:
// 0 gives 180, 1 gives 90, 2 gives 0. Other values are treated as step 3, which is 270.
float piece_yaw(int rotation)
{
    const float pi = glm::pi<float>();
    switch (rotation)
    {
    case 0:
        return pi;
    case 1:
        return pi / 2.0f;
    case 2:
        return 0.0f;
    default:
        return 3.0f * pi / 2.0f;
    }
}

// Builds the quaternion from Euler angles with just the y angle set, so the argument is in
// radians; callers holding degrees convert them first.
glm::quat yaw_rotation(float radians)
{
    return glm::quat(glm::vec3(0.0f, radians, 0.0f));
}

// Scales one random draw linearly into the range from lo to hi. The cast makes the division a
// floating-point one; a draw of half random_max between 2 and 6 gives 4.
float uniform(float lo, float hi)
{
    return lo + static_cast<float>(next_random()) / random_max * (hi - lo);
}

// A new object of the owner's scene, attached to parent (world values kept).
Object* create_child(Object& scene_object, Object* parent, const std::string& name)
{
    // The object is made by the scene of scene_object, which must therefore have one, while parent
    // may be null for an object at the top level.
    Object* object = scene_object.m_scene->m_object_manager->create_object();
    object->m_name = name;
    if (parent != nullptr)
        parent->attach_child(object);
    return object;
}

// The owner's collider; a static body with gravity off and a collider without shapes when it has none.
Collider& static_collider(Object& owner)
{
    // An existing collider is returned with its shapes untouched, so repeated callers (level
    // boxes, door sides, welding) append to the same one.
    if (Collider* existing = owner.get_component<Collider>())
        return *existing;
    Rigidbody* body = owner.add_component<Rigidbody>();
    body->set_dynamic(false);
    body->m_gravity = false;
    Collider* collider = owner.add_component<Collider>();
    collider->m_colliders.clear();
    return *collider;
}

// Object::set_world_scale divided by the parent's world scale; an axis on which the parent is
// flat (a one-cell door's trigger has x scale 0) keeps the value itself instead of dividing by 0.
void set_world_scale_safely(Object& object, const glm::vec3& scale)
{
    // Worked example: a parent scale of (0, 4, 1) and a wanted scale of 20 on each axis give a
    // local scale of (20, 5, 20). An object without a parent divides by 1.
    const glm::vec3 parent =
        object.m_parent != nullptr ? object.m_parent->get_world_scale() : glm::vec3(1.0f);
    for (int axis = 0; axis < 3; ++axis)
        object.m_scale[axis] = parent[axis] != 0.0f ? scale[axis] / parent[axis] : scale[axis];
    // m_scale was written directly, so the change has to be flagged and the cached transform
    // dropped by hand.
    object.m_transform_changed = true;
    object.invalidate_transform();
}

// Appends an axis-aligned box and hands it back for further changes. The reference points into the
// collider's vector, so it must be used before the next shape is added, which may move the
// elements.
Collider_Mesh& add_box(Collider& collider, const glm::vec3& offset, const glm::vec3& scale)
{
    collider.add_collider(Collider_Mesh::aabb);
    Collider_Mesh& shape = collider.m_colliders.back();
    shape.m_offset = offset;
    shape.m_scale = scale;
    return shape;
}
} // namespace

// =============================================================================================
// Generation driver
// =============================================================================================

void LevelGenerator::begin_generation()
{
    // Puts the generator back to an empty level and arms step, which then does the work piece by
    // piece. Nothing is placed here.
    m_biomedistance = 10;
    m_density = 0.05f;
    m_owner->destroy_children();
    // The passes store collider offsets on the owner in the same coordinates as the world
    // positions of the pieces. The two agree only while the owner sits at the origin with unit
    // scale.
    m_owner->m_position = glm::vec3(0.0f);
    m_owner->m_scale = glm::vec3(1.0f);
    m_owner->m_transform_changed = true;
    m_owner->invalidate_transform();
    // build_level_colliders expects an emptied collider, because it takes the first shape to be
    // the fall volume it has just added.
    if (Collider* collider = m_owner->get_component<Collider>())
        collider->clear_colliders();
    // Measuring needs a scene. scatter_biome_prop later reads the resulting bounds to set each
    // prop down on its lowest point.
    if (m_owner->m_scene != nullptr)
        for (BiomeHandler& biome : generation_data().m_biomes)
            biome.measure_props(-1, *m_owner->m_scene);
    m_ground_cells.clear();
    m_wall_cells.clear();
    m_hole_cells.clear();
    m_buffers.m_obstacles.clear();
    m_buffers.m_circles.clear();
    // These flags are the state of step: the passes run in the order cells, colliders, props,
    // doors, and each sets its own flag or has step set it.
    m_cells_done = m_colliders_done = m_props_done = m_doors_done = false;
    m_obstacles_built = false;
    m_failed_biome_attempts = 0;
    // Hides the mesh of an earlier weld while separate pieces stand in its place; weld shows the
    // model again.
    if (Model* model = m_owner->get_component<Model>())
        model->m_visible = false;
    m_cursor_x = 0;
    m_cursor_y = 0;
    m_coverage = 0.0f;
    m_generating = true;
}

// Does one unit of work per call and returns whether more calls are needed: one cell, all level
// colliders, one attempt at a biome prop, or all doors. Once the doors are done it takes one
// further call to clear m_generating.
bool LevelGenerator::step()
{
    if (!m_cells_done)
    {
        generate_cell(m_cursor_x, m_cursor_y);
        // The cursor runs up to and including map_width() and map_height(), so a map of 3 by 2
        // takes 12 calls. The extra column and row depend on tile_at giving null there. As x
        // advances fastest, the cell lists fill row by row, an order that merge_cells_into_boxes
        // depends on.
        if (m_cursor_x < map_width())
            ++m_cursor_x;
        else if (m_cursor_y < map_height())
        {
            m_cursor_x = 0;
            ++m_cursor_y;
        }
        else
        {
            m_cursor_x = 0;
            m_cursor_y = 0;
            m_cells_done = true;
        }
    }
    else if (!m_colliders_done)
    {
        build_level_colliders();
        m_colliders_done = true;
    }
    else if (!m_props_done)
        scatter_biome_prop();
    else if (m_doors_done)
        m_generating = false;
    else
        build_doors();
    return m_generating;
}

// =============================================================================================
// Cells pass
// =============================================================================================

namespace
{
// A ground or wall piece of kind and rotation at cell (x, y).
Object* place_piece(LevelGenerator& generator, int x, int y, PieceChoice piece)
{
    // Shared by the wall and ground branches of generate_cell, which then set the name and scale
    // themselves.
    Object* object = create_child(*generator.m_owner, generator.m_owner, "object");
    object->set_world_position(generator.cell_center(x, y));
    object->set_world_rotation(yaw_rotation(piece_yaw(piece.m_rotation)));
    give_mesh(*object->add_component<Model>(), piece_mesh(piece.m_kind));
    // Together with Model this makes two components, which is how weld recognises a piece to
    // merge. Adding another component here would leave the piece out of the weld.
    object->add_component<PalettePreservation>();
    return object;
}
} // namespace

// Builds the objects of one cell and files the cell under wall, ground or hole for the collider
// pass. A wall or void tile ends early; other tiles go on to their scattered props, even where
// there is no ground. A position without a tile produces nothing.
void LevelGenerator::generate_cell(int x, int y)
{
    const TileData* tile = tile_at(x, y);
    if (tile == nullptr)
        return;
    const LevelGenerationData& data = generation_data();
    const int w = map_width();
    const int h = map_height();
    if (tile->is_wall())
    {
        Object* wall = place_piece(*this, x, y, select_piece(m_texture, data, x, y));
        wall->m_name = "Wall";
        wall->set_world_position(cell_center(x, y) + glm::vec3(0.0f, 1.0f, 0.0f));
        wall->set_world_scale(glm::vec3(1.0f, 2.0f, 1.0f));
        // Walls on the map's edge are left out because build_level_colliders covers them with four
        // long border boxes. With w = 10, x from 1 to 8 is recorded.
        if (x > 0 && x < w - 1 && y > 0 && y < h - 1)
            m_wall_cells.emplace_back(x, y);
        return;
    }
    // A void tile's props are its mesh pieces and not things to scatter, so this branch returns
    // before the prop loop. The cell still counts as ground for the colliders.
    if (tile->m_void_mode)
    {
        const PieceChoice piece = select_piece(m_texture, data, x, y);
        Object* object = create_child(*m_owner, m_owner, tile->m_name);
        object->set_world_position(cell_center(x, y));
        object->set_world_rotation(yaw_rotation(piece_yaw(piece.m_rotation)));
        give_mesh(*object->add_component<Model>(), void_piece_mesh(*tile, piece.m_kind));
        object->set_world_scale(glm::vec3(1.0f));
        m_ground_cells.emplace_back(x, y);
        object->add_component<PalettePreservation>();
        return;
    }
    if (tile->m_ground)
    {
        Object* ground = place_piece(*this, x, y, select_piece(m_texture, data, x, y));
        ground->m_name = "Ground";
        ground->set_world_scale(glm::vec3(1.0f));
        // Ground cells become the floor boxes; a tile with neither wall, void mode nor ground
        // becomes a hole instead, which the collider pass closes with a tall enemy_wall box.
        m_ground_cells.emplace_back(x, y);
    }
    else
        m_hole_cells.emplace_back(x, y);
    if (tile->m_props.empty())
        return;
    ObjectManager& manager = *m_owner->m_scene->m_object_manager;
    // The random draws happen in a fixed order: prop, x, z, rotation, scale, height. Reordering
    // them, or adding one, changes the level that a given random sequence produces.
    for (int n = 0; n < tile->m_num_props; ++n)
    {
        const BiomeProp prop = tile->m_props[tile->pick_prop()];
        Object* object = nullptr;
        if (prop.m_archetype_bool)
        {
            // Skipping a prop uses up one of the m_num_props turns, so a tile can end up with
            // fewer props than that number.
            if (!prop.m_archetype)
                continue;
            object = instantiate(manager, prop.m_archetype);
            if (object == nullptr)
                continue;
            object->add_component<PalettePreservation>();
            core_hooks().reload_from_archetype(resources(), object);
            // The pointer was handed to the reload hook, and the code allows for it being null
            // afterwards, so it is tested a second time before use.
            if (object == nullptr)
                continue;
            if (Model* model = object->get_component<Model>())
            {
                if (model->m_materials.empty())
                    model->m_materials.emplace_back();
                // All materials of an archetype prop take the palette here, unlike in give_mesh,
                // where just the first does. Without a palette the archetype's own textures stay.
                if (const ResourceHandler<Texture> texture = palette())
                    for (Material& material : model->m_materials)
                        material.m_diffuse = texture;
            }
        }
        else
        {
            if (!prop.m_mesh)
                continue;
            object = manager.create_object();
            give_mesh(*object->add_component<Model>(), prop.m_mesh);
        }
        glm::vec3 position = cell_center(x, y);
        if (tile->m_rand_pos)
        {
            // Half a unit either way keeps the prop's origin inside its own cell: a centre at 3
            // gives 2.5 to 3.5.
            position.x = uniform(position.x - 0.5f, position.x + 0.5f);
            position.z = uniform(position.z - 0.5f, position.z + 0.5f);
        }
        // The tile's offset replaces the height of the cell centre; it is not added to it.
        position.y = tile->m_y_offset;
        // The object has no parent yet, so its local position is also its world position.
        // Attaching it at the end of the loop keeps these world values.
        object->m_position = position;
        if (tile->m_rand_rot)
        {
            object->m_rotation = yaw_rotation(uniform(0.0f, 2.0f * glm::pi<float>()));
            object->m_transform_changed = true;
        }
        if (tile->m_rand_scale)
        {
            // Sorting the two limits lets a prop with its minimum and maximum swapped still give a
            // proper range.
            const float lo = std::min(prop.m_min_scale, prop.m_max_scale);
            const float hi = std::max(prop.m_min_scale, prop.m_max_scale);
            object->m_scale = glm::vec3(uniform(lo, hi));
            object->m_transform_changed = true;
        }
        // The new values must take effect before the height step below, which reads the world
        // position back.
        object->invalidate_transform();
        if (tile->m_rand_height)
        {
            const float t = tile->m_rand_height_off;
            const float height = object->get_world_position().y;
            // Spreads the height evenly around its current value by up to t: a height of 1 with t
            // = 0.5 ends between 0.5 and 1.5.
            object->m_position.y = (height - t) + 2.0f * t * static_cast<float>(next_random()) / random_max;
            object->invalidate_transform();
        }
        m_owner->attach_child(object);
    }
}

// =============================================================================================
// Colliders pass
// =============================================================================================

void LevelGenerator::build_level_colliders()
{
    // Fills the owner's collider in a fixed order: the fall volume first, then the four borders,
    // then the boxes merged from the cell lists. The cells pass must have finished, since the
    // lists come from it.
    const float w = static_cast<float>(map_width());
    const float h = static_cast<float>(map_height());
    Collider& collider = static_collider(*m_owner);
    // The volume below the level that catches falls.
    add_box(collider, {0.0f, -11.0f, 0.0f}, {2.0f * w - 1.0f, 20.0f, 2.0f * h - 1.0f});
    // front() is the fall volume just added, given that begin_generation emptied the collider. The
    // box spans y -21 to -1, so it starts right under the floor boxes, and it is nearly twice as
    // wide as the map.
    collider.m_colliders.front().m_group = static_cast<int>(CollisionGroup::player_fall);
    if (GameLink* game = game_link())
        game->add_level_handling(*m_owner);
    // The collider is looked up again rather than kept from above, as the game has been handed the
    // owner in between and may have changed its components.
    Collider& borders = *m_owner->get_component<Collider>();
    // Cell x has its centre at x - w/2, so these boxes lie on the edge rows and columns. With w =
    // 10 the first two are 8 wide around -0.5 and cover cells 1 to 8; the corner cells have no
    // box, and neighbouring boxes meet at a point there.
    add_box(borders, {-0.5f, 50.0f, h / 2.0f - 1.0f}, {w - 2.0f, 100.0f, 1.0f});
    add_box(borders, {-0.5f, 50.0f, -h / 2.0f}, {w - 2.0f, 100.0f, 1.0f});
    add_box(borders, {w / 2.0f - 1.0f, 50.0f, -0.5f}, {1.0f, 100.0f, h - 2.0f});
    add_box(borders, {-w / 2.0f, 50.0f, -0.5f}, {1.0f, 100.0f, h - 2.0f});
    // The merged boxes arrive one unit high and centred on y = 0. Lowering the floor by half a
    // unit puts its top at exactly 0.
    merge_cells_into_boxes(m_ground_cells, [](Collider_Mesh& shape) { shape.m_offset.y = -0.5f; });
    merge_cells_into_boxes(m_wall_cells, [](Collider_Mesh& shape) { shape.m_scale.y = 2.0f; });
    merge_cells_into_boxes(m_hole_cells,
                           [](Collider_Mesh& shape)
                           {
                               // A hole's box belongs to the enemy_wall group and reaches from y 0
                               // to 100.
                               shape.m_group = static_cast<int>(CollisionGroup::enemy_wall);
                               shape.m_offset.y = 50.0f;
                               shape.m_scale.y = 100.0f;
                           });
}

// Turns single cells into as few boxes as two simple steps allow: neighbouring cells are chained
// into runs, then equal runs in successive rows are stacked. adjust is a plain function pointer,
// so a lambda passed here can't capture anything; it is called once per finished box.
void LevelGenerator::merge_cells_into_boxes(const std::vector<Cell>& cells,
                                            void (*adjust)(Collider_Mesh& shape))
{
    if (cells.empty())
        return;
    // First and last cell of a chain, both inclusive. The row of the last cell decides which list
    // the run is filed under.
    struct Run
    {
        Cell m_first;
        Cell m_last;
    };
    const int h = map_height();
    std::vector<std::vector<Run>> rows(static_cast<std::size_t>(std::max(h, 0)));
    auto append = [&](const Run& run)
    {
        // Cells come from the map, so their rows exist; a stray one is dropped rather than indexed.
        if (run.m_last.second >= 0 && run.m_last.second < h)
            rows[static_cast<std::size_t>(run.m_last.second)].push_back(run);
    };
    Run run{cells.front(), cells.front()};
    for (std::size_t i = 1; i < cells.size(); ++i)
    {
        const Cell& cell = cells[i];
        m_cursor_x = cell.first;
        m_cursor_y = cell.second;
        const float dx = static_cast<float>(cell.first - run.m_last.first);
        const float dy = static_cast<float>(cell.second - run.m_last.second);
        // Side neighbours are 1 apart and diagonal ones about 1.41, so 1.1 accepts the former and
        // refuses the latter.
        if (std::sqrt(dx * dx + dy * dy) < 1.1f)
            run.m_last = cell;
        else
        {
            append(run);
            run = {cell, cell};
        }
    }
    // The loop files a run when the next one starts, so the final run is still open here and has
    // to be added separately.
    append(run);
    m_cursor_x = 0;
    m_cursor_y = 0;
    // Runs with the same extent in consecutive rows are joined into one rectangle.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (Run& merged : rows[r])
            for (std::size_t next = r + 1; next < rows.size(); ++next)
            {
                // The list searched lies below the row of merged, so erasing from it can't
                // invalidate the reference to merged. The search stops at the first row without a
                // match, because a rectangle can't skip a row.
                std::vector<Run>& below = rows[next];
                const auto same = std::find_if(below.begin(), below.end(),
                                               [&](const Run& other) {
                                                   return other.m_first.first == merged.m_first.first &&
                                                          other.m_last.first == merged.m_last.first;
                                               });
                if (same == below.end())
                    break;
                merged.m_last.second = same->m_last.second;
                // Removing the absorbed run keeps it from becoming a box of its own. Runs over x 2
                // to 5 in rows 3, 4 and 5 leave a single entry, in row 3.
                below.erase(same);
            }
    const float w = static_cast<float>(map_width());
    Collider& collider = static_collider(*m_owner);
    for (const std::vector<Run>& row : rows)
        for (const Run& box : row)
        {
            const auto [x0, y0] = box.m_first;
            const auto [x1, y1] = box.m_last;
            // The centre is the mean of the end cells shifted by half the map, and the size counts
            // both ends. On a 10 by 10 map, cells (2, 3) to (5, 4) give a centre of (-1.5, -1.5)
            // and a size of 4 by 2.
            Collider_Mesh& shape =
                add_box(collider, {(x0 + x1) / 2.0f - w / 2.0f, 0.0f, (y0 + y1) / 2.0f - h / 2.0f},
                        {float(x1 - x0 + 1), 1.0f, float(y1 - y0 + 1)});
            adjust(shape);
        }
}

// =============================================================================================
// Biome props pass
// =============================================================================================

namespace
{
// Lays four slabs, m_biomedistance deep, around the map as the surface for the biome props. The
// two along x span the full band and so cover the corners; the other two are just as long as the
// map. With w = h = 20 and d = 10 the band is 40 and the first slab runs from z 9.5 to 19.5,
// starting at the map's edge.
void build_slabs(LevelGenerator& generator)
{
    const int w = generator.map_width();
    const int h = generator.map_height();
    const int d = static_cast<int>(generator.m_biomedistance);
    const float band = static_cast<float>(w + 2 * d);
    const struct
    {
        glm::vec3 m_position;
        glm::vec3 m_scale;
    } slabs[] = {
        {{0.0f, 1.0f, (h + d) / 2 - 0.5f}, {band, 2.0f, float(d)}},
        {{0.0f, 1.0f, -0.5f - (h + d) / 2.0f}, {band, 2.0f, float(d)}},
        {{(d + w) / 2 - 0.5f, 1.0f, -0.5f}, {float(d), 2.0f, float(h)}},
        {{-0.5f - (d + w) / 2.0f, 1.0f, -0.5f}, {float(d), 2.0f, float(h)}},
    };
    const LevelGenerationData& data = generation_data();
    for (const auto& slab : slabs)
    {
        Object* object = create_child(*generator.m_owner, generator.m_owner, "Wall");
        object->set_world_position(slab.m_position);
        object->set_world_scale(slab.m_scale);
        give_mesh(*object->add_component<Model>(), random_ground_mesh(0, data.m_ground_count));
        // As with the cell pieces, Model plus this component lets weld merge the slab into the
        // level mesh.
        object->add_component<PalettePreservation>();
    }
}

// Clamping the point to the box gives the box's nearest point. A point inside is its own nearest
// point and gives 0, so fits refuses a circle of positive radius there.
float distance_to_box(const glm::vec3& point, const GenerationBuffers::Box& box)
{
    const glm::vec3 lo = box.m_center - box.m_size / 2.0f;
    const glm::vec3 hi = box.m_center + box.m_size / 2.0f;
    const glm::vec3 nearest = glm::clamp(point, lo, hi);
    return glm::length(point - nearest);
}
} // namespace

// Tests a circle against the level's cells and the circles placed so far, and on success also
// records it. A true result therefore reserves the space and must not be asked for twice for the
// same prop. Touching exactly counts as fitting.
bool LevelGenerator::fits(const GenerationBuffers::Circle& circle)
{
    for (const GenerationBuffers::Box& box : m_buffers.m_obstacles)
        if (distance_to_box(circle.m_center, box) < circle.m_radius)
            return false;
    for (const GenerationBuffers::Circle& placed : m_buffers.m_circles)
        if (glm::length(circle.m_center - placed.m_center) < circle.m_radius + placed.m_radius)
            return false;
    m_buffers.m_circles.push_back(circle);
    return true;
}

// Makes one attempt to place one prop in or around the map; step repeats it until enough of the
// area is covered or too many attempts in a row have failed. The circles recorded by fits are the
// measure of what is covered.
void LevelGenerator::scatter_biome_prop()
{
    const int w = map_width();
    const int h = map_height();
    const float d = static_cast<float>(m_biomedistance);
    // First call of the pass only. Each tile that isn't a wall becomes an obstacle slightly wider
    // than its cell, so props keep off the playable area but may stand on walls and outside the
    // map.
    if (!m_obstacles_built)
    {
        build_slabs(*this);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (const TileData* tile = tile_at(x, y); tile != nullptr && !tile->is_wall())
                    m_buffers.m_obstacles.push_back({cell_center(x, y), {1.1f, 100.0f, 1.1f}});
        m_obstacles_built = true;
    }
    float covered = 0.0f;
    for (const GenerationBuffers::Circle& circle : m_buffers.m_circles)
        covered += glm::pi<float>() * circle.m_radius * circle.m_radius;
    const float band = static_cast<float>(w) + 2.0f * d;
    // Coverage is the summed circle area over the square of the band. With w = 20 and d = 10 that
    // square is 1600, so a density of 0.05 asks for an area of 80, which is 26 circles of radius
    // 1.
    m_coverage = band > 0.0f ? covered / (band * band) : 0.0f;
    // A density of zero or less counts as filled already, which ends the pass and avoids a
    // division by zero.
    m_fill_ratio = m_density > 0.0f ? m_coverage / m_density : 1.0f;
    if (m_fill_ratio >= 1.0f)
    {
        m_props_done = true;
        return;
    }
    // Without a prop in any biome nothing can ever be placed: the pass ends at once.
    std::vector<BiomeHandler>& biomes = generation_data().m_biomes;
    if (std::none_of(biomes.begin(), biomes.end(), [](const BiomeHandler& b) { return !b.m_props.empty(); }))
    {
        m_props_done = true;
        return;
    }
    // An attempt that places nothing counts towards giving up: without room for another prop the
    // coverage would never be reached.
    ++m_failed_biome_attempts;
    if (m_failed_biome_attempts > max_failed_biome_attempts)
    {
        report_warning("Biome props stopped at coverage " + std::to_string(m_coverage) + " of " +
                       std::to_string(m_density) + ": no room for another prop after " +
                       std::to_string(max_failed_biome_attempts) + " attempts");
        m_props_done = true;
        return;
    }
    // b and e give the distances from the centre, a and c their signs through odd or even. With w
    // = 20 and d = 10, px lies between -20 and 20.
    const int a = next_random();
    const int b = next_random();
    const int c = next_random();
    const int e = next_random();
    float px = static_cast<float>(b) / random_max * (w / 2.0f + d);
    if (a % 2 == 1)
        px = -px;
    float pz = static_cast<float>(e) / random_max * (h / 2.0f + d);
    if (c % 2 == 1)
        pz = -pz;
    // Converts the position back to a cell: px = 3.4 on a map 20 wide gives column 13. Points in
    // the surrounding band fall outside the map and depend on tile_at giving null.
    const TileData* tile =
        tile_at(static_cast<int>(w / 2.0f + std::round(px)), static_cast<int>(h / 2.0f + std::round(pz)));
    BiomeHandler* biome = nullptr;
    // The third biome serves "Wall2" tiles and the last two units before the map's +z edge. With h
    // = 20 that strip is pz from 8 to 10; a point beyond 10 within the map's width is given up,
    // which leaves that side free of props.
    if ((tile != nullptr && tile->m_name == "Wall2") ||
        (pz + 2.0f > h / 2.0f && -w / 2.0f < px && px < w / 2.0f))
    {
        if (pz > h / 2.0f || biomes.size() < 3)
            return;
        biome = &biomes[2];
    }
    else
    {
        // The loop doesn't stop at a match, so of several biomes with the same name the last one
        // is used. An unknown name falls back to the first biome.
        for (BiomeHandler& candidate : biomes)
            if (candidate.m_name == m_biome_to_use)
                biome = &candidate;
        if (biome == nullptr && !biomes.empty())
            biome = &biomes.front();
    }
    if (biome == nullptr || biome->m_props.empty())
        return;
    const unsigned i = biome->pick_prop();
    const BiomeProp& prop = biome->m_props[i];
    // The bounds are a separate list that may be shorter than the props; a prop without an entry
    // is placed with default bounds.
    const PropBounds bounds = i < biome->m_prop_bounds.size() ? biome->m_prop_bounds[i] : PropBounds{};
    // Scale falls from maximum to minimum as the area fills, so large props go in while there is
    // room and small ones fill the gaps. With a maximum of 2, a minimum of 1 and a fill ratio of
    // 0.25 the scale is 1.75.
    const float s = prop.m_max_scale + m_fill_ratio * (prop.m_min_scale - prop.m_max_scale);
    const glm::vec3 centre(px, 1.0f, pz);
    if (!fits({centre, s * prop.m_collider_ratio}))
        return;
    // The circle is already recorded, so this counts as progress even if no object follows below:
    // the area still adds to the coverage and the pass still ends.
    m_failed_biome_attempts = 0;
    if (!prop.m_archetype)
        return;
    Object* object = instantiate(*m_owner->m_scene->m_object_manager, prop.m_archetype);
    if (object == nullptr)
        return;
    m_owner->attach_child(object);
    const glm::quat rotation = yaw_rotation(glm::radians(uniform(0.0f, 360.0f)));
    // Shifts the object so that the middle of its bounds lies over the chosen point and their
    // bottom at y = 1. With s = 2, a height of 3 and a centre at 1, the y offset is 3 - 2 = 1, the
    // origin lands at 2 and the bottom at 2 - 1 = 1.
    const glm::vec3 offset(-s * bounds.m_center.x, s * bounds.m_size.y / 2.0f - s * bounds.m_center.y,
                           -s * bounds.m_center.z);
    // The offset is turned along with the object; otherwise a prop whose bounds are off its origin
    // would swing away from its reserved circle.
    object->set_world_position(rotation * offset + centre);
    object->set_world_scale(glm::vec3(s));
    object->m_rotation = rotation;
    object->m_transform_changed = true;
    object->invalidate_transform();
    if (Model* model = object->get_component<Model>())
        apply_palette_to_first(*model);
}

// =============================================================================================
// Doors pass
// =============================================================================================

namespace
{
// One of the two handles is filled, depending on m_use_levels, and the other stays null; make_door
// reads the one that matches the same flag.
struct DoorTarget
{
    ResourceHandler<Level> m_level;
    ResourceHandler<SessionDataResource> m_session;
};

// Orientation of a door by the side on which its wall lies: 0 towards lower x, 1 towards lower y,
// 2 towards higher x, 3 towards higher y. The side indexes the table directly and must be from 0
// to 3.
glm::quat door_rotation(int side)
{
    const glm::vec3 degrees[] = {
        {0.0f, 0.0f, 20.0f}, {-90.0f, -70.0f, 90.0f}, {0.0f, 180.0f, -20.0f}, {90.0f, 70.0f, 90.0f}};
    return glm::quat(glm::radians(degrees[side]));
}

// World yaw of the facing marker and the backdrop, for the same side numbers as door_rotation.
// Both set it as a world rotation, so the door's own tilt has no part in it.
float side_yaw(int side)
{
    const float yaws[] = {90.0f, 0.0f, 270.0f, 180.0f};
    return glm::radians(yaws[side]);
}

// Places one wall mesh of the door frame. p and r (degrees) are in the door's space, which is why
// the part starts as a child of the door, and p.y is lowered by 1.
void make_door_part(LevelGenerator& generator, Object* door, const glm::vec3& p, const glm::vec3& r)
{
    Object* part = create_child(*generator.m_owner, door, "door_part");
    part->m_position = {p.x, p.y - 1.0f, p.z};
    part->m_scale = {1.0f, 4.0f, 1.0f};
    part->m_rotation = glm::quat(glm::radians(r));
    part->m_transform_changed = true;
    part->invalidate_transform();
    const LevelGenerationData& data = generation_data();
    give_mesh(*part->add_component<Model>(), random_ground_mesh(data.m_ground_count, data.m_wall_count));
    part->add_component<PalettePreservation>();
    // Re-attached to the generator's owner, so that welding merges it with the level pieces.
    door->detach_child(part);
    generator.m_owner->attach_child(part);
}

// Builds a complete door for one side of a block: frame, trigger with its exit, facing marker,
// side colliders and backdrop. a is the block's depth towards the wall and b the width of the
// opening, in cells, so the caller swaps width and height for sides 1 and 3.
void make_door(LevelGenerator& generator, const glm::vec3& centre, int a, int b, int side,
               const DoorTarget& target)
{
    Object& owner = *generator.m_owner;
    Object* door = create_child(owner, &owner, "Door");
    door->set_world_position(centre);
    door->set_world_rotation(door_rotation(side));
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    // The lintel, one part per cell of the opening: b = 3 gives z at -1, 0 and 1.
    for (int i = 0; i < b; ++i)
        make_door_part(generator, door, {fa / 2.0f, 3.5f, 0.5f - fb / 2.0f + i}, {0.0f, 270.0f, 270.0f});
    // The two posts, four parts high, at the first and last cell of the opening. Each spot gets
    // two parts turned half a circle apart, so the frame has b + 16 parts in all.
    for (int i = 0; i < 4; ++i)
    {
        const float py = i + 0.5f;
        const float near = 0.5f - fb / 2.0f;
        const float far = fb / 2.0f - 0.5f;
        make_door_part(generator, door, {fa / 2.0f, py, near}, {0.0f, 180.0f, 270.0f});
        make_door_part(generator, door, {fa / 2.0f, py, far}, {0.0f, 180.0f, 270.0f});
        make_door_part(generator, door, {fa / 2.0f, py, near}, {0.0f, 0.0f, 270.0f});
        make_door_part(generator, door, {fa / 2.0f, py, far}, {0.0f, 0.0f, 270.0f});
    }
    // The trigger.
    Object* trigger = create_child(owner, door, "level_changer");
    // The facing marker joins the trigger while the trigger still has unit scale: attaching to a
    // parent that is flat on an axis (a one-cell door) would divide by its zero scale.
    Object* front = create_child(owner, trigger, "CorrectFront");
    trigger->m_position = glm::vec3(0.0f);
    // Depth is one less than the block's, hence 0 for a block one cell deep. The width is half the
    // opening, plus 1 when b is odd: b = 4 gives 2 and b = 3 gives 2.5.
    trigger->m_scale = {fa - 1.0f, 4.0f, fb / 2.0f + (b % 2 != 0 ? 1.0f : 0.0f)};
    trigger->m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    trigger->m_transform_changed = true;
    trigger->invalidate_transform();
    Rigidbody* body = trigger->add_component<Rigidbody>();
    body->m_gravity = false;
    body->set_dynamic(false);
    Collider* trigger_collider = trigger->add_component<Collider>();
    if (!trigger_collider->m_colliders.empty())
        trigger_collider->m_colliders.front().m_ghost = true;
    // Without a game attached the door is still built, but its trigger leads nowhere.
    if (GameLink* game = game_link())
    {
        if (generator.m_use_levels)
            game->add_level_exit(*trigger, target.m_level);
        else
            game->add_session_exit(*trigger, target.m_session);
    }
    // The facing marker.
    front->m_position = glm::vec3(0.0f);
    front->invalidate_transform();
    // The trigger has its final scale by now, so the marker's local scale has to make up for it to
    // reach 20 in the world.
    set_world_scale_safely(*front, glm::vec3(20.0f));
    front->set_world_rotation(yaw_rotation(side_yaw(side)));
    // Two boxes that block the door's sides.
    Collider& blocking = static_collider(owner);
    const float near = 0.5f - fb / 2.0f;
    const float far = fb / 2.0f - 0.5f;
    // For sides 1 and 3 the opening runs along x, otherwise along z, and the boxes sit on its end
    // cells. With b = 3 they are at -1 and 1, which leaves the middle cell passable.
    if (side == 1 || side == 3)
    {
        add_box(blocking, centre + glm::vec3(near, 1.5f, 0.0f), {1.0f, 3.0f, fa});
        add_box(blocking, centre + glm::vec3(far, 1.5f, 0.0f), {1.0f, 3.0f, fa});
    }
    else
    {
        add_box(blocking, centre + glm::vec3(0.0f, 1.5f, near), {fa, 3.0f, 1.0f});
        add_box(blocking, centre + glm::vec3(0.0f, 1.5f, far), {fa, 3.0f, 1.0f});
    }
    // The black backdrop.
    Object* black = create_child(owner, door, "Black");
    black->m_position = {-0.25f, 0.75f, 0.0f};
    black->invalidate_transform();
    set_world_scale_safely(*black, {fb - 1.0f, 3.0f, 1.0f});
    black->set_world_rotation(yaw_rotation(side_yaw(side)));
    Model* model = black->add_component<Model>();
    if (model->m_materials.empty())
        model->m_materials.emplace_back();
    model->m_materials.front().m_diffuse = resources().get<Texture>("white.png");
    // The black comes from this colour, which tints the white texture; the palette isn't applied
    // to the backdrop.
    model->m_materials.front().m_diffuse_color = {0.0f, 0.0f, 0.0f, 1.0f};
}
} // namespace

// Finds the "LevelChange" blocks in reading order and gives each the next target, all within a
// single step. It ends when the targets or the cells run out, so surplus blocks get no door and
// surplus targets are not used.
void LevelGenerator::build_doors()
{
    std::vector<DoorTarget> targets;
    if (m_use_levels)
        for (const ResourceHandler<Level>& level : m_doors)
            targets.push_back({level, {}});
    else
        for (const ResourceHandler<SessionDataResource>& session : m_session_doors)
            targets.push_back({{}, session});
    const int w = map_width();
    const int h = map_height();
    // A cell continues a door block when it is a "LevelChange" tile or has no tile (inside the map).
    auto in_block = [&](int x, int y)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const TileData* tile = tile_at(x, y);
        return tile == nullptr || tile->m_name == "LevelChange";
    };
    auto is_wall = [&](int x, int y)
    {
        // The name has to match exactly, so a "Wall2" tile doesn't attract a door.
        const TileData* tile = tile_at(x, y);
        return tile != nullptr && tile->m_name == "Wall";
    };
    int x = 0;
    int y = 0;
    std::size_t next_target = 0;
    while (next_target < targets.size())
    {
        const TileData* tile = tile_at(x, y);
        // Cells of a block already handled are remembered in m_door_cells; otherwise its second
        // cell would start another door and use up another target.
        if (tile != nullptr && tile->m_name == "LevelChange" &&
            std::find(m_door_cells.begin(), m_door_cells.end(), Cell{x, y}) == m_door_cells.end())
        {
            // The scan meets a block at its lowest x and y, so the width is counted along that
            // first row and the height down the block's last column. This takes the block to be a
            // rectangle.
            int width = 0;
            while (in_block(x + width, y))
                ++width;
            int height = 0;
            while (in_block(x + width - 1, y + height))
                ++height;
            // Middle of the block in level coordinates: x = 4 and width 2 on a map 10 wide give
            // 4.5 - 5 = -0.5.
            const glm::vec3 centre((2 * x + width - 1) / 2.0f - w / 2.0f, 0.0f,
                                   (2 * y + height - 1) / 2.0f - h / 2.0f);
            const DoorTarget& target = targets[next_target];
            // The four tests are independent: a block with walls on two sides gets two doors to
            // the same target.
            if (is_wall(x - 1, y))
                make_door(*this, centre, width, height, 0, target);
            if (is_wall(x, y - 1))
                make_door(*this, centre, height, width, 1, target);
            if (is_wall(x + width, y + height - 1))
                make_door(*this, centre, width, height, 2, target);
            if (is_wall(x + width - 1, y + height))
                make_door(*this, centre, height, width, 3, target);
            // The target is used up even if no side had a wall and no door was built, so the order
            // of blocks on the map decides which target belongs to which.
            ++next_target;
            for (int i = 0; i < height; ++i)
                for (int j = 0; j < width; ++j)
                    m_door_cells.emplace_back(x + j, y + i);
        }
        // Like the cursor in step, the scan includes x = w and y = h, where it depends on tile_at
        // giving null.
        if (x < w)
            ++x;
        else
        {
            x = 0;
            if (y >= h)
                break;
            ++y;
        }
    }
    // begin_generation doesn't clear this list, so it has to be left empty here for the next run.
    m_door_cells.clear();
    m_doors_done = true;
}

// =============================================================================================
// Welding
// =============================================================================================

void LevelGenerator::weld(const std::string& name)
{
    // Merges the level's pieces into one mesh file and shows that on the owner in their place. It
    // proceeds as collect, merge, write, destroy, load, so the pieces are gone only once the file
    // exists.
    Object& owner = *m_owner;
    std::vector<Object*> collected;
    for (Object* child : owner.m_children)
    {
        const std::size_t count = child->m_components.size();
        // Children are chosen by their number of components: two with a Model are plain pieces,
        // four with a Collider are pieces whose shapes must move to the owner too. Other direct
        // children, and anything deeper in the tree, stay as they are.
        if (count == 2 && child->get_component<Model>() != nullptr)
            collected.push_back(child);
        else if (const Collider* collider = child->get_component<Collider>();
                 count == 4 && collider != nullptr)
        {
            collected.push_back(child);
            Collider& target = static_collider(owner);
            const glm::mat4 world = child->world_matrix();
            const glm::vec3 child_scale = child->get_world_scale();
            const glm::quat child_rotation = child->get_world_rotation();
            const std::vector<Collider_Mesh> shapes = collider->m_colliders;
            for (const Collider_Mesh& shape : shapes)
            {
                target.add_collider(Collider_Mesh::rotated_box);
                Collider_Mesh& copy = target.m_colliders.back();
                // The shape's position is stored in world coordinates on the owner, which is right
                // as long as the owner keeps the origin and unit scale from begin_generation.
                copy.m_offset = glm::vec3(world * glm::vec4(shape.m_offset, 1.0f));
                copy.m_scale = child_scale * shape.m_scale;
                copy.m_rotation = child_rotation * shape.m_rotation;
                // The box was added as a rotated one and now takes over the type of the shape it
                // copies.
                copy.m_type = shape.m_type;
                copy.m_ghost = shape.m_ghost;
                // A shape in group 1 takes the group of its child's collider, because that
                // collider won't be there to look it up in after the weld.
                copy.m_group =
                    shape.m_group == 1 ? static_cast<int>(collider->m_collision_group) : shape.m_group;
            }
        }
    }
    ObjMesh merged;
    for (Object* object : collected)
    {
        const Model* model = object->get_component<Model>();
        if (model == nullptr || !model->m_mesh)
            continue;
        // A fresh mesh per piece: a piece whose file does not read contributes nothing.
        ObjMesh piece;
        if (!read_level_obj(model->m_mesh->m_path, piece))
            continue;
        const glm::mat4 m = object->world_matrix();
        // The inverse transpose keeps normals perpendicular to their faces under uneven scale,
        // such as the (1, 2, 1) of a wall. It needs a scale other than 0 on each axis, and the
        // results are not brought back to unit length.
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(m)));
        for (glm::vec3& p : piece.m_positions)
        {
            const glm::vec4 moved = m * glm::vec4(p, 1.0f);
            p = glm::vec3(moved) / moved.w;
        }
        for (glm::vec3& n : piece.m_normals)
            n = normal_matrix * n;
        // Taken before the piece is appended, so they count what the earlier pieces contributed.
        const unsigned offsets[3] = {static_cast<unsigned>(merged.m_positions.size()),
                                     static_cast<unsigned>(merged.m_texcoords.size()),
                                     static_cast<unsigned>(merged.m_normals.size())};
        // A face holds three corners of position, texture coordinate and normal index, so i % 3
        // selects the matching offset. After 100 merged positions, a piece's position index 5
        // becomes 105.
        for (std::array<unsigned, 9>& face : piece.m_faces)
            for (int i = 0; i < 9; ++i)
                if (face[i] != 0) // 0 stays "none"
                    face[i] += offsets[i % 3];
        merged.m_positions.insert(merged.m_positions.end(), piece.m_positions.begin(),
                                  piece.m_positions.end());
        merged.m_texcoords.insert(merged.m_texcoords.end(), piece.m_texcoords.begin(),
                                  piece.m_texcoords.end());
        merged.m_normals.insert(merged.m_normals.end(), piece.m_normals.begin(), piece.m_normals.end());
        merged.m_faces.insert(merged.m_faces.end(), piece.m_faces.begin(), piece.m_faces.end());
    }
    // The pieces touch: their walls against each other and the corners inside longer edges go.
    close_level_mesh_seams(merged);
    // An empty name means the level that is currently open. The result names the file, so welding
    // the same level again overwrites its earlier mesh.
    const std::string level =
        strip_level_extension(name.empty() ? engine_state().get_current_level_name() : name);
    const std::string file_name = "levelmesh_" + level + ".obj";
    ResourceManager& manager = resources();
    const std::string folder = manager.root() + "/meshes/";
    if (!write_level_obj(folder + file_name, merged))
        return; // reported by the writer; the pieces stay so that nothing is lost
    // Goes through the collected list and not the owner's children, which would change during the
    // loop.
    for (Object* object : collected)
        object->destroy();
    Mesh& mesh = *manager.table<Mesh>().insert(file_name, folder, FileType::obj, false).first;
    // The table may already hold a mesh of this name from an earlier weld. Unloading it first
    // makes load read the file just written.
    if (mesh.is_loaded())
        mesh.unload();
    mesh.load();
    Model* model = owner.add_component<Model>();
    // Comes after the load because give_mesh fits the animation list and materials to the mesh.
    give_mesh(*model, manager.get<Mesh>(file_name));
    model->m_visible = true;
    owner.add_component<PalettePreservation>();
}
