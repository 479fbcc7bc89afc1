/*
 * Carves equal-sized slots from large blocks, reusing the most recently released slot before
 * touching fresh block space.
 */
#include "engine/core/block_storage.h"

#include "engine/pools/paged_container.h"

#include <new>

// Rounds the slot size up to the alignment, which must be a power of two: 20 bytes at 16 give (20
// + 15) & ~15 = 32.
BlockStorage::BlockStorage(std::size_t slot_size, std::size_t alignment, std::size_t slots_per_block)
    : m_stride((slot_size + alignment - 1) & ~(alignment - 1)), m_alignment(alignment),
      m_slots_per_block(slots_per_block)
{
}

void* BlockStorage::allocate()
{
    if (m_free != nullptr)
    {
        FreeSlot* slot = m_free;
        // The link lies inside the poisoned slot, so unpoisoning must precede reading m_next.
        unpoison_pool_storage(slot, m_stride);
        m_free = slot->m_next;
        return slot;
    }
    if (m_next_fresh == m_block_end)
    {
        const std::size_t size = m_stride * m_slots_per_block;
        auto* block = static_cast<unsigned char*>(::operator new (size, std::align_val_t{m_alignment}));
        poison_pool_storage(block, size);
        m_blocks.push_back(block);
        m_next_fresh = block;
        m_block_end = block + size;
    }
    void* slot = m_next_fresh;
    m_next_fresh += m_stride;
    unpoison_pool_storage(slot, m_stride);
    return slot;
}

void BlockStorage::release(void* storage)
{
    auto* slot = static_cast<FreeSlot*>(storage);
    slot->m_next = m_free;
    m_free = slot;
    poison_pool_storage(slot, m_stride);
}
