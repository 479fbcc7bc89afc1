// Pooled allocation: every component lives in the pool of its class, a PagedContainer that
// constructs objects in place in fixed pages and takes them back without freeing memory.
//
// Why the pool is shaped as it is:
// - Pages of 64 slots: one heap allocation serves 64 objects, a page never moves and is
//   never released while the program runs, so an object's address stays valid until it
//   is freed. Each page keeps a stack of its free slots: allocating and freeing inside a
//   page is constant time, and the slot freed last is handed out first. The stack's top
//   entry is also kept in a field of its own, so an allocation finds its slot with one
//   load (a release stores it, the next allocation reads it straight back).
// - A slot is the storage of one T followed by a one-byte in-use flag. The stride between
//   slots is sizeof(T) + 1 rounded up to alignof(T), so every object is correctly aligned
//   (over-aligned classes get aligned pages).
// - Zeroed storage: a slot's bytes are set to zero right before T's constructor runs, so
//   every member the constructor leaves unset starts as 0, also in a reused slot. g++ may
//   drop such a memset as a dead store; the engine is built with -flifetime-dse=1 there
//   (clang does not treat the storage of a placement new as dead, so it keeps it). The
//   size is known at compile time, so a component-sized slot is cleared with a short run
//   of inline vector stores (zero_object_storage).
// - Allocation and release are inline and branch only on the misuse checks, whose reports
//   are made out of line. The object in a slot of PagedContainer<T, N> is always exactly a
//   T, so a slot is released with a direct call of T's destructor, never a virtual one.
// - Misuse (a foreign pointer, a double free, a double allocation, a full page) is reported
//   through report_error and refused: nothing is destroyed twice, constructed over a live
//   object or pushed twice on a free-slot stack. The pool never throws on its own.
// - In the sanitizer build the storage of every free slot is poisoned, so touching an
//   object after it was freed fails under AddressSanitizer.
// - A page's memory fills whole 4 KiB chunks of its own, so no chunk is shared by two pages
//   or by a page and any other object: an index from chunk to page finds the owner of an
//   address in constant time (pool_registry.h). Each page carries the record that index
//   maps its chunks to. Inside its first chunk each page starts at a rotating cache-line
//   offset, so the busy fields of different pages use different cache sets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <vector>

// g++ announces AddressSanitizer with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZELK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZELK_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

// The interface every pool offers to the registry and to engine_delete. A pool is never
// deleted through it.
class IPagedContainer
{
public:
    // Destroys the object at p, which this pool handed out, and takes its slot back.
    // Reports "Freeing not owned memory" and changes nothing when no page holds p.
    virtual void free(void* p) = 0;
    // Whether p lies in the slot area of one of this pool's pages.
    virtual bool owns(const void* p) const = 0;
    // As free when the pool owns p, and then true; false, without a report, otherwise.
    virtual bool try_free(void* p) = 0;

protected:
    ~IPagedContainer() = default;
};

// What an address index keeps of one page: its pool, its slot area [m_begin, m_end), and
// how to free a pointer in it once the page is known (the steps of IPagedContainer::free
// from the page on, with the same reports). Every page carries its own record, so the
// release reaches the page's fields from the record without another load.
struct PageRecord
{
    IPagedContainer* m_pool;
    std::uintptr_t m_begin;
    std::uintptr_t m_end;
    void (*m_free)(const PageRecord& page, void* p);

    bool holds(const void* p) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        return address >= m_begin && address < m_end;
    }
};

// Told of every page a pool opens, so that an index can map an address to its pool.
class PageObserver
{
public:
    virtual void page_opened(const PageRecord& page) = 0;

protected:
    ~PageObserver() = default;
};

// Sets size bytes at p to zero with the C library's memset. Out of line on purpose: g++
// expands a memset of a known size as `rep stos`, several times slower than the C
// library's vector loop for blocks of component size.
void zero_storage(void* p, std::size_t size);

// The largest object that zero_object_storage clears with inline stores; larger ones go to
// zero_storage, whose loop costs little next to the size.
inline constexpr std::size_t inline_zeroing_limit = 512;

// Sets the Size bytes at p to zero: up to inline_zeroing_limit as unrolled 16-byte stores
// (a plain memset of that size would become `rep stos`), above it through zero_storage.
template <std::size_t Size>
inline void zero_object_storage(void* p)
{
    if constexpr (Size > inline_zeroing_limit)
    {
        zero_storage(p, Size);
    }
    else
    {
        // Each block is copied from a zero vector: a 16-byte copy to any address is one
        // unaligned vector store in both g++ and clang, with no claim about the slot's alignment.
        using Block = unsigned char __attribute__((vector_size(16)));
        auto* bytes = static_cast<unsigned char*>(p);
        constexpr std::size_t blocks = Size / sizeof(Block);
        const Block zero{};
#pragma GCC unroll 32
        for (std::size_t i = 0; i < blocks; ++i)
            __builtin_memcpy(bytes + i * sizeof(Block), &zero, sizeof(Block));
        if constexpr (Size % sizeof(Block) != 0)
            std::memset(bytes + blocks * sizeof(Block), 0, Size % sizeof(Block));
    }
}

// The pool's misuse reports through report_error, out of line so that the allocation and
// release paths stay short.
[[gnu::cold]] void report_freeing_not_owned_memory();
[[gnu::cold]] void report_double_free();
[[gnu::cold]] void report_double_allocate();
[[gnu::cold]] void report_no_more_memory();

// Marks the storage of free slots as unusable for AddressSanitizer (no effect otherwise).
inline void poison_pool_storage(const void* p, std::size_t size)
{
#if defined(ZELK_ADDRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
}

inline void unpoison_pool_storage(const void* p, std::size_t size)
{
#if defined(ZELK_ADDRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
}

inline constexpr std::size_t page_chunk_size = 4096;

// The offset of the next page inside its first chunk, in cache lines, rotating over the
// chunk: pages that all started on a chunk boundary would put their busiest fields in
// the same few cache sets.
std::size_t next_page_colour();

// Allocates each page (with its list links) in whole chunks starting on a chunk boundary,
// placed at a rotating offset inside the first chunk.
template <class U>
struct PageAllocator
{
    using value_type = U;
    static constexpr std::size_t alignment = alignof(U) > page_chunk_size ? alignof(U) : page_chunk_size;
    static constexpr std::size_t colour_step = alignof(U) > 64 ? alignof(U) : 64;
    static constexpr std::size_t colours = colour_step >= page_chunk_size ? 1 : page_chunk_size / colour_step;

    PageAllocator() = default;
    template <class V>
    PageAllocator(const PageAllocator<V>&)
    {
    }
    static std::size_t block_size(std::size_t count)
    {
        const std::size_t size = count * sizeof(U) + (colours - 1) * colour_step;
        return (size + page_chunk_size - 1) / page_chunk_size * page_chunk_size;
    }
    U* allocate(std::size_t count)
    {
        auto* block =
            static_cast<unsigned char*>(::operator new(block_size(count), std::align_val_t(alignment)));
        return reinterpret_cast<U*>(block + next_page_colour() % colours * colour_step);
    }
    void deallocate(U* p, std::size_t count)
    {
        // The offset is below the alignment, so masking it off finds the block again.
        void* block = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) & ~(alignment - 1));
        ::operator delete(block, block_size(count), std::align_val_t(alignment));
    }
    template <class V>
    bool operator==(const PageAllocator<V>&) const
    {
        return true;
    }
};

// One page of a pool: N slots, the stack of free slots and the free count.
template <class T, std::size_t N>
class ContainerPage
{
public:
    struct Slot
    {
        alignas(T) unsigned char m_object[sizeof(T)];
        unsigned char m_in_use; // 1 while a live T is in the slot
    };
    static constexpr std::size_t stride = sizeof(Slot);

    // An all-free page whose slots are handed out in address order.
    ContainerPage();
    ~ContainerPage() { unpoison_pool_storage(m_slots, sizeof(m_slots)); }
    ContainerPage(const ContainerPage&) = delete;
    ContainerPage& operator=(const ContainerPage&) = delete;

    // Constructs a T in the top free slot. Null after "No more memory available" (no free
    // slot) or when the slot turned out to be live ("Double allocate").
    T* allocate();
    // Destroys the object at p and pushes its slot; false, after a report, when p is not
    // the start of one of this page's slots or its slot is already free.
    bool free(void* p);
    // As free, for a p already known to lie in the slot area (the pool found the page by it).
    bool free_held(void* p);
    // Zeroes the slot, constructs a T in it and marks it in use; null, after "Double
    // allocate", when the slot already holds a live object, which is left alone.
    T* construct_slot(Slot& slot);
    // Destroys the T in the slot without freeing memory; false, after "Double free", when
    // the slot is already free.
    bool release_slot(Slot& slot);

    // Whether p lies in the slot area (not necessarily at the start of a slot).
    bool holds(const void* p) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        return address >= begin_address() && address < begin_address() + sizeof(m_slots);
    }
    const void* slot_area_begin() const { return m_slots; }
    const void* slot_area_end() const { return m_slots + N; }
    std::uintptr_t begin_address() const { return reinterpret_cast<std::uintptr_t>(m_slots); }
    std::uint32_t free_count() const { return m_free_count; }

    // The page's record for an address index (all zero until its pool fills it in), and
    // the page a record belongs to.
    PageRecord& record() { return m_record; }
    static ContainerPage& of_record(const PageRecord& record)
    {
        return *reinterpret_cast<ContainerPage*>(reinterpret_cast<std::uintptr_t>(&record) -
                                                 offsetof(ContainerPage, m_record));
    }

private:
    Slot m_slots[N];
    Slot* m_free_slots[N]; // entries 0 .. m_free_count - 1; the top is the last
    std::uint32_t m_free_count;
    // The top entry of the stack (null when it is empty), kept apart so that an allocation
    // has its slot after one load instead of loading the count and then the entry.
    Slot* m_top_slot;
    PageRecord m_record{};
};

// The pool of class T (T has a default constructor and a virtual destructor).
template <class T, std::size_t N>
class PagedContainer final : public IPagedContainer
{
public:
    using Page = ContainerPage<T, N>;

    // No page exists until the first allocation.
    PagedContainer() = default;
    PagedContainer(const PagedContainer&) = delete;
    PagedContainer& operator=(const PagedContainer&) = delete;

    // A new T, default-constructed in zeroed storage. Takes the page appended last to the
    // free-page list, or opens a page when none has a free slot.
    T* allocate();

    void free(void* p) override;
    bool owns(const void* p) const override { return find_page(p) != nullptr; }
    bool try_free(void* p) override;

    // Opens a new page at the end of the page list.
    Page& make_page();

    // Tells the observer of every page, those that exist and those opened later.
    void set_page_observer(PageObserver* observer);

    // Every page in order of creation, oldest first.
    const std::list<Page, PageAllocator<Page>>& pages() const { return m_pages; }
    // The pages with a free slot; the last one serves the next allocation.
    const std::vector<Page*>& free_pages() const { return m_free_pages; }

private:
    // Opens a page and lists it as the one that serves the next allocations.
    [[gnu::noinline]] void open_free_page() { m_free_pages.push_back(&make_page()); }
    Page* find_page(const void* p) const;
    // Frees p in its page; a page that was full goes back to the end of the free-page list.
    bool free_in_page(Page& page, void* p);
    static void free_in_page_of(const PageRecord& page, void* p)
    {
        static_cast<PagedContainer&>(*page.m_pool).free_in_page(Page::of_record(page), p);
    }

    std::list<Page, PageAllocator<Page>> m_pages;
    std::vector<Page*> m_free_pages;
    std::vector<Page*> m_pages_by_address; // the same pages, sorted, for the owner lookup
    PageObserver* m_page_observer = nullptr;
};

// ---- ContainerPage -------------------------------------------------------------------

template <class T, std::size_t N>
ContainerPage<T, N>::ContainerPage()
{
    std::memset(m_slots, 0, sizeof(m_slots));
    std::memset(m_free_slots, 0, sizeof(m_free_slots));
    m_free_count = 0;
    // Slot 0 ends on top of the stack, so a fresh page hands out slots in address order.
    for (std::size_t k = 0; k < N; ++k)
    {
        ++m_free_count;
        m_free_slots[N - m_free_count] = &m_slots[k];
        poison_pool_storage(m_slots[k].m_object, sizeof(T));
    }
    m_top_slot = m_free_slots[N - 1];
}

template <class T, std::size_t N>
inline T* ContainerPage<T, N>::allocate()
{
    if (m_free_count == 0) [[unlikely]]
    {
        report_no_more_memory();
        return nullptr;
    }
    --m_free_count;
    Slot& slot = *m_top_slot;
    m_top_slot = m_free_count > 0 ? m_free_slots[m_free_count - 1] : nullptr;
    try
    {
        return construct_slot(slot);
    }
    catch (...)
    {
        // The slot stays free when T's constructor throws.
        ++m_free_count;
        m_top_slot = &slot;
        throw;
    }
}

template <class T, std::size_t N>
inline T* ContainerPage<T, N>::construct_slot(Slot& slot)
{
    if (slot.m_in_use != 0) [[unlikely]]
    {
        report_double_allocate();
        return nullptr;
    }
    unpoison_pool_storage(slot.m_object, sizeof(T));
    zero_object_storage<sizeof(T)>(slot.m_object);
    T* object;
    try
    {
        object = ::new (static_cast<void*>(slot.m_object)) T;
    }
    catch (...)
    {
        poison_pool_storage(slot.m_object, sizeof(T));
        throw;
    }
    slot.m_in_use = 1;
    return object;
}

template <class T, std::size_t N>
inline bool ContainerPage<T, N>::free(void* p)
{
    if (!holds(p)) [[unlikely]]
    {
        report_freeing_not_owned_memory();
        return false;
    }
    return free_held(p);
}

template <class T, std::size_t N>
inline bool ContainerPage<T, N>::free_held(void* p)
{
    const auto offset = reinterpret_cast<std::uintptr_t>(p) - begin_address();
    if (offset % stride != 0) [[unlikely]]
    {
        report_freeing_not_owned_memory();
        return false;
    }
    // p is the start of a slot, and so the slot itself.
    Slot& slot = *reinterpret_cast<Slot*>(p);
    if (!release_slot(slot)) [[unlikely]]
        return false;
    m_free_slots[m_free_count] = &slot;
    ++m_free_count;
    m_top_slot = &slot;
    return true;
}

template <class T, std::size_t N>
inline bool ContainerPage<T, N>::release_slot(Slot& slot)
{
    if (slot.m_in_use == 0) [[unlikely]]
    {
        report_double_free();
        return false;
    }
    // Marked free first: a destructor that releases the same object again gets "Double free"
    // instead of a second destruction. The slot holds exactly a T, so T's own destructor is
    // the one a virtual call would reach.
    slot.m_in_use = 0;
    std::launder(reinterpret_cast<T*>(slot.m_object))->T::~T();
    poison_pool_storage(slot.m_object, sizeof(T));
    return true;
}

// ---- PagedContainer ------------------------------------------------------------------

template <class T, std::size_t N>
inline T* PagedContainer<T, N>::allocate()
{
    for (;;)
    {
        if (m_free_pages.empty()) [[unlikely]]
            open_free_page();
        Page* page = m_free_pages.back();
        T* object = page->allocate();
        if (page->free_count() == 0)
            m_free_pages.pop_back();
        // Null only when the page refused a live slot; that slot is off the stack now, so
        // the next round takes another one.
        if (object != nullptr) [[likely]]
            return object;
    }
}

template <class T, std::size_t N>
typename PagedContainer<T, N>::Page& PagedContainer<T, N>::make_page()
{
    Page& page = m_pages.emplace_back();
    page.record() = {this, page.begin_address(), reinterpret_cast<std::uintptr_t>(page.slot_area_end()),
                     &PagedContainer::free_in_page_of};
    m_pages_by_address.insert(std::upper_bound(m_pages_by_address.begin(), m_pages_by_address.end(), &page,
                                               [](const Page* a, const Page* b)
                                               { return a->begin_address() < b->begin_address(); }),
                              &page);
    if (m_page_observer != nullptr)
        m_page_observer->page_opened(page.record());
    return page;
}

template <class T, std::size_t N>
void PagedContainer<T, N>::set_page_observer(PageObserver* observer)
{
    m_page_observer = observer;
    if (observer == nullptr)
        return;
    for (Page& page : m_pages)
        observer->page_opened(page.record());
}

template <class T, std::size_t N>
void PagedContainer<T, N>::free(void* p)
{
    Page* page = find_page(p);
    if (page == nullptr)
    {
        report_freeing_not_owned_memory();
        return;
    }
    free_in_page(*page, p);
}

template <class T, std::size_t N>
bool PagedContainer<T, N>::try_free(void* p)
{
    Page* page = find_page(p);
    if (page == nullptr)
        return false;
    return free_in_page(*page, p);
}

template <class T, std::size_t N>
inline bool PagedContainer<T, N>::free_in_page(Page& page, void* p)
{
    if (!page.free_held(p)) [[unlikely]]
        return false;
    // A count of 1 now means the page was full and off the list. Counted after the release,
    // because the destructor may itself have released an object of this page.
    if (page.free_count() == 1)
        m_free_pages.push_back(&page);
    return true;
}

template <class T, std::size_t N>
typename PagedContainer<T, N>::Page* PagedContainer<T, N>::find_page(const void* p) const
{
    // Pages never overlap: the only candidate is the last page that starts at or before p.
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    auto next =
        std::upper_bound(m_pages_by_address.begin(), m_pages_by_address.end(), address,
                         [](std::uintptr_t a, const Page* page) { return a < page->begin_address(); });
    if (next == m_pages_by_address.begin())
        return nullptr;
    Page* page = *(next - 1);
    return page->holds(p) ? page : nullptr;
}
