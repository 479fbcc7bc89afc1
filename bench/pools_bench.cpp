// Pool allocation against the ordinary allocator, and the cost of engine_delete's owner
// lookup as the number of live pooled objects (and so of pages) grows.
#include "engine/pools/pool_registry.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <utility>
#include <vector>

namespace
{
// A component-sized class: 256 bytes, polymorphic, a constructor that sets a few members.
class BenchComponent
{
public:
    BenchComponent() : m_speed(1.0f), m_active(true) {}
    virtual ~BenchComponent() = default;

    float m_speed;
    bool m_active;
    unsigned char m_payload[240];
};
static_assert(sizeof(BenchComponent) == 256);

// One class, and so one pool, per index.
template <int I>
class BenchVariant final : public BenchComponent
{
};

constexpr int bench_pool_count = 75;
using Allocator = BenchComponent* (*)();

template <int... I>
constexpr std::array<Allocator, sizeof...(I)> make_allocators(std::integer_sequence<int, I...>)
{
    return {+[]() -> BenchComponent* { return pool_of<BenchVariant<I>>().allocate(); }...};
}
constexpr std::array<Allocator, bench_pool_count> allocators =
    make_allocators(std::make_integer_sequence<int, bench_pool_count>());

// Registers the 75 pools and gives each one a page, as in a running level.
void prepare_pools()
{
    for (Allocator allocate : allocators)
        engine_delete(allocate());
}

void BM_PoolAllocateAndEngineDelete(benchmark::State& state)
{
    prepare_pools();
    PagedContainer<BenchVariant<0>, pool_page_slots>& pool = pool_of<BenchVariant<0>>();
    for (auto _ : state)
    {
        BenchComponent* component = pool.allocate();
        benchmark::DoNotOptimize(component);
        engine_delete(component);
    }
}
BENCHMARK(BM_PoolAllocateAndEngineDelete);

void BM_NewAndDelete(benchmark::State& state)
{
    for (auto _ : state)
    {
        BenchComponent* component = new BenchVariant<0>;
        benchmark::DoNotOptimize(component);
        delete component;
    }
}
BENCHMARK(BM_NewAndDelete);

// The heap path with the pool's guarantee: storage zeroed before the constructor runs.
void BM_ZeroFilledNewAndDelete(benchmark::State& state)
{
    for (auto _ : state)
    {
        BenchComponent* component = new (zero_filled) BenchVariant<0>;
        benchmark::DoNotOptimize(component);
        delete component;
    }
}
BENCHMARK(BM_ZeroFilledNewAndDelete);

// engine_delete of an object that no pool holds (an event handler, a behaviour tree): the
// owner lookup, then the ordinary delete.
void BM_NewAndEngineDelete(benchmark::State& state)
{
    prepare_pools();
    for (auto _ : state)
    {
        BenchComponent* object = new BenchVariant<0>;
        benchmark::DoNotOptimize(object);
        engine_delete(object);
    }
}
BENCHMARK(BM_NewAndEngineDelete);

// engine_delete of 100 live components spread over every pool and page, with range(0)
// live components in all; only the releases are timed, the reallocations are not.
void BM_EngineDeleteWithLive(benchmark::State& state)
{
    prepare_pools();
    const auto live = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<BenchComponent*>> by_pool(bench_pool_count);
    for (std::size_t i = 0; i < live; ++i)
        by_pool[i % bench_pool_count].push_back(allocators[i % bench_pool_count]());

    struct Hot
    {
        std::size_t pool;
        std::size_t index;
    };
    std::vector<Hot> hot;
    for (std::size_t k = 0; k < 100; ++k)
    {
        const std::size_t pool = k % bench_pool_count;
        hot.push_back({pool, (k * 7919) % by_pool[pool].size()});
    }

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const Hot& each : hot)
            engine_delete(by_pool[each.pool][each.index]);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        for (const Hot& each : hot)
            by_pool[each.pool][each.index] = allocators[each.pool]();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * hot.size()));

    for (std::vector<BenchComponent*>& objects : by_pool)
        for (BenchComponent* object : objects)
            engine_delete(object);
}
// The small case runs first: pages are never released, so it must not see the big one's.
BENCHMARK(BM_EngineDeleteWithLive)->Arg(100)->Arg(100000)->UseManualTime();
} // namespace
