// BlockStorage: equal slots carved out of large blocks, for the engine-core classes that are
// made often and walked in the order they were made (objects, handlers). Fresh slots are
// handed out in address order, so things made one after another lie side by side at a fixed
// stride; freed slots are reused last-freed first. Blocks are never returned. In the
// sanitizer build the storage of a free slot is poisoned.
#pragma once

#include <cstddef>
#include <vector>

class BlockStorage
{
public:
    // Slots of slot_size bytes (rounded up to alignment, a power of two), slots_per_block of
    // them in each block.
    BlockStorage(std::size_t slot_size, std::size_t alignment, std::size_t slots_per_block);
    BlockStorage(const BlockStorage&) = delete;
    BlockStorage& operator=(const BlockStorage&) = delete;

    void* allocate();
    // storage must come from allocate and not be released yet.
    void release(void* storage);

    std::size_t slot_size() const { return m_stride; }

private:
    struct FreeSlot
    {
        FreeSlot* m_next;
    };

    std::size_t m_stride;
    std::size_t m_alignment;
    std::size_t m_slots_per_block;
    std::vector<unsigned char*> m_blocks;
    FreeSlot* m_free = nullptr;
    unsigned char* m_next_fresh = nullptr;
    unsigned char* m_block_end = nullptr;
};
