// The registry of every pool, and the engine's one pair of creation and release functions
// for objects it owns by pointer: engine_new takes a pooled class from its pool and makes
// any other class zero-filled on the heap; engine_delete gives a pointer back to the pool
// that holds it, or destroys it with the ordinary allocator.
//
// Pools and the registry are heap objects that are never destroyed (reachable from
// function-local statics), so objects may be released into them at any point of static
// destruction.
//
// Finding the owner of a pointer: every page of a registered pool fills whole 4 KiB chunks
// of its own (paged_container.h), so the chunk number of an address (address / 4 KiB)
// names at most one page. The page index maps chunk numbers to page records with a
// two-level table over the address bits, without hashing or searching: the upper 18 bits
// of the chunk number pick a leaf, the lower 18 bits the entry in it. A lookup is two
// loads and a range test, whatever the number of pools, pages and live objects.
// engine_delete does the lookup inline and calls the owning pool's release directly.
#pragma once

#include "engine/pools/paged_container.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

// Builds a unique identifier for a static registrar object declared by a macro.
#define ZELK_CONCAT_TOKENS(a, b) a##b
#define ZELK_CONCAT(a, b) ZELK_CONCAT_TOKENS(a, b)
#define ZELK_UNIQUE_NAME(prefix) ZELK_CONCAT(prefix, __COUNTER__)

inline constexpr std::size_t pool_page_slots = 64;

// Every registered pool, in order of registration.
const std::vector<IPagedContainer*>& container_registry();

// Appends a pool to the registry; the pool reports its pages to the returned observer.
// pool_of calls it once per class.
PageObserver& register_container(IPagedContainer& pool);

// Chunk number to page record, for every page of every registered pool. Constant-
// initialised and without a destructor, so it is valid before the first static initialiser
// runs and until the program ends; the leaves are heap blocks that are never freed.
class PageIndex
{
public:
    static constexpr unsigned chunk_bits = 12; // log2(page_chunk_size)
    static constexpr unsigned leaf_bits = 18;
    static constexpr unsigned root_bits = 18; // chunk_bits + leaf_bits + root_bits = 48
    static constexpr std::size_t leaf_size = std::size_t{1} << leaf_bits;
    static_assert(std::size_t{1} << chunk_bits == page_chunk_size);

    // The record of the registered page whose slot area holds p, or null.
    const PageRecord* find(const void* p) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t chunk = address >> chunk_bits;
        if (chunk >> (leaf_bits + root_bits) != 0) [[unlikely]]
            return nullptr; // above the 48-bit user address space
        const PageRecord* const* leaf = m_leaves[chunk >> leaf_bits];
        if (leaf == nullptr)
            return nullptr;
        const PageRecord* page = leaf[chunk & (leaf_size - 1)];
        return page != nullptr && page->holds(p) ? page : nullptr;
    }

    // Enters every chunk of the page's slot area. page must stay at its address for good.
    void add(const PageRecord& page);

private:
    const PageRecord** m_leaves[std::size_t{1} << root_bits];
};
extern constinit PageIndex the_page_index;

// The registered pool whose pages hold p, or null. The same pool that asking owns() of
// every registered pool in order would find first (no two pools share an address).
inline IPagedContainer* find_owning_pool(const void* p)
{
    const PageRecord* page = the_page_index.find(p);
    return page != nullptr ? page->m_pool : nullptr;
}

// Frees p in the registered pool that holds it, as that pool's free would; false when no
// registered pool holds p.
inline bool free_in_owning_pool(void* p)
{
    const PageRecord* page = the_page_index.find(p);
    if (page == nullptr)
        return false;
    page->m_free(*page, p);
    return true;
}

// The pool of class T: made and registered on first use, never destroyed.
template <class T>
PagedContainer<T, pool_page_slots>& pool_of()
{
    static PagedContainer<T, pool_page_slots>* const pool = []
    {
        auto* made = new PagedContainer<T, pool_page_slots>;
        made->set_page_observer(&register_container(*made));
        return made;
    }();
    return *pool;
}

// Creates the pool of T during static initialisation; the component registration declares
// one per class with DECLARE_POOL(Class), so every pool exists before the entry point runs
// and the registry lists them in the order of the declarations.
template <class T>
struct PoolRegistrar
{
    PoolRegistrar() { pool_of<T>(); }
};
#define DECLARE_POOL(Class) [[maybe_unused]] static const PoolRegistrar<Class> ZELK_UNIQUE_NAME(zelk_pool_);

// A class lives in a pool when it declares `static constexpr bool lives_in_pool = true`
// (the component base does, so every component class inherits it).
template <class T>
concept PooledClass = requires
{
    requires T::lives_in_pool;
};

// Tag of the zero-filling allocation: `new (zero_filled) T` sets every byte of the storage
// to zero before T's constructor runs; the object is released by the ordinary delete.
struct ZeroFilled
{
};
inline constexpr ZeroFilled zero_filled{};

inline void* operator new(std::size_t size, ZeroFilled)
{
    void* storage = ::operator new(size);
    zero_storage(storage, size);
    return storage;
}
inline void* operator new(std::size_t size, std::align_val_t alignment, ZeroFilled)
{
    void* storage = ::operator new(size, alignment);
    zero_storage(storage, size);
    return storage;
}
// Called only when the constructor throws.
inline void operator delete(void* storage, ZeroFilled)
{
    ::operator delete(storage);
}
inline void operator delete(void* storage, std::align_val_t alignment, ZeroFilled)
{
    ::operator delete(storage, alignment);
}

// A new T whose members start as zero: from T's pool for a pooled class, otherwise from
// the ordinary allocator. Either way it is released with engine_delete.
template <class T>
T* engine_new()
{
    if constexpr (PooledClass<T>)
        return pool_of<T>().allocate();
    else
        return new (zero_filled) T;
}

// The address of the whole object p is part of: a pool only knows the addresses it handed
// out, which under multiple inheritance can differ from a base-class pointer.
template <class T>
void* most_derived_address(T* p)
{
    if constexpr (std::is_polymorphic_v<T>)
        return const_cast<void*>(dynamic_cast<const volatile void*>(p));
    else
        return const_cast<void*>(static_cast<const volatile void*>(p));
}

// The rest of engine_delete, for a pointer that is not the address of a pooled object
// itself: a base-class pointer whose object starts elsewhere, or an ordinary heap object.
template <class T>
[[gnu::noinline]] void engine_delete_other(T* p)
{
    void* object = most_derived_address(p);
    if (object == p || !free_in_owning_pool(object))
        delete p;
}

// Releases an engine-owned object: back to its pool when a registered pool holds it,
// otherwise destroyed and freed with the ordinary allocator. Null does nothing.
template <class T>
void engine_delete(T* p)
{
    static_assert(sizeof(T) > 0, "engine_delete needs the complete type");
    if (p == nullptr)
        return;
    // The usual case: p is the address of an object in a registered page. The pool takes p
    // itself, so the release does not wait for the vtable loads that confirm it.
    const PageRecord* page = the_page_index.find(p);
    if (page != nullptr && most_derived_address(p) == p) [[likely]]
        page->m_free(*page, p);
    else
        engine_delete_other(p);
}

// The deleter of the engine's owning pointers.
struct ZelkDeleter
{
    template <class T>
    void operator()(T* p) const
    {
        engine_delete(p);
    }
};
