#include "engine/pools/pool_registry.h"

#include <cstdlib>

constinit PageIndex the_page_index{};

void PageIndex::add(const PageRecord& page)
{
    // A page the index cannot hold would have its objects taken for ordinary heap objects.
    if ((page.m_end - 1) >> (chunk_bits + leaf_bits + root_bits) != 0)
        throw std::bad_alloc();
    for (std::uintptr_t chunk = page.m_begin >> chunk_bits; chunk <= (page.m_end - 1) >> chunk_bits; ++chunk)
    {
        const PageRecord**& leaf = m_leaves[chunk >> leaf_bits];
        if (leaf == nullptr)
        {
            // calloc: the system hands out a block this large as fresh zero pages, so only
            // the parts of a leaf that pages fall into ever take memory.
            leaf = static_cast<const PageRecord**>(std::calloc(leaf_size, sizeof(const PageRecord*)));
            if (leaf == nullptr)
                throw std::bad_alloc();
        }
        leaf[chunk & (leaf_size - 1)] = &page;
    }
}

namespace
{
class PoolRegistry final : public PageObserver
{
public:
    // The record is part of its page, which never moves and is never released.
    void page_opened(const PageRecord& page) override { the_page_index.add(page); }

    std::vector<IPagedContainer*> m_pools;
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
