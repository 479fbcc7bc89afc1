// Event subscription: handlers subscribed to and taken back from one dispatcher (the way a
// scene's list gains and loses its objects' forwarders) against a flat function call per
// subscription; and the create, load and clear of N objects with one updating component each,
// at 10,000, 30,000 and 100,000 objects in the same run, whose cost should grow with N; and the
// clear of objects still queued for their first flush.
#include "reference_timing.h"

#include "engine/core/component.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/reflection/factory_manager.h"
#include "engine/serialization/json_properties.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/json_io.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// ---- One dispatcher ------------------------------------------------------------------

struct Receiver
{
    void on_update(const LogicUpdate&) { ++m_ticks; }
    int m_ticks = 0;
};

using ReceiverHandler = MethodHandler<Receiver, LogicUpdate>;

Handler* handler_of(Receiver& receiver)
{
    return new ReceiverHandler(&receiver, &Receiver::on_update,
                               &call_bound_method<Receiver, LogicUpdate, &Receiver::on_update>);
}

// The flat reference: a call that does not inline and appends or clears one record.
[[gnu::noinline]] void record_subscription(std::vector<HandlerCall>& records, Receiver* receiver)
{
    records.push_back({&call_bound_method<Receiver, LogicUpdate, &Receiver::on_update>, receiver});
    benchmark::ClobberMemory();
}
[[gnu::noinline]] void record_unsubscription(std::vector<HandlerCall>& records, std::size_t i)
{
    records[i].m_function = &skip_dead_handler;
    benchmark::ClobberMemory();
}

// N receivers subscribed, flushed live, taken back in the order they came and flushed away.
void BM_SubscribeAgainstFlatCall(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Receiver> receivers(count);
    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            EventDispatcher dispatcher;
            watch.start();
            for (Receiver& receiver : receivers)
                dispatcher.subscribe<LogicUpdate>(handler_of(receiver));
            dispatcher.flush();
            for (Receiver& receiver : receivers)
                dispatcher.unsubscribe<LogicUpdate>(ReceiverHandler(&receiver, &Receiver::on_update));
            dispatcher.flush();
            watch.stop();
            if (dispatcher.find_handlers("LogicUpdate")->size() != 0)
                state.SkipWithError("handlers are left");
        },
        [&](Stopwatch& watch)
        {
            std::vector<HandlerCall> records;
            watch.start();
            for (Receiver& receiver : receivers)
                record_subscription(records, &receiver);
            for (std::size_t i = 0; i < count; ++i)
                record_unsubscription(records, i);
            watch.stop();
        });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_SubscribeAgainstFlatCall)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Objects with one updating component -----------------------------------------------

class BenchUpdater : public Component
{
public:
    std::string type_name() const override { return "BenchUpdater"; }
    void to_json(Json::Value& json) const override
    {
        json_member_to_write(json, "Dependencies") = Json::Value();
        Json::Value& properties = json_member_to_write(json, "Properties");
        write_pointer(m_owner, json_member_to_write(properties, "owner"));
        WRITE_PROPERTIES(saving_archetype(m_owner), properties, m_speed);
    }
    void from_json(const Json::Value& json) override
    {
        const Json::Value& properties = json_member(json, "Properties");
        read_member(m_owner, json_member(properties, "owner"));
        READ_PROPERTIES(saving_archetype(m_owner), properties, m_speed);
    }
    void subscribe_events() override { connect<&BenchUpdater::on_update>(); }
    bool show_in_editor() override { return false; }
    void link_dependencies() override {}
    void relink() override {}

    void on_update(const LogicUpdate&) { m_speed += 1.0f; }

    float m_speed = 1.0f;
};
} // namespace
SPELL_CLASS(BenchUpdater)

namespace
{
REGISTER_FACTORY_AS(Serializable, BenchUpdater, "BenchUpdater")

using ScenePtr = std::unique_ptr<Scene, ZelkDeleter>;

// The flush points of a frame: the objects' dispatchers, then the scene's.
void flush_frame(Scene& scene)
{
    scene.m_object_manager->flush_events();
    scene.m_dispatcher->flush();
}

struct CreateLoadClear
{
    double m_create = 0.0;
    double m_load = 0.0;
    double m_clear = 0.0;
    double m_cpu = 0.0; // the three phases in this thread's processor time
    double total() const { return m_create + m_load + m_clear; }
};

// Creates count objects with an updater each in a fresh scene, clears them, reads them back from
// document and enters them into the scene, then clears again (the clear measured is the one after
// the load; both are equal work). The first run of a size writes document from the objects it
// created; later runs read that one (identities only name the table's entries).
CreateLoadClear create_load_clear(int count, Json::Value& document, benchmark::State& state)
{
    CreateLoadClear times;
    ScenePtr scene(new Scene);
    ObjectManager& manager = *scene->m_object_manager;
    Stopwatch create;
    create.start();
    for (int i = 0; i < count; ++i)
        manager.create_object()->add_component<BenchUpdater>();
    flush_frame(*scene);
    create.stop();
    times.m_create = create.seconds();

    if (document.isNull())
        document = write_pointer_document_with([&](Json::Value& root) { write_tagged(*scene, root); });
    manager.clear();
    flush_frame(*scene);

    Stopwatch load;
    load.start();
    read_pointer_document_with(document, "bench level",
                               [&](const Json::Value& root) { read_tagged(*scene, root); });
    scene->m_object_manager->attach_all();
    flush_frame(*scene);
    load.stop();
    times.m_load = load.seconds();
    if (scene->m_dispatcher->find_handlers("LogicUpdate")->size() != static_cast<std::size_t>(count))
        state.SkipWithError("the objects read are not all subscribed");

    Stopwatch clear;
    clear.start();
    scene->m_object_manager->clear();
    flush_frame(*scene);
    clear.stop();
    times.m_clear = clear.seconds();
    times.m_cpu = create.cpu_seconds() + load.cpu_seconds() + clear.cpu_seconds();
    return times;
}

// One sample per size is no figure: the 10,000-object phases take a few hundredths of a second,
// and one interruption of the thread moves the ratio by half. So every size runs several times,
// the sizes taking turns (10k, 30k, 100k, 10k, ...), so that a change in the machine's load
// reaches every size alike, and each phase's figure is its median over the runs of its size.
struct GrowthSize
{
    int m_count;
    int m_runs;
    std::vector<CreateLoadClear> m_times = {};
    Json::Value m_document = {};
};

double median_phase(const std::vector<CreateLoadClear>& runs, double CreateLoadClear::*phase)
{
    std::vector<double> values;
    for (const CreateLoadClear& run : runs)
        values.push_back(run.*phase);
    return median_of(values);
}

double median_total(const std::vector<CreateLoadClear>& runs)
{
    std::vector<double> values;
    for (const CreateLoadClear& run : runs)
        values.push_back(run.total());
    return median_of(values);
}

// The counters give each phase's median per size in seconds, each phase's ratio of 100,000 to
// 10,000 objects ("..._ratio") and that of the whole ("ratio_100k_to_10k", the median total at
// 100,000 over the median total at 10,000): 10 when the cost grows with N. On a shared machine
// the wall time also counts the time the thread waited for a processor: "cpu_ratio_100k_to_10k"
// is the same ratio in the thread's own processor time.
void BM_CreateLoadClearGrowth(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<GrowthSize> sizes = {{10000, 5}, {30000, 3}, {100000, 3}};
        double whole = 0.0;
        for (int round = 0; round < 5; ++round)
        {
            for (GrowthSize& size : sizes)
            {
                if (round >= size.m_runs)
                    continue;
                size.m_times.push_back(create_load_clear(size.m_count, size.m_document, state));
                whole += size.m_times.back().total();
            }
        }
        state.SetIterationTime(whole);
        for (const GrowthSize& size : sizes)
        {
            const std::string name = std::to_string(size.m_count / 1000) + "k";
            state.counters["create_" + name + "_s"] = median_phase(size.m_times, &CreateLoadClear::m_create);
            state.counters["load_" + name + "_s"] = median_phase(size.m_times, &CreateLoadClear::m_load);
            state.counters["clear_" + name + "_s"] = median_phase(size.m_times, &CreateLoadClear::m_clear);
        }
        const std::vector<CreateLoadClear>& smallest = sizes.front().m_times;
        const std::vector<CreateLoadClear>& largest = sizes.back().m_times;
        for (const auto& [name, phase] :
             {std::pair{"create", &CreateLoadClear::m_create}, std::pair{"load", &CreateLoadClear::m_load},
              std::pair{"clear", &CreateLoadClear::m_clear}})
            state.counters[std::string(name) + "_ratio"] =
                median_phase(largest, phase) / median_phase(smallest, phase);
        state.counters["ratio_100k_to_10k"] = median_total(largest) / median_total(smallest);
        state.counters["cpu_ratio_100k_to_10k"] =
            median_phase(largest, &CreateLoadClear::m_cpu) / median_phase(smallest, &CreateLoadClear::m_cpu);
    }
}
BENCHMARK(BM_CreateLoadClearGrowth)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Objects created and cleared within one frame, before any flush: every object still waits in
// the flush queue when it is destroyed. Against the create alone, at 10,000 and 100,000 objects
// in the same run; "growth" is the ratio of the clear at 100,000 to the clear at 10,000 (10 when
// taking an object off the queue does not depend on the queue's length).
void BM_ClearBeforeFlushAgainstCreate(benchmark::State& state)
{
    std::vector<double> growths;
    for (auto _ : state)
    {
        double clear_small = 0.0;
        double clear_large = 0.0;
        double whole = 0.0;
        for (const int count : {10000, 100000})
        {
            ScenePtr scene(new Scene);
            ObjectManager& manager = *scene->m_object_manager;
            Stopwatch create;
            create.start();
            for (int i = 0; i < count; ++i)
                manager.create_object()->add_component<BenchUpdater>();
            create.stop();
            if (manager.event_flush_list().size() != static_cast<std::size_t>(count))
                state.SkipWithError("the objects are not all queued for a flush");
            Stopwatch clear;
            clear.start();
            manager.clear();
            clear.stop();
            flush_frame(*scene);
            const std::string size = std::to_string(count / 1000) + "k";
            state.counters["create_" + size + "_s"] = create.seconds();
            state.counters["clear_" + size + "_s"] = clear.seconds();
            (count == 10000 ? clear_small : clear_large) = clear.seconds();
            whole += clear.seconds();
        }
        state.SetIterationTime(whole);
        growths.push_back(clear_large / clear_small);
    }
    state.counters["growth"] = median_of(growths);
}
BENCHMARK(BM_ClearBeforeFlushAgainstCreate)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace
