#include "engine/physics/shape_grid.h"

#include "engine/components/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A box covering more cells than these is kept in the list of large entries.
constexpr int32_t largest_span = 8;
constexpr int64_t most_cells = 64;
// A query box covering more cells than this tests every entry instead.
constexpr int64_t most_query_cells = 512;
// Cell coordinates stay well inside 32 bits.
constexpr float largest_coordinate = 1.0e9f;

bool same_bits(const glm::vec3& a, const glm::vec3& b)
{
    return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0;
}

// floor for values well inside the 32-bit range.
int32_t floor_to_int(float value)
{
    const auto truncated = static_cast<int32_t>(value);
    return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}
} // namespace

bool ShapeGrid::CellRange::wider_than(int32_t span) const
{
    for (int axis = 0; axis < 3; ++axis)
        if (static_cast<int64_t>(m_high[axis]) - m_low[axis] >= span)
            return true;
    return false;
}

int64_t ShapeGrid::CellRange::cells() const
{
    int64_t count = 1;
    for (int axis = 0; axis < 3; ++axis)
        count *= static_cast<int64_t>(m_high[axis]) - m_low[axis] + 1;
    return count;
}

bool ShapeGrid::cell_range(const glm::vec3& center, const glm::vec3& size, CellRange& range) const
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // The overlap test passes when |c_a - c_b| < (s_a + s_b) / 2 in floats, which can exceed
        // the exact sum by a few parts in ten million; the margin is a hundred times that. A
        // negative size only makes the test stricter: the box of the absolute size covers it.
        const float c = center[axis];
        const float half = std::abs(size[axis]) * 0.5f;
        const float margin = 1.0e-5f * (std::abs(c) + half) + 1.0e-30f;
        const float low = (c - half - margin) * m_inverse_cell;
        const float high = (c + half + margin) * m_inverse_cell;
        if (!(low >= -largest_coordinate && high <= largest_coordinate)) // also when not a number
            return false;
        range.m_low[axis] = floor_to_int(low);
        range.m_high[axis] = floor_to_int(high);
    }
    return true;
}

uint32_t ShapeGrid::bucket_of(int32_t x, int32_t y, int32_t z) const
{
    if (m_dense)
        return static_cast<uint32_t>(((z - m_origin[2]) * m_extent[1] + (y - m_origin[1])) * m_extent[0] +
                                     (x - m_origin[0]));
    uint32_t hash = static_cast<uint32_t>(x) * 0x9E3779B1u;
    hash ^= static_cast<uint32_t>(y) * 0x85EBCA77u;
    hash ^= static_cast<uint32_t>(z) * 0xC2B2AE3Du;
    hash ^= hash >> 15;
    return hash & m_bucket_mask;
}

template <class F>
void ShapeGrid::for_each_bucket(const CellRange& range, F&& f) const
{
    // x innermost: neighbours in x are neighbours in the buckets of the box.
    for (int32_t z = range.m_low[2]; z <= range.m_high[2]; ++z)
        for (int32_t y = range.m_low[1]; y <= range.m_high[1]; ++y)
            for (int32_t x = range.m_low[0]; x <= range.m_high[0]; ++x)
                f(bucket_of(x, y, z));
}

bool ShapeGrid::clip(CellRange& range) const
{
    if (!m_dense)
        return true;
    for (int axis = 0; axis < 3; ++axis)
    {
        range.m_low[axis] = std::max(range.m_low[axis], m_origin[axis]);
        range.m_high[axis] = std::min(range.m_high[axis], m_origin[axis] + m_extent[axis] - 1);
        if (range.m_low[axis] > range.m_high[axis])
            return false;
    }
    return true;
}

void ShapeGrid::index(const std::vector<Collider*>& list)
{
    m_unverified = false;
    if (m_indexed && list == m_list && matches_shapes())
        return;
    m_list = list;
    index_shapes();
}

bool ShapeGrid::matches_shapes() const
{
    for (std::size_t c = 0; c < m_list.size(); ++c)
    {
        const std::vector<Collider_Mesh>& shapes = m_list[c]->m_colliders;
        const uint32_t first = m_first_entry[c];
        if (shapes.size() != m_first_entry[c + 1] - first)
            return false;
        for (std::size_t j = 0; j < shapes.size(); ++j)
        {
            const Entry& entry = m_entries[first + j];
            if (!same_bits(shapes[j].m_bounds_center, entry.m_center) ||
                !same_bits(shapes[j].m_bounds_size, entry.m_size))
                return false;
        }
    }
    return true;
}

void ShapeGrid::index_shapes()
{
    m_indexed = true;
    m_entries.clear();
    m_first_entry.clear();
    m_edges.clear();
    for (Collider* collider : m_list)
    {
        m_first_entry.push_back(static_cast<uint32_t>(m_entries.size()));
        for (std::size_t j = 0; j < collider->m_colliders.size(); ++j)
        {
            const Collider_Mesh& shape = collider->m_colliders[j];
            m_entries.push_back(
                {shape.m_bounds_center, shape.m_bounds_size, collider, static_cast<uint32_t>(j)});
            const glm::vec3 size = glm::abs(shape.m_bounds_size);
            const float edge = std::max(size.x, std::max(size.y, size.z));
            if (edge < 1.0e6f) // false for numbers that are not
                m_edges.push_back(edge);
        }
    }
    m_first_entry.push_back(static_cast<uint32_t>(m_entries.size()));

    // The cell edge: twice the median largest edge of the boxes of finite size (a box then covers
    // one or two cells on each axis).
    float cell = 1.0f;
    if (!m_edges.empty())
    {
        const auto middle = m_edges.begin() + static_cast<std::ptrdiff_t>(m_edges.size() / 2);
        std::nth_element(m_edges.begin(), middle, m_edges.end());
        if (*middle > 1.0e-4f)
            cell = 2.0f * *middle;
    }
    m_inverse_cell = 1.0f / cell;

    // The cells of every box, and the box of those cells; the large ones apart.
    m_ranges.resize(m_entries.size());
    m_large.clear();
    std::size_t placements = 0;
    CellRange covered{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
    for (std::size_t e = 0; e < m_entries.size(); ++e)
    {
        CellRange& range = m_ranges[e];
        if (!cell_range(m_entries[e].m_center, m_entries[e].m_size, range) ||
            range.wider_than(largest_span) || range.cells() > most_cells)
        {
            m_large.push_back(static_cast<uint32_t>(e));
            range = CellRange{{1, 0, 0}, {0, 0, 0}}; // covers no cell
            continue;
        }
        placements += static_cast<std::size_t>(range.cells());
        for (int axis = 0; axis < 3; ++axis)
        {
            covered.m_low[axis] = std::min(covered.m_low[axis], range.m_low[axis]);
            covered.m_high[axis] = std::max(covered.m_high[axis], range.m_high[axis]);
        }
    }

    // One bucket per cell of the covered box while that box is small, so that neighbouring
    // cells lie side by side; else buckets by hash. Then the buckets by counting: their sizes,
    // their starts, then the entries in order.
    std::size_t buckets = 64;
    const double dense_cells = placements == 0
                                   ? 0.0
                                   : (static_cast<double>(covered.m_high[0]) - covered.m_low[0] + 1) *
                                         (static_cast<double>(covered.m_high[1]) - covered.m_low[1] + 1) *
                                         (static_cast<double>(covered.m_high[2]) - covered.m_low[2] + 1);
    m_dense = placements > 0 && dense_cells <= 4.0 * static_cast<double>(placements) + 4096.0;
    if (m_dense)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            m_origin[axis] = covered.m_low[axis];
            m_extent[axis] = covered.m_high[axis] - covered.m_low[axis] + 1;
        }
        buckets = static_cast<std::size_t>(dense_cells);
    }
    else
    {
        while (buckets < 2 * placements)
            buckets *= 2;
        m_bucket_mask = static_cast<uint32_t>(buckets - 1);
    }
    m_bucket_start.assign(buckets + 1, 0);
    for (const CellRange& range : m_ranges)
        for_each_bucket(range, [this](uint32_t bucket) { ++m_bucket_start[bucket + 1]; });
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucket_start[b + 1] += m_bucket_start[b];
    m_bucket_entries.resize(placements);
    std::vector<uint32_t>& next = m_found; // the next free place of each bucket, for the filling
    next.assign(m_bucket_start.begin(), m_bucket_start.end() - 1);
    for (std::size_t e = 0; e < m_ranges.size(); ++e)
        for_each_bucket(m_ranges[e], [&](uint32_t bucket)
                        { m_bucket_entries[next[bucket]++] = static_cast<uint32_t>(e); });
    next.clear();

    m_seen.assign(m_entries.size(), 0);
    m_query = 0;
}

void ShapeGrid::offer(uint32_t e, const glm::vec3& center, const glm::vec3& size)
{
    if (m_seen[e] == m_query)
        return;
    m_seen[e] = m_query;
    const Entry& entry = m_entries[e];
    if (boxes_overlap(center, size, entry.m_center, entry.m_size))
        m_found.push_back(e);
}

void ShapeGrid::query(const glm::vec3& center, const glm::vec3& size, std::size_t first,
                      std::vector<ShapeRef>& out)
{
    if (m_unverified)
    {
        // A handler ran: the copies of the boxes must still be the shapes' own.
        if (!matches_shapes())
            index_shapes();
        m_unverified = false;
    }
    if (first >= m_list.size())
        return;
    const uint32_t first_entry = m_first_entry[first];
    if (++m_query == 0) // wrapped: forget the old marks
    {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_query = 1;
    }
    m_found.clear();
    CellRange range;
    if (!cell_range(center, size, range) || range.wider_than(most_query_cells) ||
        range.cells() > most_query_cells)
    {
        // Too wide a box for the cells: every entry is tested, in order.
        for (uint32_t e = first_entry; e < m_entries.size(); ++e)
            offer(e, center, size);
    }
    else
    {
        if (clip(range))
            for_each_bucket(range,
                            [&](uint32_t bucket)
                            {
                                const uint32_t end = m_bucket_start[bucket + 1];
                                for (uint32_t p = m_bucket_start[bucket]; p < end; ++p)
                                    if (m_bucket_entries[p] >= first_entry)
                                        offer(m_bucket_entries[p], center, size);
                            });
        for (auto large = std::lower_bound(m_large.begin(), m_large.end(), first_entry);
             large != m_large.end(); ++large)
            offer(*large, center, size);
        std::sort(m_found.begin(), m_found.end());
    }
    for (const uint32_t e : m_found)
        out.push_back({m_entries[e].m_collider, m_entries[e].m_shape});
}
