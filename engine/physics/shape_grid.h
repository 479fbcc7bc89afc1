// ShapeGrid: the broad phase of a collision pass. It indexes the bounds boxes of the shapes of
// one collider list, so that each dynamic shape meets only the shapes whose boxes overlap its
// own, in the order the pass's double loop would meet them.
//
// Why it exists: the pass tests each shape of every dynamic collider against the shapes of the
// dynamic colliders after it and of every static collider. Doing that pair by pair costs the
// square of the shape count (a thousand boxes resting on a floor took some 50 ms a step). The
// physics keeps one grid for the dynamic list and one for the static list; a query gives the
// shapes of the colliders from a given position on whose boxes overlap the query box (by the
// strict test of boxes_overlap), in list order and then shape order. The pass applies its own
// tests (activity, the collision table) to those, so the pairs and their order are the double
// loop's.
//
// How: a uniform grid whose cell edge is twice the median largest edge of the boxes, with one bucket
// per cell of the box around the boxes when that box holds not many more cells than the boxes
// cover (neighbouring cells then lie side by side), else buckets by a hash of the cell. A box goes
// into every cell it covers, widened by a margin far above the rounding of the overlap test, so
// two boxes that overlap by that test always share a cell. Boxes that would cover many cells
// (planes, which are practically unbounded across; large floors; sizes that are not finite
// numbers) are kept in a short list that every query reads. Each entry keeps a copy of its box,
// so a query tests the boxes it finds without reading the shapes.
//
// What it costs: indexing is linear in the shapes (their cells are hashed and filled by
// counting, into buffers kept from pass to pass). It is skipped when the list and every box are
// those indexed last (a static list usually is): that check reads every shape's box. A query
// looks up the cells of its box, tests the boxes found there and in the list of large ones, and
// sorts the few that overlap; a query box that would cover too many cells tests every entry.
//
// Collision handlers run inside the pass and may add, remove or change shapes and their bounds.
// The pass reports each delivery to a receiver that has handlers (note_outside_code); the next
// query then checks the indexed boxes against the shapes (linear in the shapes) and indexes
// them again when anything differs.
#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider;
class Collider_Mesh;

// Whether two world-axis boxes (centres, full sizes) overlap strictly on every axis: touching
// boxes do not.
inline bool boxes_overlap(const glm::vec3& center_a, const glm::vec3& size_a, const glm::vec3& center_b,
                          const glm::vec3& size_b)
{
    const glm::vec3 reach = (size_a + size_b) / 2.0f;
    const glm::vec3 distance = center_a - center_b;
    return (distance.x < 0.0f ? -distance.x : distance.x) < reach.x &&
           (distance.y < 0.0f ? -distance.y : distance.y) < reach.y &&
           (distance.z < 0.0f ? -distance.z : distance.z) < reach.z;
}

// A shape by its collider and its index in the collider's m_colliders.
struct ShapeRef
{
    Collider* m_collider;
    std::size_t m_shape;
};

class ShapeGrid
{
public:
    // Indexes every shape of the colliders of list with its current bounds, unless the list and
    // the bounds are those indexed last. The list must stay as it is (the pass's copy) while the
    // grid is queried.
    void index(const std::vector<Collider*>& list);
    // Code outside the physics may have run since the last query (a collision handler).
    void note_outside_code() { m_unverified = true; }
    // Appends to out every shape of the colliders from list[first] on whose bounds overlap the
    // box (boxes_overlap), in list order and then shape order.
    void query(const glm::vec3& center, const glm::vec3& size, std::size_t first, std::vector<ShapeRef>& out);

private:
    // The cells a box covers on each axis, from m_low to m_high inclusive.
    struct CellRange
    {
        int32_t m_low[3];
        int32_t m_high[3];

        // Whether the range is more than span cells wide on some axis.
        bool wider_than(int32_t span) const;
        // The number of cells; only for ranges no wider than a few thousand cells.
        int64_t cells() const;
    };
    // One indexed shape, with the box it was indexed with.
    struct Entry
    {
        glm::vec3 m_center;
        glm::vec3 m_size;
        Collider* m_collider;
        uint32_t m_shape;
    };

    // The cells of the box, or false when its bounds are not finite numbers whose cells 32-bit
    // coordinates can hold.
    bool cell_range(const glm::vec3& center, const glm::vec3& size, CellRange& range) const;
    uint32_t bucket_of(int32_t x, int32_t y, int32_t z) const;
    // Calls f with the bucket of every cell of the range.
    template <class F>
    void for_each_bucket(const CellRange& range, F&& f) const;
    // Narrows the range to the cells that have buckets; false when none has.
    bool clip(CellRange& range) const;
    // Whether m_list's colliders hold as many shapes, with the same bounds, as indexed.
    bool matches_shapes() const;
    // Indexes the shapes of m_list as they are now.
    void index_shapes();
    // Appends entry e to m_found when its box overlaps the query's and no cell gave it before.
    void offer(uint32_t e, const glm::vec3& center, const glm::vec3& size);

    std::vector<Collider*> m_list;          // the list indexed
    std::vector<uint32_t> m_first_entry;    // per collider of m_list, its first entry; then the count
    std::vector<Entry> m_entries;           // in list order, then shape order
    std::vector<CellRange> m_ranges;        // per entry, its cells (an empty range for large ones)
    std::vector<uint32_t> m_large;          // the entries every query reads, in order
    std::vector<uint32_t> m_bucket_start;   // per bucket, its first place in m_bucket_entries
    std::vector<uint32_t> m_bucket_entries; // entries by bucket, each bucket in entry order
    std::vector<uint32_t> m_seen;           // per entry, the last query that read it
    std::vector<uint32_t> m_found;          // the current query's entries
    std::vector<float> m_edges;             // the boxes' largest edges, while indexing
    uint32_t m_query = 0;
    uint32_t m_bucket_mask = 0; // buckets by hash
    bool m_dense = false;       // one bucket per cell of the box from m_origin, m_extent cells wide
    int32_t m_origin[3] = {0, 0, 0};
    int32_t m_extent[3] = {0, 0, 0};
    float m_inverse_cell = 1.0f;
    bool m_indexed = false;
    bool m_unverified = false;
};
