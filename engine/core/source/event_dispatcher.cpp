#include "engine/core/event_dispatcher.h"

#include "engine/base/report.h"
#include "engine/core/block_storage.h"

#include <algorithm>
#include <utility>

Handler::~Handler() = default;

void skip_dead_handler(void*, const Event&) {}
EventDisconnecter::~EventDisconnecter() = default;

namespace
{
// The size of every handler instantiation: a receiver pointer, a member pointer and the bound
// call after the flag.
constexpr std::size_t handler_slot_size = sizeof(MethodHandler<Handler, Event>);

// Never destroyed: handlers may be released during static destruction.
BlockStorage& handler_storage()
{
    static BlockStorage* const storage =
        new BlockStorage(handler_slot_size, alignof(MethodHandler<Handler, Event>), 1024);
    return *storage;
}

// The releases held until the outermost dispatch returns, in the order they were asked for.
struct HeldRelease
{
    void* m_object;
    void (*m_release)(void*);
};

std::vector<HeldRelease>& held_releases()
{
    static std::vector<HeldRelease>* const held = new std::vector<HeldRelease>;
    return *held;
}
} // namespace

void* Handler::operator new(std::size_t size)
{
    return size == handler_slot_size ? handler_storage().allocate() : ::operator new(size);
}

void Handler::operator delete(void* storage, std::size_t size)
{
    if (size == handler_slot_size)
        handler_storage().release(storage);
    else
        ::operator delete(storage);
}

constinit DispatchState the_dispatch_state;

void release_when_dispatch_returns(void* object, void (*release)(void*))
{
    held_releases().push_back({object, release});
    the_dispatch_state.m_holding = true;
}

void run_held_releases()
{
    // A release may end more objects and so hold more: take the list out each round. Every
    // release runs outside any dispatch, so what it releases goes at once.
    std::vector<HeldRelease>& pending = held_releases();
    while (!pending.empty())
    {
        std::vector<HeldRelease> held = std::move(pending);
        pending.clear();
        for (const HeldRelease& release : held)
            release.m_release(release.m_object);
    }
    the_dispatch_state.m_holding = false;
}

EventDispatcher::~EventDispatcher()
{
    clear();
    for (PendingAdd& pending : m_pending_add)
        engine_delete(pending.m_handler);
}

Handler* EventDispatcher::find_equal(const std::string& event_name, const EventList& list,
                                     const Handler& handler) const
{
    Handler* queued = nullptr;
    const auto [first, last] = m_by_receiver.equal_range(handler.receiver());
    for (auto entry = first; entry != last; ++entry)
    {
        Handler* candidate = entry->second;
        if (!handler.is_same(*candidate))
            continue;
        if (!candidate->m_queued)
        {
            if (candidate->m_position < list.m_handlers.size() &&
                list.m_handlers[candidate->m_position] == candidate)
                return candidate;
        }
        else if (m_pending_add[candidate->m_position].m_event_name == event_name)
            queued = candidate;
    }
    return queued;
}

void EventDispatcher::forget(const Handler* handler)
{
    const auto [first, last] = m_by_receiver.equal_range(handler->receiver());
    for (auto entry = first; entry != last; ++entry)
    {
        if (entry->second == handler)
        {
            m_by_receiver.erase(entry);
            return;
        }
    }
}

void EventDispatcher::subscribe_named(const std::string& event_name, Handler* handler)
{
    if (find_equal(event_name, m_lists[event_name], *handler) != nullptr)
    {
        engine_delete(handler);
        report_warning("trying to subscribe the same method to the same event twice");
        return;
    }
    handler->m_queued = true;
    handler->m_position = static_cast<std::uint32_t>(m_pending_add.size());
    m_pending_add.push_back({handler, event_name});
    ++m_pending_count;
    m_by_receiver.emplace(handler->receiver(), handler);
}

void EventDispatcher::unsubscribe_named(const std::string& event_name, const Handler& handler)
{
    EventList& list = m_lists[event_name];
    Handler* found = find_equal(event_name, list, handler);
    if (found == nullptr)
    {
        report_warning("Trying to Disconnect an unexisting function");
        return;
    }
    forget(found);
    if (!found->m_queued)
    {
        // The record goes dead with the handler: a walk in progress skips it from now on.
        found->m_alive = false;
        kill_record(list, found->m_position);
        m_has_removals = true;
        m_pending_remove[event_name].push_back(found->m_position);
        return;
    }
    // A subscription taken back before the flush that would make it live: withdraw it, so it
    // never goes live after its receiver is gone. Its record stays in the queue, empty.
    m_pending_add[found->m_position].m_handler = nullptr;
    --m_pending_count;
    engine_delete(found);
}

void EventDispatcher::unsubscribe_receiver(const void* receiver)
{
    const auto [first, last] = m_by_receiver.equal_range(receiver);
    for (auto entry = first; entry != last; ++entry)
    {
        Handler* handler = entry->second;
        if (handler->m_queued)
        {
            m_pending_add[handler->m_position].m_handler = nullptr;
            --m_pending_count;
            engine_delete(handler);
            continue;
        }
        // A live handler does not know its event type: the list that holds it at its place
        // is its own (a dispatcher has few lists).
        for (auto& [event_name, list] : m_lists)
        {
            if (handler->m_position < list.m_handlers.size() &&
                list.m_handlers[handler->m_position] == handler)
            {
                handler->m_alive = false;
                kill_record(list, handler->m_position);
                m_has_removals = true;
                m_pending_remove[event_name].push_back(handler->m_position);
                break;
            }
        }
    }
    m_by_receiver.erase(first, last);
}

void EventDispatcher::dispatch_named(const std::string& event_name, const Event& event)
{
    const std::vector<HandlerCall>& calls = m_lists[event_name].m_calls;
    dispatch_calls(calls.data(), calls.size(), event);
}

void EventDispatcher::dispatch_remembered(const std::string& event_name, const void* key, const Event& event)
{
    EventList& list = m_lists[event_name];
    // Only lists with handlers take a place: an object sees the collision events whether or
    // not it listens to them, and they must not crowd out the frame events.
    if (!list.m_calls.empty())
    {
        if (m_first_list == nullptr)
        {
            m_first_recent.m_key = key;
            m_first_list = &list;
            refresh_recent();
        }
        else if (m_second_list == nullptr)
        {
            m_second_recent.m_key = key;
            m_second_list = &list;
            refresh_recent();
        }
    }
    dispatch_calls(list.m_calls.data(), list.m_calls.size(), event);
}

void EventDispatcher::refresh_recent()
{
    if (m_first_list != nullptr)
    {
        const std::vector<HandlerCall>& calls = m_first_list->m_calls;
        m_first_recent.m_begin = calls.data();
        m_first_recent.m_size = calls.size();
        if (calls.size() <= near_capacity)
        {
            std::copy(calls.begin(), calls.end(), m_near_calls);
            m_first_recent.m_begin = m_near_calls;
        }
    }
    if (m_second_list != nullptr)
    {
        m_second_recent.m_begin = m_second_list->m_calls.data();
        m_second_recent.m_size = m_second_list->m_calls.size();
    }
}

void EventDispatcher::kill_record(EventList& list, std::size_t i)
{
    list.m_calls[i].m_function = &skip_dead_handler;
    if (m_first_list == &list && m_first_recent.m_begin == m_near_calls)
        m_near_calls[i].m_function = &skip_dead_handler;
}

void EventDispatcher::apply_pending_adds()
{
    if (m_pending_add.empty())
        return;
    std::vector<PendingAdd> pending = std::move(m_pending_add);
    m_pending_add.clear();
    m_pending_count = 0;
    for (PendingAdd& add : pending)
    {
        if (add.m_handler == nullptr)
            continue; // withdrawn
        EventList& list = m_lists[add.m_event_name];
        add.m_handler->m_queued = false;
        add.m_handler->m_position = static_cast<std::uint32_t>(list.m_handlers.size());
        list.m_handlers.push_back(add.m_handler);
        list.m_calls.push_back(add.m_handler->call_record());
    }
    refresh_recent();
}

void EventDispatcher::flush()
{
    apply_pending_adds();
    if (!m_has_removals)
        return;
    for (auto& [event_name, positions] : m_pending_remove)
    {
        if (positions.empty())
            continue;
        EventList& list = m_lists[event_name];
        if (!std::is_sorted(positions.begin(), positions.end()))
            std::sort(positions.begin(), positions.end());
        // One pass from the first recorded position: the recorded handlers are released and
        // the others move down with their records, keeping their order.
        auto next_removal = positions.begin();
        std::size_t kept = static_cast<std::size_t>(*next_removal);
        for (std::size_t i = kept; i < list.m_handlers.size(); ++i)
        {
            if (next_removal != positions.end() && *next_removal == i)
            {
                engine_delete(list.m_handlers[i]);
                // A position is recorded once (a dead handler has left the table); skipping
                // repeats all the same keeps the pass in step with the array.
                while (next_removal != positions.end() && *next_removal == i)
                    ++next_removal;
                continue;
            }
            list.m_handlers[kept] = list.m_handlers[i];
            list.m_handlers[kept]->m_position = static_cast<std::uint32_t>(kept);
            list.m_calls[kept] = list.m_calls[i];
            ++kept;
        }
        list.m_handlers.resize(kept);
        list.m_calls.resize(kept);
        positions.clear();
    }
    m_has_removals = false;
    refresh_recent();
}

void EventDispatcher::clear()
{
    // Only the queued handlers stay in the table.
    std::erase_if(m_by_receiver, [](const auto& entry) { return !entry.second->m_queued; });
    for (auto& [event_name, list] : m_lists)
    {
        for (Handler* handler : list.m_handlers)
            engine_delete(handler);
    }
    m_lists.clear();
    m_first_recent = {};
    m_second_recent = {};
    m_first_list = nullptr;
    m_second_list = nullptr;
    m_pending_remove.clear();
    m_has_removals = false;
}

const EventDispatcher::HandlerList* EventDispatcher::find_handlers(std::string_view event_name) const
{
    const auto found = m_lists.find(event_name);
    return found == m_lists.end() ? nullptr : &found->second.m_handlers;
}
