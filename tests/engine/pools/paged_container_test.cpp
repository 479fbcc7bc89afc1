/*
 * Exercises a paged object pool of 64 slots a page through small classes whose constructors and
 * destructors leave traces. A shared counter records Probe constructions plus Probe and Chained
 * destructions, the fixture clears it before each test, and a report capture collects the error
 * texts the pool emits on misuse. Most tests allocate until a page is full, release some slots,
 * and then infer the state of the free stack and the free-page list from the addresses handed out
 * next. The later tests build pools of other element types to check slot layout, zero filling and
 * releases nested inside a destructor.
 */
#include "engine/pools/paged_container.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct Counts
{
    int constructed = 0;
    int destroyed = 0;
};
// Shared by Probe and Chained. Tests also reset it midway, so that objects made during preparation
// do not show up in the numbers they check.
Counts g_counts;

// A pooled class whose constructor sets one member and leaves the others to the storage.
class Probe
{
public:
    // m_unset and m_unset_real are left out on purpose: their values after construction show what
    // the storage held before the constructor ran.
    Probe()
    {
        ++g_counts.constructed;
        m_set = 7;
    }
    virtual ~Probe() { ++g_counts.destroyed; }

    int m_set;
    int m_unset;
    double m_unset_real;
};

using ProbePool = PagedContainer<Probe, 64>;
using ProbePage = ContainerPage<Probe, 64>;

const unsigned char* bytes(const void* p)
{
    return static_cast<const unsigned char*>(p);
}

// m_reports is declared before m_pool and is therefore destroyed after it, so the capture outlives
// the pool.
class PagedContainerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_counts = {}; }

    // Filling exactly 64 slots of a fresh pool makes one full page; a 65th allocation opens
    // another.
    std::vector<Probe*> allocate(int count)
    {
        std::vector<Probe*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(m_pool.allocate());
        return objects;
    }
    // There is no bounds check: std::next past the last page is undefined, so assert the page
    // count before calling this.
    const ProbePage& page(std::size_t index) const { return *std::next(m_pool.pages().begin(), index); }

    ReportCapture m_reports;
    ProbePool m_pool;
};

TEST_F(PagedContainerTest, FreshPoolHandsOutSlotsInAddressOrderThenOpensASecondPage)
{
    // vtable pointer + two ints + a double = 24 bytes; with the in-use byte 25, aligned to 8.
    ASSERT_EQ(ProbePage::stride, 32u);
    const std::vector<Probe*> first = allocate(64);
    ASSERT_EQ(m_pool.pages().size(), 1u);
    const unsigned char* begin = bytes(page(0).slot_area_begin());
    for (std::size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ(bytes(first[k]), begin + k * 32) << "slot " << k;
    EXPECT_TRUE(m_pool.free_pages().empty()) << "a full page leaves the free-page list";

    Probe* next = m_pool.allocate();
    ASSERT_EQ(m_pool.pages().size(), 2u);
    EXPECT_EQ(next, page(1).slot_area_begin());
    // The new page has given out one slot of 64, so it is the only page with room.
    EXPECT_EQ(m_pool.free_pages().size(), 1u);
    EXPECT_EQ(g_counts.constructed, 65);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(PagedContainerTest, FreedSlotsComeBackLastFreedFirstAndTheNewestFreePageServesFirst)
{
    std::vector<Probe*> a = allocate(64);
    m_pool.free(a[10]);
    ASSERT_EQ(m_pool.free_pages().size(), 1u) << "a full page that gets a slot back is listed again";
    EXPECT_EQ(m_pool.allocate(), a[10]);

    m_pool.free(a[10]);
    m_pool.free(a[20]);
    // The releases pushed slot 10 and then slot 20, so 20 is on top of the stack and 10 lies under
    // it.
    EXPECT_EQ(m_pool.allocate(), a[20]);
    EXPECT_EQ(m_pool.allocate(), a[10]);

    // Page A (older) and page B (newer) both get slots back, B last: B serves until full.
    std::vector<Probe*> b = allocate(64);
    // Slots 10 and 20 were both taken again, so page A was full when b was allocated and all 64
    // objects of b share the second page.
    ASSERT_EQ(m_pool.pages().size(), 2u);
    m_pool.free(a[3]);
    m_pool.free(b[5]);
    m_pool.free(b[6]);
    EXPECT_EQ(m_pool.allocate(), b[6]);
    EXPECT_EQ(m_pool.allocate(), b[5]);
    // Taking b[6] and b[5] fills page B again, so it drops off the list and page A serves its one
    // free slot.
    EXPECT_EQ(m_pool.allocate(), a[3]);
    EXPECT_EQ(m_pool.pages().size(), 2u);
    EXPECT_TRUE(m_reports.texts().empty());
}

// The 100 objects take 64 slots of the first page and 36 of the second. Releasing them stacks
// those 36 above the 28 slots never used, so the next 100 allocations get the same addresses,
// though in another order. Both lists are therefore sorted before they are compared.
TEST_F(PagedContainerTest, FreeingEverythingKeepsThePagesForReuse)
{
    const std::vector<Probe*> first = allocate(100);
    for (Probe* object : first)
        m_pool.free(object);
    EXPECT_EQ(g_counts.destroyed, 100);
    std::vector<Probe*> again = allocate(100);
    EXPECT_EQ(m_pool.pages().size(), 2u);
    std::vector<Probe*> sorted_first = first;
    std::sort(sorted_first.begin(), sorted_first.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, sorted_first);
}

TEST_F(PagedContainerTest, ForeignPointerIsReportedByFreeAndIgnoredByTryFree)
{
    Probe* live = m_pool.allocate();
    Probe outside;
    // Drops the constructions of live and outside, so the counts below come from the release calls
    // alone.
    g_counts = {};

    m_pool.free(&outside);
    ASSERT_EQ(m_reports.count(), 1u);
    EXPECT_EQ(m_reports.reports()[0].text, "error: Freeing not owned memory");
    EXPECT_EQ(m_reports.reports()[0].caption, "Error");
    m_reports.clear();

    // Unlike free, try_free answers a foreign pointer with false and no report, which lets a
    // caller probe for ownership.
    EXPECT_FALSE(m_pool.try_free(&outside));
    EXPECT_FALSE(m_pool.owns(&outside));
    EXPECT_EQ(m_reports.count(), 0u);
    EXPECT_EQ(g_counts.destroyed, 0);
    EXPECT_EQ(live->m_set, 7);
    // Getting the slot right after live shows that the foreign pointer was not pushed on the free
    // stack; otherwise its address would have come back here.
    EXPECT_EQ(bytes(m_pool.allocate()), bytes(live) + ProbePage::stride) << "the pool is unchanged";

    EXPECT_TRUE(m_pool.try_free(live));
    EXPECT_EQ(g_counts.destroyed, 1);
    EXPECT_EQ(m_reports.count(), 0u);
}

// The 65 objects give one full page and one with a single used slot. The same checks pass on both,
// so ownership covers free slots too; the range includes its first byte and excludes its end.
TEST_F(PagedContainerTest, OwnsIsARangeTestOverEachPageSlotArea)
{
    allocate(65);
    for (const ProbePage& each : m_pool.pages())
    {
        const unsigned char* begin = bytes(each.slot_area_begin());
        const unsigned char* end = bytes(each.slot_area_end());
        EXPECT_EQ(end - begin, static_cast<std::ptrdiff_t>(64 * ProbePage::stride));
        EXPECT_TRUE(m_pool.owns(begin));
        EXPECT_TRUE(m_pool.owns(begin + ProbePage::stride / 2)) << "not the start of a slot";
        EXPECT_TRUE(m_pool.owns(end - 1));
        EXPECT_FALSE(m_pool.owns(end));
        EXPECT_FALSE(m_pool.owns(begin - 1));
    }
}

TEST_F(PagedContainerTest, DoubleFreeIsReportedAndNothingIsDestroyedOrStackedTwice)
{
    Probe* object = m_pool.allocate();
    m_pool.free(object);
    m_pool.free(object);
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"error: Double free"});
    // A slot that is already free still lies inside the pool, so try_free reports it as well as
    // returning false. This is the second message expected below.
    EXPECT_FALSE(m_pool.try_free(object));
    EXPECT_EQ(g_counts.destroyed, 1);

    Probe* first = m_pool.allocate();
    Probe* second = m_pool.allocate();
    EXPECT_EQ(first, object);
    // Had the address been stacked twice, first and second would be the same object with two
    // owners.
    EXPECT_NE(second, object) << "the slot went on the free stack once";
    EXPECT_EQ(m_reports.texts(), (std::vector<std::string>{"error: Double free", "error: Double free"}));
}

TEST_F(PagedContainerTest, PointerInsideASlotIsRefusedWithoutTouchingThePage)
{
    std::vector<Probe*> full = allocate(64);
    // Eight bytes into a 32-byte slot passes the range test of owns but is no slot start, so the
    // release has to check the position within the page too.
    m_pool.free(reinterpret_cast<unsigned char*>(full[5]) + 8);
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"error: Freeing not owned memory"});
    EXPECT_EQ(g_counts.destroyed, 0);
    EXPECT_EQ(full[5]->m_set, 7);
    EXPECT_TRUE(m_pool.free_pages().empty()) << "a full page stays off the free-page list";

    m_reports.clear();
    m_pool.allocate();
    // The first page is still full, so this allocation must open a second one. A page wrongly put
    // back on the list would have been asked for a slot it does not have.
    EXPECT_EQ(m_pool.pages().size(), 2u);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(PagedContainerTest, PageRefusesAFullStackAndALiveSlot)
{
    auto page = std::make_unique<ProbePage>();
    std::vector<Probe*> objects;
    for (int i = 0; i < 64; ++i)
        objects.push_back(page->allocate());
    EXPECT_EQ(page->allocate(), nullptr);
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"error: No more memory available"});
    EXPECT_EQ(g_counts.constructed, 64);

    m_reports.clear();
    Probe* live = objects[3];
    live->m_unset = 42;
    // The cast works because the object starts at the first byte of its slot.
    auto& slot = *reinterpret_cast<ProbePage::Slot*>(live);
    EXPECT_EQ(page->construct_slot(slot), nullptr);
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"error: Double allocate"});
    EXPECT_EQ(g_counts.constructed, 64);
    // Zero filling would have wiped the 42, so its survival shows that the refusal comes before
    // the storage is touched.
    EXPECT_EQ(live->m_unset, 42) << "the live object is left alone";
    EXPECT_EQ(page->free_count(), 0u);
}

TEST_F(PagedContainerTest, ZeroFilledStorageForMembersTheConstructorLeavesUnset)
{
    Probe* object = m_pool.allocate();
    EXPECT_EQ(object->m_unset, 0);
    EXPECT_EQ(object->m_unset_real, 0.0);
    // Dirty values make the second check meaningful: the zeros found after reuse cannot be left
    // over from fresh storage.
    object->m_unset = 0x5A5A5A5A;
    object->m_unset_real = 3.5;
    m_pool.free(object);

    Probe* reused = m_pool.allocate();
    // A different slot might never have been written, and its zeros would prove nothing about
    // reuse.
    ASSERT_EQ(reused, object);
    EXPECT_EQ(reused->m_set, 7);
    EXPECT_EQ(reused->m_unset, 0);
    EXPECT_EQ(reused->m_unset_real, 0.0);
}

// Alignment 1: 5 bytes and the in-use byte make a stride of 6 with no padding.
struct Bytes5
{
    char m_bytes[5];
};
// 12 bytes and the in-use byte make 13, rounded up to 16 for alignment 4.
struct Ints3
{
    int m_values[3];
};
// The alignment pads sizeof from 16 to 64; the in-use byte makes 65, which rounds up to 128.
struct alignas(64) Wide
{
    float m_values[4];
};

// Measures the stride as the distance between neighbouring objects, which relies on a fresh pool
// handing out slots in address order.
template <class T>
void expect_layout(std::size_t expected_stride)
{
    SCOPED_TRACE(testing::Message() << "sizeof " << sizeof(T) << ", alignof " << alignof(T));
    PagedContainer<T, 64> pool;
    T* first = pool.allocate();
    T* second = pool.allocate();
    T* third = pool.allocate();
    EXPECT_EQ(bytes(second) - bytes(first), static_cast<std::ptrdiff_t>(expected_stride));
    EXPECT_EQ(bytes(third) - bytes(second), static_cast<std::ptrdiff_t>(expected_stride));
    for (T* object : {first, second, third})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(T), 0u);
    for (T* object : {first, second, third})
        pool.free(object);
}

TEST_F(PagedContainerTest, SlotStrideIsRoundedUpToTheAlignment)
{
    expect_layout<Bytes5>(6);
    expect_layout<Ints3>(16);
    expect_layout<Probe>(32);
    expect_layout<Wide>(128);
    EXPECT_TRUE(m_reports.texts().empty());
}

// A class of Bytes bytes of members after the vtable pointer, none of them set by the
// constructor.
template <std::size_t Bytes>
class Dirty
{
public:
    // Being virtual, it adds an 8-byte vtable pointer, and the total is padded to a multiple of 8:
    // for 20 member bytes, 8 + 20 = 28 becomes 32.
    virtual ~Dirty() = default;
    unsigned char m_bytes[Bytes];
};

template <std::size_t Bytes>
void expect_zero_filled_without_overrun()
{
    SCOPED_TRACE(testing::Message() << "sizeof " << sizeof(Dirty<Bytes>));
    PagedContainer<Dirty<Bytes>, 64> pool;
    Dirty<Bytes>* first = pool.allocate();
    Dirty<Bytes>* second = pool.allocate();
    const std::vector<unsigned char> zeros(Bytes, 0);
    const std::vector<unsigned char> dirty(Bytes, 0xAB);
    EXPECT_EQ(std::vector<unsigned char>(first->m_bytes, first->m_bytes + Bytes), zeros);
    std::memset(first->m_bytes, 0xAB, Bytes);
    // second sits in the slot after first, so a fill running on into its members would turn some
    // of these 0xAB bytes to zero.
    std::memset(second->m_bytes, 0xAB, Bytes);

    pool.free(first);
    Dirty<Bytes>* reused = pool.allocate();
    ASSERT_EQ(reused, first);
    EXPECT_EQ(std::vector<unsigned char>(reused->m_bytes, reused->m_bytes + Bytes), zeros);
    EXPECT_EQ(std::vector<unsigned char>(second->m_bytes, second->m_bytes + Bytes), dirty)
        << "the next slot is not touched";
    pool.free(reused);
    pool.free(second);
}

TEST_F(PagedContainerTest, ZeroFillCoversTheWholeObjectAndNothingPastIt)
{
    expect_zero_filled_without_overrun<8>();   // one 16-byte block
    expect_zero_filled_without_overrun<20>();  // 32 bytes: blocks only
    expect_zero_filled_without_overrun<36>();  // 48 bytes
    expect_zero_filled_without_overrun<44>();  // 56 bytes: blocks and an 8-byte tail
    expect_zero_filled_without_overrun<504>(); // 512 bytes: the largest inline case
    expect_zero_filled_without_overrun<600>(); // 608 bytes: through the C library
    EXPECT_TRUE(m_reports.texts().empty());
}

// A destructor that releases another object of the same pool (or, by mistake, its own).
class Chained;
// Gives the destructor access to a pool local to the test. It must be set before an object with a
// release target is destroyed.
PagedContainer<Chained, 64>* g_chained_pool = nullptr;
class Chained
{
public:
    // Reads a member that no constructor sets, so it depends on the zero-filled storage of the
    // pool.
    virtual ~Chained()
    {
        ++g_counts.destroyed;
        if (m_release_on_destroy != nullptr)
            g_chained_pool->free(m_release_on_destroy);
    }
    Chained* m_release_on_destroy; // zero-filled: null unless set
};

TEST_F(PagedContainerTest, ReleasesMadeByADestructorKeepThePageListedOnce)
{
    PagedContainer<Chained, 64> pool;
    g_chained_pool = &pool;
    std::vector<Chained*> full;
    for (int i = 0; i < 64; ++i)
        full.push_back(pool.allocate());
    ASSERT_TRUE(pool.free_pages().empty());

    // The page is full when the outer release starts and gets a slot back from the inner one.
    full[0]->m_release_on_destroy = full[1];
    // The destructor of full[0] releases full[1] before the slot of full[0] is stacked. If the
    // outer call decided that the page was full before running the destructor and listed it
    // afterwards, the page would be listed twice.
    pool.free(full[0]);
    EXPECT_EQ(g_counts.destroyed, 2);
    ASSERT_EQ(pool.free_pages().size(), 1u) << "listed once";
    EXPECT_EQ(pool.allocate(), full[0]) << "pushed last, handed out first";
    EXPECT_EQ(pool.allocate(), full[1]);
    EXPECT_TRUE(pool.free_pages().empty());
    Chained* next = pool.allocate();
    EXPECT_EQ(pool.pages().size(), 2u);

    // A destructor that releases its own object: reported, not destroyed a second time.
    next->m_release_on_destroy = next;
    g_counts = {};
    // The nested call must find the slot already marked as released. Running the destructor again
    // would recurse without end, because the object still points at itself.
    pool.free(next);
    EXPECT_EQ(g_counts.destroyed, 1);
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"error: Double free"});
    EXPECT_EQ(pool.allocate(), next);
    EXPECT_NE(pool.allocate(), next) << "the slot went on the free stack once";
    g_chained_pool = nullptr;
}

#if defined(ZELK_ADDRESS_SANITIZER)
TEST_F(PagedContainerTest, FreeSlotsArePoisonedSoAUseAfterFreeFails)
{
    Probe* object = m_pool.allocate();
    EXPECT_FALSE(__asan_address_is_poisoned(object));
    EXPECT_FALSE(__asan_address_is_poisoned(&object->m_unset_real));
    EXPECT_TRUE(__asan_address_is_poisoned(bytes(object) + ProbePage::stride)) << "the next slot is free";
    m_pool.free(object);
    EXPECT_TRUE(__asan_address_is_poisoned(object));
    EXPECT_TRUE(__asan_address_is_poisoned(&object->m_unset_real));
    // The statement runs in a child process, so the parent's counter keeps its value. The volatile
    // read stops the compiler from dropping the access that should abort.
    EXPECT_DEATH(
        {
            volatile int* member = &object->m_set;
            g_counts.constructed = *member;
        },
        "use-after-poison");
}
#else
// Keeps the test name present in ordinary builds, where it shows as skipped.
TEST_F(PagedContainerTest, FreeSlotsArePoisonedSoAUseAfterFreeFails)
{
    GTEST_SKIP() << "poisoning exists only in the AddressSanitizer build";
}
#endif
} // namespace
