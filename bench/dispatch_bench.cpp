// The frame's LogicUpdate through the scene's forwarders against a plain loop of virtual calls
// over the same components, both in every iteration; "ratio" is the first over the second.
#include "reference_timing.h"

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
// class overrides tick, so the loop's calls stay virtual: with a single body in a hierarchy the
// compiler sees whole, the loop compiles to the bare increments and measures no calls at all.
class TickedBase : public Component
{
public:
    virtual void tick() = 0;
    void on_update(const LogicUpdate&) { ++m_ticks; }

    std::string type_name() const override { return "Ticked"; }
    bool show_in_editor() override { return false; }
    void link_dependencies() override {}
    void relink() override {}

    std::uint64_t m_ticks = 0;
};

// One class per index, so an object can hold several; each connects as the generated
// connections do.
template <int N>
class Ticked final : public TickedBase
{
public:
    void subscribe_events() override { connect<&TickedBase::on_update>(); }
    void tick() override { ++m_ticks; }
};
} // namespace

template <int N>
struct TypeSpelling<Ticked<N>>
{
    static constexpr auto text = SpellingText("class Ticked<") + decimal_spelling<N>() + SpellingText(">");
};

namespace
{
template <int... N>
void add_ticked(Object& object, int count, std::vector<TickedBase*>& all, std::integer_sequence<int, N...>)
{
    ((N < count ? (void)all.push_back(object.add_component<Ticked<N>>()) : (void)0), ...);
}

// Arguments: components per object, objects. The frame's 10,000 objects with 8 or 1
// components, and 1,000 objects whose working set stays in the caches.
void BM_LogicUpdateAgainstVirtualLoop(benchmark::State& state)
{
    const int per_object = static_cast<int>(state.range(0));
    const int objects = static_cast<int>(state.range(1));
    std::unique_ptr<Scene, ZelkDeleter> scene(new Scene);
    std::vector<TickedBase*> components;
    for (int i = 0; i < objects; ++i)
        add_ticked(*scene->m_object_manager->create_object(), per_object, components,
                   std::make_integer_sequence<int, 8>{});
    scene->m_object_manager->flush_events();
    scene->m_dispatcher->flush();
    const int mode = editor().m_mode;
    editor().m_mode = editor_mode_play;

    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            watch.start();
            scene->m_object_manager->update();
            watch.stop();
        },
        [&](Stopwatch& watch)
        {
            watch.start();
            for (TickedBase* component : components)
                component->tick();
            benchmark::ClobberMemory();
            watch.stop();
        });
    editor().m_mode = mode;
    // Each component counts one tick per event and one per virtual call.
    if (components.front()->m_ticks != 2 * static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a component missed an update");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(components.size()));
}
BENCHMARK(BM_LogicUpdateAgainstVirtualLoop)
    ->Args({8, 10000})
    ->Args({1, 10000})
    ->Args({8, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
