// LevelGenerator: turns a level's tile map into objects, all children of its owner: a ground or
// wall piece per tile cell, the cells' props, one merged set of box colliders, a scatter of biome
// props in a band around the map and doors to other levels or sessions. Weld then merges the
// plain mesh pieces into one level mesh. The generator also owns the level's tile map and its
// paint tool.
//
// Generation is spread over frames: each LogicUpdateEditor runs up to m_speed steps of four passes
// in order (cells, colliders, biome props, doors). Cell (x, y) of a w by h map (x to the right, y
// down the image) has its centre at (x - w/2, 0, y - h/2) in the owner's space.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/level_data/raw_texture.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

class Collider_Mesh;
struct LevelGenerationData;
class TileData;

// What the biome pass keeps between its attempts.
struct GenerationBuffers
{
    struct Box
    {
        glm::vec3 m_center;
        glm::vec3 m_size;
    };
    struct Circle
    {
        glm::vec3 m_center;
        float m_radius;
    };
    std::vector<Box> m_obstacles;
    std::vector<Circle> m_circles;
};

class LevelGenerator : public Component
{
public:
    using Cell = std::pair<int, int>;

    // The biome pass gives up after this many attempts in a row that placed nothing, so that a
    // band with no room left, or a biome without props, still ends generation.
    static constexpr int max_failed_biome_attempts = 20000;
    // Steps of one event when m_speed is 0 ("no limit"), so that one event always returns.
    static constexpr unsigned unbounded_step_limit = 10000000;

    // Loads the tile map when it has a name.
    void enter_scene() override;
    // Saves the tile map when it has a name.
    void leave_scene() override;

    // While generating: up to m_speed steps (0: until generation ends).
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);

    // "Generate": resets the owner (children destroyed, transform reset, collider shapes removed),
    // measures the biomes' props, clears the pass state, hides the owner's model and starts.
    void begin_generation();
    // One step of generation (see the passes); false once generation has finished.
    bool step();
    // Merges the owner's plain mesh children into "resources/meshes/levelmesh_" + name (or the
    // current level's name when empty, cut at its last '.') + ".obj" and shows it on the owner.
    void weld(const std::string& name);

    // The passes, each reachable on its own for tests and tools.
    void generate_cell(int x, int y);
    void build_level_colliders();
    // Merges the cells into boxes on the owner's collider; adjust is called on each new shape.
    void merge_cells_into_boxes(const std::vector<Cell>& cells, void (*adjust)(Collider_Mesh& shape));
    void scatter_biome_prop();
    // Whether the circle keeps clear of every obstacle box and placed circle; a circle that fits is
    // added to the placed circles.
    bool fits(const GenerationBuffers::Circle& circle);
    void build_doors();

    // The generator panel ("Generate", "Weld", "Paint", the settings), the paint tool while
    // painting, and "Creating Biome..." with "Pause" while generating. Returns false.
    bool show_m_show();

    // The tile map's size and the level-generation data generation reads.
    int map_width() const { return m_texture.m_map_width; }
    int map_height() const { return m_texture.m_map_height; }
    // The tile of cell (x, y), or null outside the map or for an unknown colour.
    const TileData* tile_at(int x, int y) const;
    // The centre of cell (x, y) in the owner's space.
    glm::vec3 cell_center(int x, int y) const;

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_show = false;
    /* [hold] */ std::vector<ResourceHandler<Level>> m_doors;
    /* [hold] */ std::vector<ResourceHandler<SessionDataResource>> m_session_doors;
    /* [hold] */ bool m_use_levels = true;
    // The tile map.
    /* [hold] */ RawTextureHandler m_texture;
    /* [hold] */ std::string m_biome_to_use = "Forest";
    /* [hold] */ unsigned int m_biomedistance = 3;
    /* [hold] */ unsigned int m_speed = 10000;
    /* [hold] */ float m_density = 0.05f;

    // Generation state, neither saved nor shown.
    bool m_generating = false;
    bool m_painting = false;
    bool m_cells_done = false;
    bool m_colliders_done = false;
    bool m_props_done = false;
    bool m_doors_done = false;
    int m_cursor_x = 0;
    int m_cursor_y = 0;
    GenerationBuffers m_buffers;
    float m_coverage = 0.0f;
    float m_fill_ratio = 0.0f;
    bool m_obstacles_built = false;
    int m_failed_biome_attempts = 0;
    std::vector<Cell> m_ground_cells;
    std::vector<Cell> m_wall_cells;
    std::vector<Cell> m_hole_cells;
    std::vector<Cell> m_door_cells;

    COMPONENT
};
SPELL_CLASS(LevelGenerator)
