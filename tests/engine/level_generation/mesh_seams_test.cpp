// Closing the seams of a welded level mesh: blocks set side by side, each with its own corners as
// the generator's pieces have, come out as one closed surface.
#include "engine/level_generation/mesh_seams.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace
{
// A block from low to high, two triangles a side, facing out, with its own eight corners; the
// texture coordinate of a corner is its x and z, so that interpolated ones can be checked. A side
// is split along one diagonal or the other.
void add_block(ObjMesh& mesh, const glm::vec3& low, const glm::vec3& high, bool other_diagonal = false)
{
    const unsigned first = static_cast<unsigned>(mesh.m_positions.size()) + 1;
    for (int i = 0; i < 8; ++i)
    {
        const glm::vec3 p((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
        mesh.m_positions.push_back(p);
        mesh.m_texcoords.push_back({p.x, p.z, 0.0f});
    }
    const glm::vec3 centre = (low + high) / 2.0f;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            const int u = 1 << ((axis + 1) % 3);
            const int v = 1 << ((axis + 2) % 3);
            const int base = side << axis;
            unsigned quad[4] = {first + base, first + base + u, first + base + u + v, first + base + v};
            const glm::vec3 a = mesh.m_positions[quad[0] - 1];
            const glm::vec3 normal =
                glm::cross(mesh.m_positions[quad[1] - 1] - a, mesh.m_positions[quad[2] - 1] - a);
            if (glm::dot(normal, a - centre) < 0.0f)
                std::swap(quad[1], quad[3]);
            const int k = other_diagonal ? 1 : 0;
            const unsigned t1[3] = {quad[k], quad[k + 1], quad[k + 2]};
            const unsigned t2[3] = {quad[k], quad[k + 2], quad[(k + 3) % 4]};
            for (const unsigned* t : {t1, t2})
                mesh.m_faces.push_back({t[0], t[0], 0, t[1], t[1], 0, t[2], t[2], 0});
        }
}

glm::vec3 corner(const ObjMesh& mesh, const std::array<unsigned, 9>& face, int slot)
{
    return mesh.m_positions[face[slot * 3] - 1];
}

std::tuple<long, long, long> spot(const glm::vec3& p)
{
    return {std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)};
}

// Closed: every edge of a face, by where its ends are, is run through once each way, so that
// no two faces lie against each other and no corner lies inside another face's edge.
std::string first_open_edge(const ObjMesh& mesh)
{
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (const auto& face : mesh.m_faces)
        for (int slot = 0; slot < 3; ++slot)
            ++edges[{spot(corner(mesh, face, slot)), spot(corner(mesh, face, (slot + 1) % 3))}];
    for (const auto& [edge, count] : edges)
    {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1)
        {
            const auto [x, y, z] = edge.first;
            const auto [bx, by, bz] = edge.second;
            return "from (" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
                   ") to (" + std::to_string(bx) + " " + std::to_string(by) + " " + std::to_string(bz) +
                   ") " + std::to_string(count) + " times";
        }
    }
    return "";
}

float surface_area(const ObjMesh& mesh)
{
    float area = 0.0f;
    for (const auto& face : mesh.m_faces)
        area += glm::length(glm::cross(corner(mesh, face, 1) - corner(mesh, face, 0),
                                       corner(mesh, face, 2) - corner(mesh, face, 0))) /
                2.0f;
    return area;
}
} // namespace

TEST(MeshSeams, BlocksSideBySideBecomeOneClosedSurfaceOfTheirOutsideOnly)
{
    struct Block
    {
        glm::vec3 low;
        glm::vec3 high;
        bool other_diagonal;
    };
    struct Case
    {
        const char* what;
        std::vector<Block> blocks;
        float outside_area;
    } cases[] = {
        {"two cells", {{{0, 0, 0}, {1, 1, 1}, false}, {{1, 0, 0}, {2, 1, 1}, false}}, 10.0f},
        {"sides split along other diagonals",
         {{{0, 0, 0}, {1, 1, 1}, false}, {{1, 0, 0}, {2, 1, 1}, true}},
         10.0f},
        {"a long slab beside three cells",
         {{{0, 0, 1}, {3, 1, 2}, false},
          {{0, 0, 0}, {1, 1, 1}, false},
          {{1, 0, 0}, {2, 1, 1}, true},
          {{2, 0, 0}, {3, 1, 1}, false}},
         22.0f},
        {"a wall beside a lower cell", {{{0, 0, 0}, {1, 2, 1}, false}, {{1, 0, 0}, {2, 1, 1}, false}}, 14.0f},
        {"a cell with a rotated corner's drift",
         {{{0, 0, 0}, {1, 1, 1}, false}, {{1.0000001f, 0, 0}, {2, 1, 0.9999999f}, false}},
         10.0f},
        {"apart", {{{0, 0, 0}, {1, 1, 1}, false}, {{1.5f, 0, 0}, {2.5f, 1, 1}, false}}, 12.0f},
    };
    for (const Case& c : cases)
    {
        ObjMesh mesh;
        for (const Block& block : c.blocks)
            add_block(mesh, block.low, block.high, block.other_diagonal);
        close_level_mesh_seams(mesh);
        EXPECT_EQ(first_open_edge(mesh), "") << c.what;
        EXPECT_NEAR(surface_area(mesh), c.outside_area, 1e-4f) << c.what;
        // Every corner keeps the texture coordinate of where it is, interpolated or not, and no
        // position is left that no face uses.
        std::vector<bool> used(mesh.m_positions.size(), false);
        for (const auto& face : mesh.m_faces)
            for (int slot = 0; slot < 3; ++slot)
            {
                used[face[slot * 3] - 1] = true;
                ASSERT_GT(face[slot * 3 + 1], 0u) << c.what;
                const glm::vec3 p = corner(mesh, face, slot);
                const glm::vec3 t = mesh.m_texcoords[face[slot * 3 + 1] - 1];
                EXPECT_NEAR(t.x, p.x, 1e-4f) << c.what;
                EXPECT_NEAR(t.y, p.z, 1e-4f) << c.what;
            }
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << c.what;
    }
}

TEST(MeshSeams, AMeshItCannotReadWhollyIsLeftAsItIs)
{
    struct Case
    {
        const char* what;
        std::array<unsigned, 9> extra_face;
        glm::vec3 extra_position;
    } cases[] = {
        {"a corner outside the lists", {1, 1, 0, 2, 1, 0, 99, 1, 0}, {0, 0, 0}},
        {"a position that is not a number", {1, 1, 0, 2, 1, 0, 17, 1, 0}, {0, std::nanf(""), 0}},
        {"a position out of reach", {1, 1, 0, 2, 1, 0, 17, 1, 0}, {1e30f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ObjMesh mesh;
        add_block(mesh, {0, 0, 0}, {1, 1, 1});
        add_block(mesh, {1, 0, 0}, {2, 1, 1});
        mesh.m_positions.push_back(c.extra_position);
        mesh.m_texcoords.push_back({0, 0, 0});
        mesh.m_faces.push_back(c.extra_face);
        const ObjMesh before = mesh;
        close_level_mesh_seams(mesh);
        EXPECT_EQ(mesh.m_faces, before.m_faces) << c.what;
        EXPECT_EQ(mesh.m_positions.size(), before.m_positions.size()) << c.what;
    }
}
