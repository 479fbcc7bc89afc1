#include "engine/pools/pool_registry.h"

#include <cstdint>
#include <deque>

namespace
{
// Every 4 KiB chunk of every registered page, hashed to the record of its page. Pages own
// their chunks outright, so one probe answers; the range test then leaves out the page's
// own bookkeeping (list links, free-slot stack), exactly as owns() does.
class PageIndex
{
public:
    void add(const PageRecord& page)
    {
        const PageRecord* record = &m_pages.emplace_back(page);
        for (std::uintptr_t chunk = page.m_begin / page_chunk_size;
             chunk <= (page.m_end - 1) / page_chunk_size; ++chunk)
            insert(chunk, record);
    }

    const PageRecord* find(const void* p) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t chunk = address / page_chunk_size;
        for (std::size_t i = slot_of(chunk);; i = (i + 1) & m_mask)
        {
            const Entry& entry = m_entries[i];
            if (entry.m_page == nullptr)
                return nullptr;
            if (entry.m_chunk == chunk)
                return address >= entry.m_page->m_begin && address < entry.m_page->m_end ? entry.m_page
                                                                                         : nullptr;
        }
    }

private:
    struct Entry
    {
        std::uintptr_t m_chunk = 0;
        const PageRecord* m_page = nullptr; // null: empty
    };

    std::size_t slot_of(std::uintptr_t chunk) const
    {
        return static_cast<std::size_t>((chunk * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void insert(std::uintptr_t chunk, const PageRecord* page)
    {
        if ((m_used + 1) * 2 > m_entries.size())
            grow();
        std::size_t i = slot_of(chunk);
        while (m_entries[i].m_page != nullptr && m_entries[i].m_chunk != chunk)
            i = (i + 1) & m_mask;
        if (m_entries[i].m_page == nullptr)
            ++m_used;
        m_entries[i] = {chunk, page};
    }

    void grow()
    {
        std::vector<Entry> old = std::move(m_entries);
        m_entries.assign(old.size() * 2, Entry{});
        m_mask = m_entries.size() - 1;
        --m_shift;
        m_used = 0;
        for (const Entry& entry : old)
            if (entry.m_page != nullptr)
                insert(entry.m_chunk, entry.m_page);
    }

    std::deque<PageRecord> m_pages; // stable addresses for the entries
    std::vector<Entry> m_entries = std::vector<Entry>(64);
    std::size_t m_mask = 63;
    unsigned m_shift = 64 - 6;
    std::size_t m_used = 0;
};

class PoolRegistry final : public PageObserver
{
public:
    void page_opened(const PageRecord& page) override { m_index.add(page); }

    std::vector<IPagedContainer*> m_pools;
    PageIndex m_index;
};

PoolRegistry& pool_registry()
{
    static PoolRegistry* const registry = new PoolRegistry;
    return *registry;
}
} // namespace

const std::vector<IPagedContainer*>& container_registry()
{
    return pool_registry().m_pools;
}

PageObserver& register_container(IPagedContainer& pool)
{
    PoolRegistry& registry = pool_registry();
    registry.m_pools.push_back(&pool);
    return registry;
}

IPagedContainer* find_owning_pool(const void* p)
{
    const PageRecord* page = pool_registry().m_index.find(p);
    return page != nullptr ? page->m_pool : nullptr;
}

bool free_in_owning_pool(void* p)
{
    const PageRecord* page = pool_registry().m_index.find(p);
    if (page == nullptr)
        return false;
    page->m_free(*page->m_pool, page->m_page, p);
    return true;
}
