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
// Why dispatch remembers lists: the frame events reach every subscribed object once a frame, so a
// dispatch by type finds its list by the address of the type's name (type names live until exit)
// among a few remembered entries, which keep the list's handlers as of the last flush; the map by
// name stays the record of the lists.
//
// Why handlers have their own storage: dispatch reads every handler it walks, so handlers are
// carved out of large blocks in the order they are made; the handlers of one object lie side
// by side. They are still made with new and released through engine_delete.
//
// Why releases can wait: a handler may remove its own component or object while its member
// function still runs. The removal itself happens at once; only the release of the storage
// (back to the pool or the heap) is held until the outermost dispatch returns.
#pragma once

#include "engine/core/events.h"
#include "engine/pools/pool_registry.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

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

    bool m_alive = true; // cleared by unsubscribe; dispatch skips dead handlers
};

template <class T, class E>
class MethodHandler final : public Handler
{
public:
    using Method = void (T::*)(const E&);

    MethodHandler(T* object, Method method) : m_object(object), m_method(method) {}

    void handle(const Event* event) override { (m_object->*m_method)(*static_cast<const E*>(event)); }
    bool is_same(const Handler& other) const override
    {
        if (typeid(other) != typeid(MethodHandler))
            return false;
        const auto& same = static_cast<const MethodHandler&>(other);
        return same.m_object == m_object && same.m_method == m_method;
    }

    T* m_object;
    Method m_method;
};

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
    // Calls every live handler of E's list, in list order.
    template <class E>
    void dispatch(const E& event)
    {
        const std::string& name = get_type_name<E>();
        for (const RecentList& recent : m_recent)
        {
            if (recent.m_name == &name)
            {
                dispatch_span(recent.m_begin, recent.m_size, event);
                return;
            }
        }
        dispatch_remembered(name, event);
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
    std::size_t pending_count() const { return m_pending_add.size(); }

private:
    struct PendingAdd
    {
        Handler* m_handler; // owned
        std::string m_event_name;
    };
    // A list remembered by the address of its name, for names that live until exit (the type
    // names), with its handlers as they were at the last change of the lists.
    struct RecentList
    {
        const std::string* m_name = nullptr;
        HandlerList* m_list = nullptr;
        Handler* const* m_begin = nullptr;
        std::size_t m_size = 0;
    };

    // Looks the list up (made when absent), remembers it when there is room, and dispatches.
    void dispatch_remembered(const std::string& interned_name, const Event& event);
    void dispatch_span(Handler* const* handlers, std::size_t count, const Event& event);
    // Takes the remembered lists' handlers again after the lists changed.
    void refresh_recent();

    RecentList m_recent[2]; // the frame events; list nodes never move; forgotten by clear
    std::map<std::string, HandlerList, std::less<>> m_handlers;
    std::vector<PendingAdd> m_pending_add;
    std::map<std::string, std::set<std::uint64_t>, std::less<>> m_pending_remove;
    bool m_has_removals = false;
};

// Kept by a component for each connection it made, to take it back later.
class EventDisconnecter
{
public:
    // Unsubscribes the connected handler from its object.
    virtual void disconnect() = 0;
    virtual ~EventDisconnecter();
};

// ---- Releases held while a dispatch runs -----------------------------------------------

// Whether a dispatch is running (handlers are being called).
bool dispatch_in_progress();
// Queues a release for when the outermost dispatch returns.
void release_when_dispatch_returns(void* object, void (*release)(void*));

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
