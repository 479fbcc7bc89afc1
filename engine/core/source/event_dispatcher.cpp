#include "engine/core/event_dispatcher.h"

#include "engine/core/report.h"

#include <utility>

Handler::~Handler() = default;
EventDisconnecter::~EventDisconnecter() = default;

namespace
{
// Storage of every handler of the handler size: blocks of slots handed out in address order,
// freed slots reused last-freed first. Blocks are never returned; in the sanitizer build a
// free slot is poisoned.
class HandlerStorage
{
public:
    static constexpr std::size_t slot_size = sizeof(MethodHandler<Handler, Event>);
    static constexpr std::size_t slots_per_block = 1024;

    void* allocate()
    {
        if (m_free != nullptr)
        {
            FreeSlot* slot = m_free;
            unpoison_pool_storage(slot, slot_size);
            m_free = slot->m_next;
            return slot;
        }
        if (m_next_fresh == m_block_end)
        {
            auto* block = static_cast<unsigned char*>(::operator new(slot_size* slots_per_block));
            poison_pool_storage(block, slot_size * slots_per_block);
            m_blocks.push_back(block);
            m_next_fresh = block;
            m_block_end = block + slot_size * slots_per_block;
        }
        void* slot = m_next_fresh;
        m_next_fresh += slot_size;
        unpoison_pool_storage(slot, slot_size);
        return slot;
    }

    void release(void* storage)
    {
        auto* slot = static_cast<FreeSlot*>(storage);
        slot->m_next = m_free;
        m_free = slot;
        poison_pool_storage(slot, slot_size);
    }

private:
    struct FreeSlot
    {
        FreeSlot* m_next;
    };
    std::vector<unsigned char*> m_blocks;
    FreeSlot* m_free = nullptr;
    unsigned char* m_next_fresh = nullptr;
    unsigned char* m_block_end = nullptr;
};

// Never destroyed: handlers may be released during static destruction.
HandlerStorage& handler_storage()
{
    static HandlerStorage* const storage = new HandlerStorage;
    return *storage;
}

struct HeldRelease
{
    void* m_object;
    void (*m_release)(void*);
};

// The depth of nested dispatches and the releases held until it returns to 0.
struct DispatchState
{
    int m_depth = 0;
    std::vector<HeldRelease> m_held;
};

constinit DispatchState the_dispatch_state;

DispatchState& dispatch_state()
{
    return the_dispatch_state;
}

// Counts one dispatch; the outermost one releases what was held when it returns.
class DispatchDepth
{
public:
    DispatchDepth() { ++dispatch_state().m_depth; }
    ~DispatchDepth()
    {
        DispatchState& state = dispatch_state();
        if (--state.m_depth != 0)
            return;
        // In the order they were removed; a release may hold nothing new, but take the list
        // out each round all the same.
        while (!state.m_held.empty())
        {
            std::vector<HeldRelease> held = std::move(state.m_held);
            state.m_held.clear();
            for (const HeldRelease& release : held)
                release.m_release(release.m_object);
        }
    }
    DispatchDepth(const DispatchDepth&) = delete;
    DispatchDepth& operator=(const DispatchDepth&) = delete;
};
} // namespace

void* Handler::operator new(std::size_t size)
{
    return size == HandlerStorage::slot_size ? handler_storage().allocate() : ::operator new(size);
}

void Handler::operator delete(void* storage, std::size_t size)
{
    if (size == HandlerStorage::slot_size)
        handler_storage().release(storage);
    else
        ::operator delete(storage);
}

bool dispatch_in_progress()
{
    return dispatch_state().m_depth > 0;
}

void release_when_dispatch_returns(void* object, void (*release)(void*))
{
    dispatch_state().m_held.push_back({object, release});
}

EventDispatcher::~EventDispatcher()
{
    clear();
    for (PendingAdd& pending : m_pending_add)
        engine_delete(pending.m_handler);
}

void EventDispatcher::subscribe_named(const std::string& event_name, Handler* handler)
{
    const HandlerList& list = m_handlers[event_name];
    bool duplicate = false;
    for (const Handler* live : list)
    {
        if (live->m_alive && handler->is_same(*live))
        {
            duplicate = true;
            break;
        }
    }
    for (std::size_t i = 0; !duplicate && i < m_pending_add.size(); ++i)
    {
        const PendingAdd& pending = m_pending_add[i];
        duplicate = pending.m_event_name == event_name && handler->is_same(*pending.m_handler);
    }
    if (duplicate)
    {
        engine_delete(handler);
        report_warning("trying to subscribe the same method to the same event twice");
        return;
    }
    m_pending_add.push_back({handler, event_name});
}

void EventDispatcher::unsubscribe_named(const std::string& event_name, const Handler& handler)
{
    HandlerList& list = m_handlers[event_name];
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        Handler* live = list[i];
        if (live->m_alive && handler.is_same(*live))
        {
            live->m_alive = false;
            m_has_removals = true;
            m_pending_remove[event_name].insert(i);
            return;
        }
    }
    // A subscription taken back before the flush that would make it live: withdraw it, so it
    // never goes live after its receiver is gone.
    for (auto pending = m_pending_add.begin(); pending != m_pending_add.end(); ++pending)
    {
        if (pending->m_event_name == event_name && handler.is_same(*pending->m_handler))
        {
            engine_delete(pending->m_handler);
            m_pending_add.erase(pending);
            return;
        }
    }
    report_warning("Trying to Disconnect an unexisting function");
}

void EventDispatcher::dispatch_named(const std::string& event_name, const Event& event)
{
    const HandlerList& list = m_handlers[event_name];
    dispatch_span(list.data(), list.size(), event);
}

void EventDispatcher::dispatch_remembered(const std::string& interned_name, const Event& event)
{
    HandlerList& list = m_handlers[interned_name];
    for (RecentList& recent : m_recent)
    {
        if (recent.m_name == nullptr)
        {
            recent = {&interned_name, &list, list.data(), list.size()};
            break;
        }
    }
    dispatch_span(list.data(), list.size(), event);
}

void EventDispatcher::dispatch_span(Handler* const* handlers, std::size_t count, const Event& event)
{
    DispatchDepth depth;
    // The list cannot change during the walk: additions wait in the queue and removals only
    // mark handlers dead. Its end is taken once.
    for (std::size_t i = 0; i < count; ++i)
    {
        Handler* handler = handlers[i];
        if (handler->m_alive)
            handler->handle(&event);
    }
}

void EventDispatcher::refresh_recent()
{
    for (RecentList& recent : m_recent)
    {
        if (recent.m_list != nullptr)
        {
            recent.m_begin = recent.m_list->data();
            recent.m_size = recent.m_list->size();
        }
    }
}

void EventDispatcher::apply_pending_adds()
{
    std::vector<PendingAdd> pending = std::move(m_pending_add);
    m_pending_add.clear();
    for (PendingAdd& add : pending)
        m_handlers[add.m_event_name].push_back(add.m_handler);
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
        HandlerList& list = m_handlers[event_name];
        // One pass from the first recorded position: the recorded handlers are released and
        // the others move down, keeping their order.
        auto next_removal = positions.begin();
        std::size_t kept = static_cast<std::size_t>(*next_removal);
        for (std::size_t i = kept; i < list.size(); ++i)
        {
            if (next_removal != positions.end() && *next_removal == i)
            {
                engine_delete(list[i]);
                ++next_removal;
                continue;
            }
            list[kept++] = list[i];
        }
        if (kept < list.size())
            list.resize(kept);
        positions.clear();
    }
    m_has_removals = false;
    refresh_recent();
}

void EventDispatcher::clear()
{
    for (auto& [event_name, list] : m_handlers)
    {
        for (Handler* handler : list)
            engine_delete(handler);
    }
    m_handlers.clear();
    for (RecentList& recent : m_recent)
        recent = {};
    m_pending_remove.clear();
    m_has_removals = false;
}

const EventDispatcher::HandlerList* EventDispatcher::find_handlers(std::string_view event_name) const
{
    const auto found = m_handlers.find(event_name);
    return found == m_handlers.end() ? nullptr : &found->second;
}
