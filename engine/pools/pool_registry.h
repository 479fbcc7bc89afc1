// The registry of every pool, and the engine's one pair of creation and release functions
// for objects it owns by pointer: engine_new takes a pooled class from its pool and makes
// any other class zero-filled on the heap; engine_delete gives a pointer back to the pool
// that holds it, or destroys it with the ordinary allocator.
//
// Pools and the registry are heap objects that are never destroyed (reachable from
// function-local statics), so objects may be released into them at any point of static
// destruction. The registry keeps an index from every 4 KiB chunk of every registered page
// to its page, so finding the owner of a pointer is one hash probe, whatever the number of
// pools, pages and live objects.
#pragma once

#include "engine/pools/paged_container.h"

#include <cstddef>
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

// The registered pool whose pages hold p, or null. The same pool that asking owns() of
// every registered pool in order would find first (no two pools share an address).
IPagedContainer* find_owning_pool(const void* p);

// Frees p in the registered pool that holds it, as that pool's free would; false when no
// registered pool holds p.
bool free_in_owning_pool(void* p);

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

// Releases an engine-owned object: back to its pool when a registered pool holds it,
// otherwise destroyed and freed with the ordinary allocator. Null does nothing.
template <class T>
void engine_delete(T* p)
{
    static_assert(sizeof(T) > 0, "engine_delete needs the complete type");
    if (p == nullptr)
        return;
    if (!free_in_owning_pool(most_derived_address(p)))
        delete p;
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
