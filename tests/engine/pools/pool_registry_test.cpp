#include "engine/pools/pool_registry.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
int g_destroyed = 0;

class Counted
{
public:
    virtual ~Counted() { ++g_destroyed; }
    int m_value = 1;
};

class PooledA : public Counted
{
};
class PooledB : public Counted
{
    double m_extra[5] = {};
};
class PooledC : public Counted
{
};
class Declared : public Counted
{
};
class Fresh : public Counted
{
};
class HeapOnly : public Counted
{
};

// A pooled class whose second base sits at an offset inside the object.
class Mixin
{
public:
    virtual ~Mixin() = default;
    int m_mixin = 3;
};
class Mixed : public Counted, public Mixin
{
};
} // namespace

DECLARE_POOL(Declared)

namespace
{
std::ptrdiff_t registry_position(const IPagedContainer* pool)
{
    const std::vector<IPagedContainer*>& pools = container_registry();
    return std::find(pools.begin(), pools.end(), pool) - pools.begin();
}

// What the owner lookup would answer by asking every registered pool in order.
IPagedContainer* first_pool_that_owns(const void* p)
{
    for (IPagedContainer* pool : container_registry())
        if (pool->owns(p))
            return pool;
    return nullptr;
}

class PoolRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { g_destroyed = 0; }
    ReportCapture m_reports;
};

TEST_F(PoolRegistryTest, EachClassHasOnePoolRegisteredOnce)
{
    const std::size_t before = container_registry().size();
    PagedContainer<Fresh, 64>& fresh = pool_of<Fresh>();
    EXPECT_EQ(&pool_of<Fresh>(), &fresh);
    EXPECT_EQ(container_registry().size(), before + 1);
    EXPECT_EQ(std::count(container_registry().begin(), container_registry().end(), &fresh), 1);
    EXPECT_NE(static_cast<IPagedContainer*>(&pool_of<PooledA>()), static_cast<IPagedContainer*>(&fresh));

    // Declared before the entry point ran, so it stands before the pool made just now.
    EXPECT_LT(registry_position(&pool_of<Declared>()), registry_position(&fresh));
}

TEST_F(PoolRegistryTest, EngineDeleteReturnsAPooledObjectToItsPool)
{
    PooledA* object = pool_of<PooledA>().allocate();
    engine_delete(object);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(pool_of<PooledA>().allocate(), object) << "the slot is reused";

    {
        std::unique_ptr<PooledA, ZelkDeleter> owner(object);
    }
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(pool_of<PooledA>().allocate(), object);
    engine_delete(object);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(PoolRegistryTest, EngineDeleteDestroysAnOrdinaryObjectWithDelete)
{
    pool_of<PooledA>().allocate(); // pools with pages exist, and none of them owns the object
    Counted* object = new HeapOnly;
    EXPECT_EQ(find_owning_pool(object), nullptr);
    engine_delete(object);
    EXPECT_EQ(g_destroyed, 1);

    engine_delete(static_cast<HeapOnly*>(nullptr));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(PoolRegistryTest, EngineNewZeroFillsOrdinaryObjects)
{
    struct Plain
    {
        Plain() : m_set(9) {}
        int m_set;
        int m_unset;
        double m_unset_real;
    };
    // Hand the allocator a dirty block of the same size, which it is likely to give back.
    void* dirty = ::operator new(sizeof(Plain));
    std::memset(dirty, 0xAB, sizeof(Plain));
    ::operator delete(dirty);

    Plain* object = engine_new<Plain>();
    EXPECT_EQ(object->m_set, 9);
    EXPECT_EQ(object->m_unset, 0);
    EXPECT_EQ(object->m_unset_real, 0.0);
    EXPECT_EQ(find_owning_pool(object), nullptr);
    engine_delete(object);
}

TEST_F(PoolRegistryTest, ABaseClassPointerIsFoundByItsMostDerivedAddress)
{
    Mixed* object = pool_of<Mixed>().allocate();
    Mixin* base = object;
    ASSERT_NE(static_cast<void*>(base), static_cast<void*>(object));
    engine_delete(base);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_TRUE(m_reports.texts().empty());
    EXPECT_EQ(pool_of<Mixed>().allocate(), object);
    engine_delete(object);
}

TEST_F(PoolRegistryTest, TheAddressIndexFindsThePoolTheLinearSearchFinds)
{
    // Ordinary heap blocks of several sizes are made between the pages, so they lie next to them.
    std::vector<Counted*> objects;
    std::vector<std::unique_ptr<char[]>> heap_blocks;
    for (int i = 0; i < 150; ++i)
    {
        objects.push_back(pool_of<PooledA>().allocate());
        objects.push_back(pool_of<PooledB>().allocate());
        objects.push_back(pool_of<PooledC>().allocate());
        heap_blocks.push_back(std::make_unique<char[]>(16 + i * 40));
    }
    std::vector<const void*> probes;
    for (const auto& block : heap_blocks)
    {
        probes.push_back(block.get());
        probes.push_back(block.get() + 15);
    }
    for (Counted* object : objects)
    {
        probes.push_back(object);
        probes.push_back(reinterpret_cast<const char*>(object) + 1);
        probes.push_back(reinterpret_cast<const char*>(object) - 1);
    }
    for (const auto& page : pool_of<PooledB>().pages())
    {
        probes.push_back(page.slot_area_begin());
        probes.push_back(page.slot_area_end());
        probes.push_back(static_cast<const char*>(page.slot_area_end()) - 1);
    }
    auto heap = std::make_unique<PooledB>();
    int local = 0;
    probes.push_back(heap.get());
    probes.push_back(&local);
    probes.push_back(nullptr);

    int owned = 0;
    for (const void* p : probes)
    {
        IPagedContainer* expected = first_pool_that_owns(p);
        EXPECT_EQ(find_owning_pool(p), expected) << p;
        owned += expected != nullptr;
    }
    EXPECT_GT(owned, 900);
    EXPECT_EQ(find_owning_pool(objects[1]), static_cast<IPagedContainer*>(&pool_of<PooledB>()));

    for (Counted* object : objects)
        engine_delete(object);
    EXPECT_EQ(g_destroyed, 450);
    EXPECT_TRUE(m_reports.texts().empty());
}
} // namespace
