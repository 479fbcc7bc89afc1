#include "engine/pools/pool_registry.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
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
// The second base lies more than a 4 KiB chunk away from the start of its object.
class Padding
{
public:
    virtual ~Padding() = default;
    unsigned char m_padding[5000];
};
class FarMixed : public Padding, public Counted
{
};
// Pages of more than 256 KiB, which the C library maps apart from its ordinary heap.
class Huge : public Counted
{
    unsigned char m_bytes[5000];
};
class Discarded : public Counted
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

TEST_F(PoolRegistryTest, ABaseClassPointerFarFromItsObjectIsReleasedOnce)
{
    FarMixed* object = pool_of<FarMixed>().allocate();
    Counted* base = object;
    const auto distance = reinterpret_cast<const char*>(base) - reinterpret_cast<const char*>(object);
    ASSERT_GT(distance, static_cast<std::ptrdiff_t>(page_chunk_size));
    engine_delete(base);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(pool_of<FarMixed>().allocate(), object);

    // The same class on the heap, released through the far base: the ordinary delete.
    Counted* heap = new FarMixed;
    EXPECT_EQ(find_owning_pool(most_derived_address(heap)), nullptr);
    engine_delete(heap);
    EXPECT_EQ(g_destroyed, 2);
    engine_delete(object);
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(PoolRegistryTest, AddressesOutsideEveryPageAreNotOwned)
{
    pool_of<PooledA>().allocate();
    const std::uintptr_t addresses[] = {
        0,
        1,
        page_chunk_size,
        (std::uintptr_t{1} << 47) - 1,       // the last user-space byte
        std::uintptr_t{1} << 47,             // non-canonical
        std::uintptr_t{1} << 48,             // above the index
        std::uintptr_t{0xffff800000000000u}, // kernel space
        ~std::uintptr_t{0},
    };
    for (std::uintptr_t address : addresses)
        EXPECT_EQ(find_owning_pool(reinterpret_cast<const void*>(address)), nullptr) << address;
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
    // Pages mapped away from the ordinary heap, in another part of the index.
    for (int i = 0; i < 70; ++i)
        objects.push_back(pool_of<Huge>().allocate());
    for (const auto& page : pool_of<Huge>().pages())
    {
        probes.push_back(page.slot_area_begin());
        probes.push_back(static_cast<const char*>(page.slot_area_end()) - 1);
        probes.push_back(page.slot_area_end());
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
    EXPECT_EQ(g_destroyed, 520);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(PoolRegistryTest, MemoryOfAnUnregisteredPoolIsNotOwnedWhenReleasedOrReused)
{
    // A pool that is not registered gives its pages back when it is destroyed; the memory
    // may then hold new pages of registered pools, or anything else.
    std::vector<std::pair<const char*, const char*>> released;
    {
        PagedContainer<Discarded, 64> unregistered;
        for (int i = 0; i < 64 * 6; ++i)
            unregistered.allocate();
        for (const auto& page : unregistered.pages())
        {
            released.emplace_back(static_cast<const char*>(page.slot_area_begin()),
                                  static_cast<const char*>(page.slot_area_end()));
            EXPECT_EQ(find_owning_pool(page.slot_area_begin()), nullptr);
        }
    }
    std::vector<Discarded*> reusing;
    for (int i = 0; i < 64 * 6; ++i)
        reusing.push_back(pool_of<Discarded>().allocate());
    for (const auto& [begin, end] : released)
        for (const char* p = begin; p < end; p += 97)
            EXPECT_EQ(find_owning_pool(p), first_pool_that_owns(p)) << static_cast<const void*>(p);
    for (Discarded* object : reusing)
    {
        EXPECT_EQ(find_owning_pool(object), static_cast<IPagedContainer*>(&pool_of<Discarded>()));
        engine_delete(object);
    }
    EXPECT_EQ(g_destroyed, 64 * 6) << "objects left in a destroyed pool are not destroyed";
    EXPECT_TRUE(m_reports.texts().empty());
}
} // namespace
