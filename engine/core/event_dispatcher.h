// Event dispatch: handlers bound to a receiver's member function, and the dispatcher that keeps
// them per event type (one per scene, one in every object).
//
// Why subscription is deferred: handlers subscribe and unsubscribe while a dispatch walks a
// handler list (a component that connects on its first update, one that removes itself), so
// a list never changes outside a flush. A new handler waits in the pending queue; a removed
// one is only marked dead and its position recorded. The frame loop flushes at fixed points:
// additions are appended first, then the recorded positions are erased, so positions taken
// before the flush still name the dead handlers. A dead handler is never called. A flush never
// runs while the same dispatcher is walking a list.
//
// Why dispatch walks call records: the frame events reach every subscribed object once a frame,
// so the walk must touch little memory. Beside its owned handlers, every list keeps a contiguous
// array of call records {function, target}, one per handler and in the same order. A handler
// bound at compile time to its member function (the component connections, the objects'
// forwarders) calls the receiver straight from its record; any other record calls the handler.
// Marking a handler dead also clears its record's function, so the walk reads nothing else.
//
// Why dispatch remembers lists: a dispatch by type finds its records by the address of the
// type's spelling (a compile-time constant) in two remembered entries, which keep the records as
// of the last change of the lists; the map by name stays the record of the lists. The records of
// the first remembered list are copied into the dispatcher while they fit, so that a forwarded
// event reads an object's flags, the entry and the records from a few adjacent cache lines.
//
// Why handlers are indexed by receiver: a scene's list holds one forwarder per subscribed object,
// so a duplicate check or a removal that walked the list (and the queue) would make the entry of
// N objects cost N squared. Every queued and every live handler is entered in a table by its
// receiver's address, and knows its own place (its position in the queue while queued, in its
// list while live); a candidate from the table is of the list when the list holds it at that
// place. A subscription, a removal or a withdrawal so looks at the few handlers of one receiver
// (a component's methods, an object's forwarders) whatever the length of the list. The cost: one
// table node per handler, made at subscription and freed at removal, and the flush that erases
// dead handlers tells each handler that moves down its new place. A handler leaves the table
// when it goes dead or is withdrawn, so dead handlers are never compared.
//
// Why handlers have their own storage: handlers are carved out of large blocks in the order
// they are made, so the handlers of one object lie side by side. They are still made with new
// and released through engine_delete.
//
// Why releases can wait: a handler may remove its own component or object while its member
// function still runs. The removal itself happens at once; only the release of the storage
// (back to the pool or the heap) is held until the outermost dispatch returns.
#pragma once

#include "engine/core/events.h"
#include "engine/pools/pool_registry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// What dispatch calls for one handler: m_function(m_target, event). Once the handler is dead
// the function is skip_dead_handler.
struct HandlerCall
{
    using Function = void (*)(void* target, const Event& event);

    Function m_function;
    void* m_target;
};

// The function of a dead handler's record: calls nothing.
void skip_dead_handler(void* target, const Event& event);

// The call function of a handler bound at compile time to Method, a member function of T
// taking E: it calls Method on the receiver given as the target.
template <class T, class E, void (T::*Method)(const E&)>
void call_bound_method(void* receiver, const Event& event)
{
    (static_cast<T*>(receiver)->*Method)(static_cast<const E&>(event));
}

// The class and the event type of a handler method.
template <class M>
struct HandlerMethodTraits;
template <class T, class E>
struct HandlerMethodTraits<void (T::*)(const E&)>
{
    using Receiver = T;
    using EventType = E;
};

// A receiver's member function bound to one event type.
class Handler
{
public:
    // Handler storage: blocks of equal slots for the handler size, the ordinary allocator for
    // any other size.
    static void* operator new(std::size_t size);
    static void operator delete(void* storage, std::size_t size);

    virtual ~Handler();
    // Calls the receiver with the event, given by its Event part.
    virtual void handle(const Event* event) = 0;
    // Whether other is of the same instantiation with the same receiver and member function.
    virtual bool is_same(const Handler& other) const = 0;
    // The record that dispatch calls while this handler is live.
    virtual HandlerCall call_record() = 0;

    // The receiver compared by is_same: the key of the dispatcher's table.
    virtual const void* receiver() const = 0;

    bool m_alive = true; // cleared by unsubscribe; dispatch skips dead handlers
    // Kept by the dispatcher that holds the handler: whether it waits in the queue, and its
    // position in the queue while it waits, in its list once live.
    bool m_queued = false;
    std::uint32_t m_position = 0;
};

template <class T, class E>
class MethodHandler final : public Handler
{
public:
    using Method = void (T::*)(const E&);

    // bound: call_bound_method over the same method, when the method is known at compile time;
    // the handler is then called without going through it.
    MethodHandler(T* object, Method method, HandlerCall::Function bound = nullptr)
        : m_object(object), m_method(method), m_bound(bound)
    {
    }

    void handle(const Event* event) override { (m_object->*m_method)(*static_cast<const E*>(event)); }
    bool is_same(const Handler& other) const override
    {
        if (typeid(other) != typeid(MethodHandler))
            return false;
        const auto& same = static_cast<const MethodHandler&>(other);
        return same.m_object == m_object && same.m_method == m_method;
    }
    const void* receiver() const override { return m_object; }
    HandlerCall call_record() override
    {
        if (m_bound != nullptr)
            return {m_bound, static_cast<void*>(m_object)};
        return {&call_handler, static_cast<void*>(this)};
    }

    T* m_object;
    Method m_method;
    HandlerCall::Function m_bound; // not compared: the method is

private:
    static void call_handler(void* handler, const Event& event)
    {
        static_cast<MethodHandler*>(handler)->handle(&event);
    }
};

// ---- Releases held while a dispatch runs -----------------------------------------------

// The depth of nested dispatches, and whether releases wait for it to return to 0.
struct DispatchState
{
    int m_depth = 0;
    bool m_holding = false;
};
extern constinit DispatchState the_dispatch_state;

// Whether a dispatch is running (handlers are being called).
inline bool dispatch_in_progress()
{
    return the_dispatch_state.m_depth > 0;
}
// Queues a release for when the outermost dispatch returns.
void release_when_dispatch_returns(void* object, void (*release)(void*));
// Runs the held releases (the outermost dispatch has returned).
void run_held_releases();

// Handler lists by event type name, with the queue of additions and the recorded removals.
class EventDispatcher
{
public:
    using HandlerList = std::vector<Handler*>; // owned, in the order they became live

    EventDispatcher() = default;
    // Releases every handler, live, dead or still queued.
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Takes the handler and queues it for E's list. An equal handler that is live or queued
    // already refuses it: it is released and "trying to subscribe the same method to the same
    // event twice" is reported.
    template <class E>
    void subscribe(Handler* handler)
    {
        subscribe_named(get_type_name<E>(), handler);
    }
    // Marks the first live handler of E equal to the given one dead (the caller keeps the
    // given one). An equal handler still queued is withdrawn and released instead, silently;
    // with neither, "Trying to Disconnect an unexisting function" is reported.
    template <class E>
    void unsubscribe(const Handler& handler)
    {
        unsubscribe_named(get_type_name<E>(), handler);
    }
    // Takes back every handler bound to receiver, silently: live ones go dead as unsubscribe
    // makes them, queued ones are withdrawn and released. For a receiver that is going away
    // while others may still hold subscriptions through it (an object's forwarders).
    void unsubscribe_receiver(const void* receiver);
    // Calls every live handler of E's list, in list order.
    template <class E>
    [[gnu::always_inline]] void dispatch(const E& event)
    {
        dispatch_counted<true>(event);
    }
    // As dispatch, for a caller that runs inside a walk of another dispatcher (an object's
    // forwarder, called by its scene's walk): that walk already holds releases until it
    // returns, so the nesting depth is not counted again.
    template <class E>
    [[gnu::always_inline]] void dispatch_nested(const E& event)
    {
        dispatch_counted<false>(event);
    }

    // Appends the queued handlers, then erases the dead ones.
    void flush();
    // The first half of flush.
    void apply_pending_adds();
    // Releases every handler of every list and forgets the recorded removals. Handlers still
    // queued stay queued.
    void clear();

    // The same three by event type name, for callers that hold the name.
    void subscribe_named(const std::string& event_name, Handler* handler);
    void unsubscribe_named(const std::string& event_name, const Handler& handler);
    void dispatch_named(const std::string& event_name, const Event& event);

    // The list of an event type, or null when no operation has looked that name up yet.
    const HandlerList* find_handlers(std::string_view event_name) const;
    // The number of handlers waiting to be added.
    std::size_t pending_count() const { return m_pending_count; }

private:
    struct PendingAdd
    {
        Handler* m_handler; // owned; null once withdrawn
        std::string m_event_name;
    };
    // The handlers of one event type and their call records, position for position.
    struct EventList
    {
        HandlerList m_handlers;
        std::vector<HandlerCall> m_calls;
    };
    // A list remembered by its event type's key, with its records as they were at the last
    // change of the lists.
    struct RecentList
    {
        const void* m_key = nullptr;
        const HandlerCall* m_begin = nullptr;
        std::size_t m_size = 0;
    };

    template <bool CountDepth, class E>
    [[gnu::always_inline]] void dispatch_counted(const E& event)
    {
        const void* const key = &type_spelling<E>;
        if (m_first_recent.m_key == key)
            dispatch_calls<CountDepth>(m_first_recent.m_begin, m_first_recent.m_size, event);
        else if (m_second_recent.m_key == key)
            dispatch_calls<CountDepth>(m_second_recent.m_begin, m_second_recent.m_size, event);
        else
            dispatch_remembered(get_type_name<E>(), key, event);
    }

    // Calls every record; the end is taken once, since the records cannot change during the
    // walk but for dead ones, whose function becomes skip_dead_handler. With CountDepth the
    // walk counts as a dispatch in progress (held releases run when the outermost returns);
    // without it the caller is inside such a walk already.
    static constexpr std::ptrdiff_t prefetch_distance = 6;
    template <bool CountDepth = true>
    [[gnu::always_inline]] static void dispatch_calls(const HandlerCall* calls, std::size_t count,
                                                      const Event& event)
    {
        DispatchState& state = the_dispatch_state;
        if constexpr (CountDepth)
            ++state.m_depth;
        const HandlerCall* const end = calls + count;
        for (const HandlerCall* call = calls; call != end; ++call)
        {
            // A call reads its target's first lines (an object's flags and copied records fill
            // them): start loading those of a target a few records ahead, which the caches
            // would otherwise miss in a scene's walk over thousands of objects.
            if (end - call > prefetch_distance)
            {
                const auto* ahead = static_cast<const char*>(call[prefetch_distance].m_target);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            call->m_function(call->m_target, event);
        }
        if constexpr (CountDepth)
        {
            if (--state.m_depth == 0 && state.m_holding)
                run_held_releases();
        }
    }
    // Looks the list up (made when absent), remembers it when there is room, and dispatches.
    void dispatch_remembered(const std::string& event_name, const void* key, const Event& event);
    // Takes the remembered lists' records again after the lists changed.
    void refresh_recent();

    // Marks the record at position i of list dead, in the list and in any copy of it.
    void kill_record(EventList& list, std::size_t i);

    // The handler of the table equal to handler that is live in list, or, with none, the one
    // queued under event_name; null when neither.
    Handler* find_equal(const std::string& event_name, const EventList& list, const Handler& handler) const;
    void forget(const Handler* handler);

    // The records of the first remembered list are copied here while they fit, so that an
    // object's dispatch reads them right after the object's flags and the remembered entry
    // rather than from the list's own storage. These lead the dispatcher, in this order.
    static constexpr std::size_t near_capacity = 8;
    RecentList m_first_recent;
    HandlerCall m_near_calls[near_capacity];
    RecentList m_second_recent;
    // The lists of the two remembered entries (map nodes never move); forgotten by clear.
    EventList* m_first_list = nullptr;
    EventList* m_second_list = nullptr;
    std::map<std::string, EventList, std::less<>> m_lists;
    std::vector<PendingAdd> m_pending_add;
    std::size_t m_pending_count = 0; // the records of m_pending_add not withdrawn
    // The positions of the handlers gone dead since the last flush, per list, in the order they
    // died: an array rather than an ordered set, so that recording one costs an append instead of
    // a tree node and a descent (a scene's clear records one per object). Usually ascending
    // already (objects go in the order they came); flush sorts them when they are not.
    std::map<std::string, std::vector<std::uint32_t>, std::less<>> m_pending_remove;
    bool m_has_removals = false;
    // Every queued and every live handler, by the address of its receiver.
    std::unordered_multimap<const void*, Handler*> m_by_receiver;
};

// Kept by a component for each connection it made, to take it back later.
class EventDisconnecter
{
public:
    // Unsubscribes the connected handler from its object.
    virtual void disconnect() = 0;
    virtual ~EventDisconnecter();
};

// Releases p through engine_delete now, or when the outermost dispatch returns.
template <class T>
void release_after_dispatch(T* p)
{
    if (p == nullptr)
        return;
    if (!dispatch_in_progress())
    {
        engine_delete(p);
        return;
    }
    release_when_dispatch_returns(p, [](void* object) { engine_delete(static_cast<T*>(object)); });
}

// The deleter of the owning pointers to components and objects: engine_delete, held back
// while a dispatch runs.
struct DispatchSafeDeleter
{
    template <class T>
    void operator()(T* p) const
    {
        release_after_dispatch(p);
    }
};
