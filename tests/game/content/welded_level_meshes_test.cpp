// The shipped level meshes were welded with their seams closed: no face of one lies back to back
// with another (the walls of touching pieces under the ground's seams, which showed as dark dots).
#include "engine/level_data/level_obj.h"
#include "engine/level_generation/mesh_seams.h"
#include "support/source_root.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
float surface_area(const ObjMesh& mesh)
{
    double area = 0.0;
    for (const auto& face : mesh.m_faces)
    {
        const glm::vec3 a = mesh.m_positions[face[0] - 1];
        const glm::vec3 b = mesh.m_positions[face[3] - 1];
        const glm::vec3 c = mesh.m_positions[face[6] - 1];
        area += glm::length(glm::cross(b - a, c - a)) / 2.0;
    }
    return static_cast<float>(area);
}
} // namespace

TEST(WeldedLevelMeshes, ClosingTheirSeamsAgainCutsNothingAway)
{
    int meshes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source_root / "resources/meshes"))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("levelmesh_", 0) != 0)
            continue;
        ++meshes;
        ObjMesh mesh;
        ASSERT_TRUE(read_level_obj(entry.path().string(), mesh)) << name;
        const float area = surface_area(mesh);
        close_level_mesh_seams(mesh);
        // Splitting keeps the area; only faces back to back would lose theirs.
        EXPECT_NEAR(surface_area(mesh), area, 1e-5f * area) << name;
    }
    EXPECT_EQ(meshes, 3);
}
