// The frame's LogicUpdate through the scene's forwarders against plain loops of virtual calls
// over the same components (from a flat array, and through the scene's objects), and
// world-matrix queries on a deep hierarchy after one change.
#include "engine/core/component.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
// The work of one update, reached either through the event or through a virtual call. Every
// class overrides tick, so the loops' calls stay indirect: with one body in a hierarchy the
// compiler sees whole, they compile to bare increments and measure no calls at all.
class UpdateReceiverBase : public Component
{
public:
    virtual void tick() = 0;
    void on_update(const LogicUpdate&) { ++m_ticks; }

    std::string type_name() const override { return "UpdateReceiver"; }
    bool show_in_editor() override { return false; }
    void link_dependencies() override {}
    void relink() override {}

    std::uint64_t m_ticks = 0;
};

// One class per index, so an object can hold several of them. It connects the way the
// generated connections of every component class do (connect_all).
template <int N>
class UpdateReceiver final : public UpdateReceiverBase
{
public:
    void subscribe_events() override { connect<&UpdateReceiverBase::on_update>(); }
    void tick() override { ++m_ticks; }
};
} // namespace

template <int N>
struct TypeSpelling<UpdateReceiver<N>>
{
    static constexpr auto text =
        SpellingText("class UpdateReceiver<") + decimal_spelling<N>() + SpellingText(">");
};

namespace
{
template <int... N>
void add_receivers(Object& object, int count, std::vector<UpdateReceiverBase*>& all,
                   std::integer_sequence<int, N...>)
{
    ((N < count ? (void)all.push_back(object.add_component<UpdateReceiver<N>>()) : (void)0), ...);
}

// A scene of `objects` objects with `per_object` subscribed receivers each, flushed live.
struct UpdateScene
{
    UpdateScene(int per_object, int objects)
    {
        for (int i = 0; i < objects; ++i)
            add_receivers(*m_scene->m_object_manager->create_object(), per_object, m_receivers,
                          std::make_integer_sequence<int, 8>{});
        m_scene->m_object_manager->flush_events();
        m_scene->m_dispatcher->flush();
        editor().m_mode = editor_mode_play;
    }

    std::unique_ptr<Scene, ZelkDeleter> m_scene{new Scene};
    std::vector<UpdateReceiverBase*> m_receivers;
};

// Receivers per object and objects: the frame's 10,000 objects with 8 or 1 receivers, and 1,000
// objects whose working set stays in the caches.
void update_sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({8, 10000})->Args({1, 10000})->Args({8, 1000});
}

void BM_LogicUpdateThroughForwarders(benchmark::State& state)
{
    UpdateScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        scene.m_scene->m_object_manager->update();
    benchmark::DoNotOptimize(scene.m_receivers.front()->m_ticks);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.m_receivers.size()));
}
BENCHMARK(BM_LogicUpdateThroughForwarders)->Apply(update_sizes)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state)
{
    UpdateScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        for (UpdateReceiverBase* receiver : scene.m_receivers)
            receiver->tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.m_receivers.size()));
}
BENCHMARK(BM_PlainVirtualLoop)->Apply(update_sizes)->Unit(benchmark::kMicrosecond);

// The same virtual calls reached the way the scene holds the components: its objects in id
// order, then each object's component list.
void BM_VirtualCallsThroughObjects(benchmark::State& state)
{
    UpdateScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        for (const auto& [id, object] : scene.m_scene->m_object_manager->objects())
        {
            for (const ComponentEntry& entry : object->m_components)
                static_cast<UpdateReceiverBase*>(entry.m_component.get())->tick();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.m_receivers.size()));
}
BENCHMARK(BM_VirtualCallsThroughObjects)->Apply(update_sizes)->Unit(benchmark::kMicrosecond);

// A chain of ten objects, each the child of the one before; `changed` is moved before every
// query of the leaf (-1: nothing changes, every query is served from the caches).
void BM_WorldMatrixAfterOneChange(benchmark::State& state)
{
    const int changed = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Object>> chain;
    for (int i = 0; i < 10; ++i)
    {
        chain.push_back(std::make_unique<Object>());
        chain.back()->m_position = {static_cast<float>(i + 1), 0.0f, 0.0f};
        if (i > 0)
            chain[i - 1]->attach_child(chain[i].get());
    }
    Object& leaf = *chain.back();
    leaf.world_matrix();
    float step = 0.001f;
    for (auto _ : state)
    {
        if (changed >= 0)
        {
            chain[changed]->m_position.x += step;
            chain[changed]->invalidate_transform();
            step = -step;
        }
        benchmark::DoNotOptimize(leaf.world_matrix());
    }
}
BENCHMARK(BM_WorldMatrixAfterOneChange)->Arg(-1)->Arg(9)->Arg(5)->Arg(0);
} // namespace
