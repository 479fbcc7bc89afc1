#include "engine/level_generation/mesh_seams.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

namespace
{
// Distances below this are taken as zero: placing a piece moves its corners by float rounding, and
// the file keeps six significant digits.
constexpr float tolerance = 1e-4f;

using Polygon = std::vector<glm::vec2>;
using Corners = std::array<unsigned, 9>;

float cross(const glm::vec2& a, const glm::vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

float area(const Polygon& polygon)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        twice += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return twice / 2.0f;
}

// Narrower than the tolerance everywhere: the area is below the tolerance times half the perimeter.
bool negligible(const Polygon& polygon)
{
    if (polygon.size() < 3)
        return true;
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        perimeter += glm::length(polygon[(i + 1) % polygon.size()] - polygon[i]);
    return std::abs(area(polygon)) <= tolerance * perimeter / 2.0f;
}

// The plane's two coordinates, in the cyclic order after the left-out axis, so that a face's
// winding in the plane has the sign of its normal along that axis.
glm::vec2 project(const glm::vec3& p, int left_out)
{
    return left_out == 0 ? glm::vec2(p.y, p.z) : left_out == 1 ? glm::vec2(p.z, p.x) : glm::vec2(p.x, p.y);
}

// The parts of convex polygon p on either side of the line through a and b: inside is the left.
// Corners within the tolerance of the line belong to both.
void split(const Polygon& p, const glm::vec2& a, const glm::vec2& b, Polygon& inside, Polygon& outside)
{
    const glm::vec2 along = b - a;
    const float length = glm::length(along);
    auto side = [&](const glm::vec2& q) { return cross(along, q - a) / length; };
    for (std::size_t i = 0; i < p.size(); ++i)
    {
        const glm::vec2& q = p[i];
        const glm::vec2& r = p[(i + 1) % p.size()];
        const float sq = side(q);
        const float sr = side(r);
        if (sq >= -tolerance)
            inside.push_back(q);
        if (sq <= tolerance)
            outside.push_back(q);
        if ((sq > tolerance && sr < -tolerance) || (sq < -tolerance && sr > tolerance))
        {
            const glm::vec2 crossing = q + (r - q) * (sq / (sq - sr));
            inside.push_back(crossing);
            outside.push_back(crossing);
        }
    }
}

// Appends to out the convex parts of convex polygon p outside convex counter-clockwise polygon g;
// p itself, unsplit, when the two do not overlap. True when a part of p was covered.
bool subtract(const Polygon& p, const Polygon& g, std::vector<Polygon>& out)
{
    const std::size_t first = out.size();
    Polygon rest = p;
    for (std::size_t i = 0; i < g.size(); ++i)
    {
        const glm::vec2& a = g[i];
        const glm::vec2& b = g[(i + 1) % g.size()];
        if (glm::length(b - a) < tolerance)
            continue;
        Polygon inside;
        Polygon outside;
        split(rest, a, b, inside, outside);
        if (negligible(inside))
        {
            out.resize(first);
            out.push_back(p);
            return false;
        }
        if (!negligible(outside))
            out.push_back(outside);
        rest = std::move(inside);
    }
    return true; // what is left of p lies inside g
}

struct PlaneKey
{
    std::array<long, 4> m_values; // the unit normal and the plane's distance, in tolerance steps

    bool operator<(const PlaneKey& other) const { return m_values < other.m_values; }
    PlaneKey opposite() const { return {{-m_values[0], -m_values[1], -m_values[2], -m_values[3]}}; }
    // The axis of the largest normal component; the same for a plane and its opposite.
    int left_out() const
    {
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (std::abs(m_values[i]) > std::abs(m_values[axis]))
                axis = i;
        return axis;
    }
};

long steps(float value)
{
    return std::lround(value / (10.0f * tolerance));
}

// The mesh being rebuilt: new corners are interpolated over the face they come from, and a new
// position at an existing one (within the tolerance) takes that one's index.
class Builder
{
public:
    explicit Builder(ObjMesh& mesh) : m_mesh(mesh)
    {
        for (std::size_t i = 0; i < mesh.m_positions.size(); ++i)
            m_cells[key(cell_of(mesh.m_positions[i]))].push_back(static_cast<unsigned>(i + 1));
    }

    const glm::vec3& position(unsigned index) const { return m_mesh.m_positions[index - 1]; }

    // Indices of positions within reach of the segment from a to b.
    template <class Visit>
    void near_segment(const glm::vec3& a, const glm::vec3& b, Visit visit) const
    {
        const glm::ivec3 low = cell_of(glm::min(a, b) - glm::vec3(tolerance));
        const glm::ivec3 high = cell_of(glm::max(a, b) + glm::vec3(tolerance));
        for (int x = low.x; x <= high.x; ++x)
            for (int y = low.y; y <= high.y; ++y)
                for (int z = low.z; z <= high.z; ++z)
                    if (const auto found = m_cells.find(key({x, y, z})); found != m_cells.end())
                        for (unsigned index : found->second)
                            visit(index);
    }

    unsigned add_position(const glm::vec3& p, bool snap)
    {
        unsigned same = 0;
        if (snap)
            near_segment(p, p,
                         [&](unsigned index)
                         {
                             if (same == 0 && glm::length(position(index) - p) <= tolerance)
                                 same = index;
                         });
        if (same != 0)
            return same;
        m_mesh.m_positions.push_back(p);
        const unsigned index = static_cast<unsigned>(m_mesh.m_positions.size());
        m_cells[key(cell_of(p))].push_back(index);
        return index;
    }

    // The corner of face at barycentric weights w, with the given position index.
    void corner(const Corners& face, const glm::vec3& w, unsigned position_index, Corners& out, int slot)
    {
        out[slot * 3] = position_index;
        out[slot * 3 + 1] = attribute(m_mesh.m_texcoords, face, 1, w, false);
        out[slot * 3 + 2] = attribute(m_mesh.m_normals, face, 2, w, true);
    }

private:
    static unsigned attribute(std::vector<glm::vec3>& values, const Corners& face, int part,
                              const glm::vec3& w, bool normalise)
    {
        const unsigned a = face[part];
        const unsigned b = face[3 + part];
        const unsigned c = face[6 + part];
        for (int i = 0; i < 3; ++i)
            if (w[i] == 1.0f)
                return face[i * 3 + part];
        if (a == 0 || b == 0 || c == 0 || (a == b && b == c))
            return a == b && b == c ? a : 0;
        glm::vec3 value = w[0] * values[a - 1] + w[1] * values[b - 1] + w[2] * values[c - 1];
        if (normalise && glm::length(value) > 0.0f)
            value = glm::normalize(value);
        values.push_back(value);
        return static_cast<unsigned>(values.size());
    }

    static glm::ivec3 cell_of(const glm::vec3& p) { return glm::ivec3(glm::floor(p)); }
    static std::int64_t key(const glm::ivec3& cell)
    {
        return ((static_cast<std::int64_t>(cell.x) & 0x1fffff) << 42) |
               ((static_cast<std::int64_t>(cell.y) & 0x1fffff) << 21) |
               (static_cast<std::int64_t>(cell.z) & 0x1fffff);
    }

    ObjMesh& m_mesh;
    std::unordered_map<std::int64_t, std::vector<unsigned>> m_cells;
};

glm::vec3 corner_position(const ObjMesh& mesh, const Corners& face, int slot)
{
    return mesh.m_positions[face[slot * 3] - 1];
}

// The plane of a face, none for a face without area.
std::optional<PlaneKey> plane_of(const ObjMesh& mesh, const Corners& face)
{
    const glm::vec3 p[3] = {corner_position(mesh, face, 0), corner_position(mesh, face, 1),
                            corner_position(mesh, face, 2)};
    const glm::vec3 normal = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (glm::length(normal) <= tolerance * tolerance)
        return std::nullopt;
    const glm::vec3 unit = glm::normalize(normal);
    return PlaneKey{{steps(unit.x), steps(unit.y), steps(unit.z), steps(glm::dot(unit, p[0]))}};
}

// Removes the parts of faces covered by a face of opposite facing in their plane.
void remove_covered_parts(ObjMesh& mesh, Builder& builder)
{
    struct Flat
    {
        std::size_t m_face;
        Polygon m_corners; // projected, counter-clockwise
        glm::vec2 m_low;
        glm::vec2 m_high;
    };
    std::map<PlaneKey, std::vector<Flat>> planes;
    for (std::size_t f = 0; f < mesh.m_faces.size(); ++f)
    {
        const Corners& face = mesh.m_faces[f];
        const std::optional<PlaneKey> plane = plane_of(mesh, face);
        if (!plane)
            continue;
        const PlaneKey& key = *plane;
        const glm::vec3 p[3] = {corner_position(mesh, face, 0), corner_position(mesh, face, 1),
                                corner_position(mesh, face, 2)};
        Flat flat{f, {}, glm::vec2(0.0f), glm::vec2(0.0f)};
        for (const glm::vec3& q : p)
            flat.m_corners.push_back(project(q, key.left_out()));
        if (area(flat.m_corners) < 0.0f)
            std::reverse(flat.m_corners.begin(), flat.m_corners.end());
        flat.m_low = glm::min(glm::min(flat.m_corners[0], flat.m_corners[1]), flat.m_corners[2]);
        flat.m_high = glm::max(glm::max(flat.m_corners[0], flat.m_corners[1]), flat.m_corners[2]);
        planes[key].push_back(std::move(flat));
    }
    // Per face, what is left of it when it was cut; faces not in the map stay whole.
    std::map<std::size_t, std::vector<Polygon>> cut;
    for (const auto& [key, faces] : planes)
    {
        const auto facing = planes.find(key.opposite());
        if (facing == planes.end())
            continue;
        for (const Flat& flat : faces)
        {
            std::vector<Polygon> parts{flat.m_corners};
            bool covered = false;
            for (const Flat& other : facing->second)
            {
                if (glm::any(glm::lessThan(other.m_high, flat.m_low - tolerance)) ||
                    glm::any(glm::greaterThan(other.m_low, flat.m_high + tolerance)))
                    continue;
                std::vector<Polygon> left;
                for (const Polygon& part : parts)
                    covered = subtract(part, other.m_corners, left) || covered;
                parts = std::move(left);
            }
            if (covered)
                cut[flat.m_face] = std::move(parts);
        }
    }
    if (cut.empty())
        return;
    std::vector<Corners> faces;
    for (std::size_t f = 0; f < mesh.m_faces.size(); ++f)
    {
        const auto found = cut.find(f);
        if (found == cut.end())
        {
            faces.push_back(mesh.m_faces[f]);
            continue;
        }
        const Corners face = mesh.m_faces[f];
        const glm::vec3 p[3] = {corner_position(mesh, face, 0), corner_position(mesh, face, 1),
                                corner_position(mesh, face, 2)};
        const glm::vec3 normal = glm::cross(p[1] - p[0], p[2] - p[0]);
        int left_out = 0;
        for (int i = 1; i < 3; ++i)
            if (std::abs(normal[i]) > std::abs(normal[left_out]))
                left_out = i;
        const glm::vec2 t[3] = {project(p[0], left_out), project(p[1], left_out), project(p[2], left_out)};
        const float whole = cross(t[1] - t[0], t[2] - t[0]);
        const bool reversed = whole < 0.0f; // the parts were made counter-clockwise
        for (Polygon part : found->second)
        {
            if (reversed)
                std::reverse(part.begin(), part.end());
            std::vector<std::pair<glm::vec3, unsigned>> corners;
            for (const glm::vec2& q : part)
            {
                const float w1 = cross(q - t[0], t[2] - t[0]) / whole;
                const float w2 = cross(t[1] - t[0], q - t[0]) / whole;
                const glm::vec3 w(1.0f - w1 - w2, w1, w2);
                corners.emplace_back(w, builder.add_position(w[0] * p[0] + w[1] * p[1] + w[2] * p[2], true));
            }
            for (std::size_t i = 1; i + 1 < corners.size(); ++i)
            {
                const glm::vec3 a = builder.position(corners[0].second);
                const glm::vec3 b = builder.position(corners[i].second);
                const glm::vec3 c = builder.position(corners[i + 1].second);
                if (glm::length(glm::cross(b - a, c - a)) <= tolerance * tolerance)
                    continue;
                Corners made{};
                builder.corner(face, corners[0].first, corners[0].second, made, 0);
                builder.corner(face, corners[i].first, corners[i].second, made, 1);
                builder.corner(face, corners[i + 1].first, corners[i + 1].second, made, 2);
                faces.push_back(made);
            }
        }
    }
    mesh.m_faces = std::move(faces);
}

// Splits every face that has another used corner inside one of its edges into a fan through those
// corners: from the face's corner opposite the edge when only one edge has such corners, else from
// its centre.
void split_edges_at_corners(ObjMesh& mesh, Builder& builder)
{
    std::vector<bool> used(mesh.m_positions.size() + 1, false);
    for (const Corners& face : mesh.m_faces)
        for (int slot = 0; slot < 3; ++slot)
            used[face[slot * 3]] = true;
    std::vector<Corners> faces;
    for (const Corners& face : mesh.m_faces)
    {
        // The loop of corners round the face: weights over its corners and position indices.
        std::vector<std::pair<glm::vec3, unsigned>> loop;
        std::size_t loop_of_corner[3] = {0, 0, 0};
        int edges_split = 0;
        int split_edge = 0;
        for (int slot = 0; slot < 3; ++slot)
        {
            const int next = (slot + 1) % 3;
            const unsigned ia = face[slot * 3];
            const unsigned ib = face[next * 3];
            const glm::vec3 a = builder.position(ia);
            const glm::vec3 b = builder.position(ib);
            glm::vec3 w(0.0f);
            w[slot] = 1.0f;
            loop_of_corner[slot] = loop.size();
            loop.emplace_back(w, ia);
            const float length = glm::length(b - a);
            if (length <= 2.0f * tolerance)
                continue;
            std::vector<std::pair<float, unsigned>> inside;
            builder.near_segment(a, b,
                                 [&](unsigned index)
                                 {
                                     if (index == ia || index == ib || index >= used.size() || !used[index])
                                         return;
                                     const glm::vec3 v = builder.position(index);
                                     const float t = glm::dot(v - a, b - a) / (length * length);
                                     if (t * length <= tolerance || (1.0f - t) * length <= tolerance)
                                         return;
                                     if (glm::length(a + t * (b - a) - v) <= tolerance)
                                         inside.emplace_back(t, index);
                                 });
            std::sort(inside.begin(), inside.end());
            float last = 0.0f;
            const std::size_t before = loop.size();
            for (const auto& [t, index] : inside)
            {
                if ((t - last) * length <= tolerance)
                    continue; // a second corner at the same place
                last = t;
                glm::vec3 along(0.0f);
                along[slot] = 1.0f - t;
                along[next] = t;
                loop.emplace_back(along, index);
            }
            if (loop.size() > before)
            {
                ++edges_split;
                split_edge = slot;
            }
        }
        if (edges_split == 0)
        {
            faces.push_back(face);
            continue;
        }
        auto add = [&](const std::pair<glm::vec3, unsigned>& a, const std::pair<glm::vec3, unsigned>& b,
                       const std::pair<glm::vec3, unsigned>& c)
        {
            Corners made{};
            builder.corner(face, a.first, a.second, made, 0);
            builder.corner(face, b.first, b.second, made, 1);
            builder.corner(face, c.first, c.second, made, 2);
            faces.push_back(made);
        };
        if (edges_split == 1)
        {
            const std::size_t apex = loop_of_corner[(split_edge + 2) % 3];
            for (std::size_t k = 1; k + 1 < loop.size(); ++k)
                add(loop[apex], loop[(apex + k) % loop.size()], loop[(apex + k + 1) % loop.size()]);
            continue;
        }
        const glm::vec3 third(1.0f / 3.0f);
        const glm::vec3 centre_position =
            (builder.position(face[0]) + builder.position(face[3]) + builder.position(face[6])) / 3.0f;
        const std::pair<glm::vec3, unsigned> centre{third, builder.add_position(centre_position, false)};
        for (std::size_t i = 0; i < loop.size(); ++i)
            add(centre, loop[i], loop[(i + 1) % loop.size()]);
    }
    mesh.m_faces = std::move(faces);
}

// Drops the positions, texture coordinates and normals that no face uses any more.
void drop_unused(ObjMesh& mesh)
{
    for (int part = 0; part < 3; ++part)
    {
        std::vector<glm::vec3>& values = part == 0   ? mesh.m_positions
                                         : part == 1 ? mesh.m_texcoords
                                                     : mesh.m_normals;
        std::vector<unsigned> renumbered(values.size() + 1, 0);
        for (const Corners& face : mesh.m_faces)
            for (int slot = 0; slot < 3; ++slot)
                if (face[slot * 3 + part] != 0)
                    renumbered[face[slot * 3 + part]] = 1;
        std::vector<glm::vec3> kept;
        for (std::size_t i = 1; i < renumbered.size(); ++i)
            if (renumbered[i] != 0)
            {
                kept.push_back(values[i - 1]);
                renumbered[i] = static_cast<unsigned>(kept.size());
            }
        for (Corners& face : mesh.m_faces)
            for (int slot = 0; slot < 3; ++slot)
                face[slot * 3 + part] = renumbered[face[slot * 3 + part]];
        values = std::move(kept);
    }
}
} // namespace

void close_level_mesh_seams(ObjMesh& mesh)
{
    // A face with a corner index outside the lists is left as it is: nothing here reads it.
    const auto fits = [&](const Corners& face)
    {
        for (int slot = 0; slot < 3; ++slot)
            if (face[slot * 3] == 0 || face[slot * 3] > mesh.m_positions.size() ||
                face[slot * 3 + 1] > mesh.m_texcoords.size() || face[slot * 3 + 2] > mesh.m_normals.size())
                return false;
        return true;
    };
    // Nor is a mesh with a position that is not a finite number within a million units: the
    // lookup grid's cells are whole units.
    const auto within_reach = [](const glm::vec3& p)
    { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && glm::length(p) < 1e6f; };
    if (!std::all_of(mesh.m_faces.begin(), mesh.m_faces.end(), fits) ||
        !std::all_of(mesh.m_positions.begin(), mesh.m_positions.end(), within_reach))
        return;
    Builder builder(mesh);
    remove_covered_parts(mesh, builder);
    split_edges_at_corners(mesh, builder);
    drop_unused(mesh);
}
