// The dispatcher alone: deferred additions and removals, the flush order, duplicates and the
// two warnings, and the event's conversion back from its Event part.
#include "engine/core/event_dispatcher.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string duplicate_warning = "warning: trying to subscribe the same method to the same event twice";
const std::string missing_warning = "warning: Trying to Disconnect an unexisting function";

// A receiver that appends its number to a shared call log.
struct Listener
{
    std::vector<int>* m_calls = nullptr;
    int m_number = 0;
    void on_update(const LogicUpdate&) { m_calls->push_back(m_number); }
    void on_other(const LogicUpdate&) { m_calls->push_back(100 + m_number); }
    void on_always(const LogicUpdateAlways&) { m_calls->push_back(200 + m_number); }
};

Handler* handler_of(Listener& listener)
{
    return new MethodHandler<Listener, LogicUpdate>(&listener, &Listener::on_update);
}
MethodHandler<Listener, LogicUpdate> probe_of(Listener& listener)
{
    return MethodHandler<Listener, LogicUpdate>(&listener, &Listener::on_update);
}

class DispatcherTest : public ::testing::Test
{
protected:
    // Numbers 0 .. count-1, subscribed in order and flushed.
    void subscribe_live(int count)
    {
        for (int i = 0; i < count; ++i)
            m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[i]));
        m_dispatcher.flush();
    }
    std::vector<int> raise()
    {
        m_calls.clear();
        m_dispatcher.dispatch(LogicUpdate{});
        return m_calls;
    }

    std::vector<int> m_calls;
    Listener m_listeners[4] = {{&m_calls, 0}, {&m_calls, 1}, {&m_calls, 2}, {&m_calls, 3}};
    EventDispatcher m_dispatcher;
    ReportCapture m_reports;
};

TEST_F(DispatcherTest, AHandlerGoesLiveOnlyAtTheFlushInSubscriptionOrder)
{
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[1]));
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[0]));
    EXPECT_TRUE(raise().empty());
    EXPECT_EQ(m_dispatcher.pending_count(), 2u);
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(DispatcherTest, RemovedPositionsLeaveTheOthersInOrder)
{
    subscribe_live(4);
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[3]));
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[1]));
    // Dead handlers are skipped at once, erased at the flush.
    EXPECT_EQ(raise(), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate")->size(), 4u);
    m_dispatcher.flush();
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate")->size(), 2u);
    EXPECT_EQ(raise(), (std::vector<int>{0, 2}));
}

TEST_F(DispatcherTest, UnsubscribeThenSubscribeBeforeOneFlushLeavesOneLiveHandlerAtTheEnd)
{
    subscribe_live(3);
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[0]));
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[0])); // the dead one is not compared
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate")->size(), 3u);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(DispatcherTest, EqualSubscriptionsAreRefusedWhetherLiveOrQueued)
{
    subscribe_live(1);
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[0])); // equal to a live one
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[1]));
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[1])); // equal to a queued one
    // Another method of the same receiver is not the same handler.
    m_dispatcher.subscribe<LogicUpdate>(
        new MethodHandler<Listener, LogicUpdate>(&m_listeners[1], &Listener::on_other));
    EXPECT_EQ(m_reports.texts(), (std::vector<std::string>{duplicate_warning, duplicate_warning}));
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{0, 1, 101}));
}

TEST_F(DispatcherTest, UnsubscribingWhatIsNotLiveWarns)
{
    subscribe_live(1);
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[0]));
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[0])); // already dead
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[2])); // never subscribed
    EXPECT_EQ(m_reports.texts(), (std::vector<std::string>{missing_warning, missing_warning}));
}

TEST_F(DispatcherTest, UnsubscribingAQueuedHandlerWithdrawsItSilently)
{
    subscribe_live(1);
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[1]));
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[1]));
    EXPECT_EQ(m_dispatcher.pending_count(), 0u);
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{0}));
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(DispatcherTest, UnsubscribingAReceiverTakesBackAllItsHandlersLiveOrQueuedAndNoOther)
{
    subscribe_live(3);
    Listener& gone = m_listeners[1];
    m_dispatcher.subscribe<LogicUpdateAlways>(
        new MethodHandler<Listener, LogicUpdateAlways>(&gone, &Listener::on_always));
    m_dispatcher.flush();
    m_dispatcher.subscribe<LogicUpdate>(new MethodHandler<Listener, LogicUpdate>(&gone, &Listener::on_other));
    m_dispatcher.unsubscribe_receiver(&gone);
    EXPECT_EQ(m_dispatcher.pending_count(), 0u);
    EXPECT_EQ(raise(), (std::vector<int>{0, 2})); // dead at once
    m_dispatcher.flush();
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate")->size(), 2u);
    EXPECT_TRUE(m_dispatcher.find_handlers("LogicUpdateAlways")->empty());
    // Nothing of it is left to refuse a new subscription or to be taken back.
    m_dispatcher.subscribe<LogicUpdate>(handler_of(gone));
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{0, 2, 1}));
    m_dispatcher.unsubscribe_receiver(&m_listeners[3]); // subscribed to nothing
    EXPECT_TRUE(m_reports.texts().empty());
}

// Subscribes listener 3 and takes back listener 1 while the walk is at listener 0.
struct Meddler
{
    EventDispatcher* m_dispatcher;
    Listener* m_listeners;
    std::vector<int>* m_calls;
    void on_update(const LogicUpdate&)
    {
        m_calls->push_back(-1);
        m_dispatcher->subscribe<LogicUpdate>(handler_of(m_listeners[3]));
        m_dispatcher->unsubscribe<LogicUpdate>(probe_of(m_listeners[1]));
    }
};

TEST_F(DispatcherTest, ChangesMadeDuringADispatchWaitForTheFlush)
{
    Meddler meddler{&m_dispatcher, m_listeners, &m_calls};
    m_dispatcher.subscribe<LogicUpdate>(
        new MethodHandler<Meddler, LogicUpdate>(&meddler, &Meddler::on_update));
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[1]));
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[2]));
    m_dispatcher.flush();
    // The one taken back is skipped by the rest of the walk; the new one is not called.
    EXPECT_EQ(raise(), (std::vector<int>{-1, 2}));
    EXPECT_EQ(raise(), (std::vector<int>{-1, 2}));
    m_dispatcher.flush();
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate")->size(), 3u);
}

TEST_F(DispatcherTest, ListsAreKeyedByTheEventTypeName)
{
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate"), nullptr);
    m_dispatcher.dispatch(LogicUpdate{}); // makes an empty list and calls nothing
    ASSERT_NE(m_dispatcher.find_handlers("LogicUpdate"), nullptr);
    EXPECT_TRUE(m_dispatcher.find_handlers("LogicUpdate")->empty());
    for (const char* name : {"LogicUpdateAlways", "LogicUpdateEditor", "WindowResized", "ToggleSet",
                             "OnCollisionStarted", "OnCollisionPersisted", "OnCollisionEnded"})
        EXPECT_EQ(m_dispatcher.find_handlers(name), nullptr) << name;
    EXPECT_EQ(get_type_name<OnCollisionStarted>(), "OnCollisionStarted");
}

TEST_F(DispatcherTest, ClearReleasesLiveHandlersAndKeepsQueuedOnes)
{
    subscribe_live(2);
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[2]));
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[0]));
    m_dispatcher.clear();
    EXPECT_EQ(m_dispatcher.find_handlers("LogicUpdate"), nullptr);
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{2}));
}

// Receives collision events, which pass through dispatch as their Event part.
struct CollisionListener
{
    const OnCollisionStarted* m_received = nullptr;
    void on_started(const OnCollisionStarted& event) { m_received = &event; }
};

TEST(EventDispatcher, ACollisionEventArrivesAsTheObjectThatWasRaised)
{
    EventDispatcher dispatcher;
    CollisionListener listener;
    dispatcher.subscribe<OnCollisionStarted>(
        new MethodHandler<CollisionListener, OnCollisionStarted>(&listener, &CollisionListener::on_started));
    dispatcher.flush();
    const OnCollisionStarted event;
    dispatcher.dispatch(event);
    EXPECT_EQ(listener.m_received, &event);
}
} // namespace

namespace
{
// Handlers bound at compile time (the component connections, the forwarders) call their receiver
// from the list's call records; they are equal to the same method subscribed at run time.
Handler* bound_handler_of(Listener& listener)
{
    return new MethodHandler<Listener, LogicUpdate>(
        &listener, &Listener::on_update, &call_bound_method<Listener, LogicUpdate, &Listener::on_update>);
}

TEST_F(DispatcherTest, ABoundHandlerIsEqualToTheSameMethodSubscribedAtRunTime)
{
    m_dispatcher.subscribe<LogicUpdate>(bound_handler_of(m_listeners[0]));
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[0])); // refused as equal
    m_dispatcher.subscribe<LogicUpdate>(handler_of(m_listeners[1]));
    m_dispatcher.flush();
    EXPECT_EQ(raise(), (std::vector<int>{0, 1}));
    m_dispatcher.unsubscribe<LogicUpdate>(probe_of(m_listeners[0]));
    EXPECT_EQ(raise(), (std::vector<int>{1}));
    EXPECT_EQ(m_reports.texts(), (std::vector<std::string>{duplicate_warning}));
}

// Takes back the handlers of the listeners at the given positions while the walk is at its
// own place, the first of the list.
struct Remover
{
    EventDispatcher* m_dispatcher;
    std::vector<Listener>* m_listeners;
    std::vector<std::size_t> m_positions;
    void on_update(const LogicUpdate&)
    {
        for (std::size_t position : m_positions)
            m_dispatcher->unsubscribe<LogicUpdate>(probe_of((*m_listeners)[position]));
    }
};

// A list's records are walked from a copy kept beside the dispatcher's first remembered entry
// while they fit, and from the list otherwise; the list may also be the second remembered one,
// or one that is not remembered. In each case a handler taken back during the walk is skipped
// by the rest of it, and the flush erases it.
TEST(EventDispatcher, AHandlerTakenBackDuringTheWalkIsSkippedWhereverTheRecordsAreKept)
{
    struct Case
    {
        std::size_t m_size;  // handlers after the remover
        int m_events_before; // other event types with handlers, raised before LogicUpdate
    };
    for (const Case c : {Case{3, 0}, Case{7, 0}, Case{8, 0}, Case{12, 0}, Case{3, 1}, Case{3, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.m_size << " handlers, " << c.m_events_before << " before");
        EventDispatcher dispatcher;
        std::vector<int> calls;
        std::vector<Listener> listeners;
        for (std::size_t i = 0; i < c.m_size; ++i)
            listeners.push_back({&calls, static_cast<int>(i)});
        CollisionListener collisions;
        if (c.m_events_before >= 1)
            dispatcher.subscribe<OnCollisionStarted>(new MethodHandler<CollisionListener, OnCollisionStarted>(
                &collisions, &CollisionListener::on_started));
        if (c.m_events_before >= 2)
            dispatcher.subscribe<LogicUpdateAlways>(
                new MethodHandler<Listener, LogicUpdateAlways>(&listeners[0], &Listener::on_always));
        Remover remover{&dispatcher, &listeners, {1, c.m_size - 1}};
        dispatcher.subscribe<LogicUpdate>(new MethodHandler<Remover, LogicUpdate>(
            &remover, &Remover::on_update, &call_bound_method<Remover, LogicUpdate, &Remover::on_update>));
        for (Listener& listener : listeners)
            dispatcher.subscribe<LogicUpdate>(bound_handler_of(listener));
        dispatcher.flush();
        if (c.m_events_before >= 1)
            dispatcher.dispatch(OnCollisionStarted{});
        if (c.m_events_before >= 2)
            dispatcher.dispatch(LogicUpdateAlways{});
        calls.clear();

        std::vector<int> expected;
        for (std::size_t i = 0; i < c.m_size; ++i)
        {
            if (i != 1 && i != c.m_size - 1)
                expected.push_back(static_cast<int>(i));
        }
        remover.m_positions = {1, c.m_size - 1};
        dispatcher.dispatch(LogicUpdate{});
        EXPECT_EQ(calls, expected);
        remover.m_positions.clear();
        for (int round = 0; round < 2; ++round) // before the flush, then after it
        {
            calls.clear();
            dispatcher.dispatch(LogicUpdate{});
            EXPECT_EQ(calls, expected);
            dispatcher.flush();
        }
        EXPECT_EQ(dispatcher.find_handlers("LogicUpdate")->size(), expected.size() + 1);
        // A handler added later goes live at the end of the list.
        dispatcher.subscribe<LogicUpdate>(bound_handler_of(listeners[1]));
        dispatcher.flush();
        calls.clear();
        dispatcher.dispatch(LogicUpdate{});
        expected.push_back(1);
        EXPECT_EQ(calls, expected);
    }
}
} // namespace

namespace
{
// A dispatcher against a plain model of its lists, over a long random run of subscriptions,
// removals, withdrawals, flushes, clears and dispatches: every dispatch calls exactly the live
// handlers in the order they went live, and each warning comes exactly when the model says. The
// run makes lists long enough that removals move handlers down many places between flushes.
TEST(EventDispatcher, ARandomRunKeepsTheOrderAndTheWarningsOfThePlainLists)
{
    constexpr int listener_count = 40;
    std::vector<int> calls;
    std::vector<Listener> listeners;
    for (int i = 0; i < listener_count; ++i)
        listeners.push_back({&calls, i});

    struct Model
    {
        std::vector<std::pair<int, bool>> m_list; // number, alive; dead ones until the flush
        std::vector<int> m_queue;
        bool live(int number) const
        {
            return std::find(m_list.begin(), m_list.end(), std::pair{number, true}) != m_list.end();
        }
        bool queued(int number) const
        {
            return std::find(m_queue.begin(), m_queue.end(), number) != m_queue.end();
        }
    } model;

    EventDispatcher dispatcher;
    ReportCapture reports;
    std::vector<std::string> expected_reports;
    std::mt19937 random(21);
    for (int step = 0; step < 5000; ++step)
    {
        const int number = static_cast<int>(random() % listener_count);
        const unsigned action = random() % 100;
        if (action < 45)
        {
            dispatcher.subscribe<LogicUpdate>(step % 2 == 0 ? handler_of(listeners[number])
                                                            : bound_handler_of(listeners[number]));
            if (model.live(number) || model.queued(number))
                expected_reports.push_back(duplicate_warning);
            else
                model.m_queue.push_back(number);
        }
        else if (action < 80)
        {
            dispatcher.unsubscribe<LogicUpdate>(probe_of(listeners[number]));
            const auto live = std::find(model.m_list.begin(), model.m_list.end(), std::pair{number, true});
            const auto queued = std::find(model.m_queue.begin(), model.m_queue.end(), number);
            if (live != model.m_list.end())
                live->second = false;
            else if (queued != model.m_queue.end())
                model.m_queue.erase(queued);
            else
                expected_reports.push_back(missing_warning);
        }
        else if (action < 92)
        {
            dispatcher.flush();
            model.m_list.erase(std::remove_if(model.m_list.begin(), model.m_list.end(),
                                              [](const auto& entry) { return !entry.second; }),
                               model.m_list.end());
            for (int queued : model.m_queue)
                model.m_list.push_back({queued, true});
            model.m_queue.clear();
        }
        else if (action < 93)
        {
            dispatcher.clear();
            model.m_list.clear();
        }
        else
        {
            calls.clear();
            dispatcher.dispatch(LogicUpdate{});
            std::vector<int> expected;
            for (const auto& [listed, alive] : model.m_list)
            {
                if (alive)
                    expected.push_back(listed);
            }
            ASSERT_EQ(calls, expected) << "step " << step;
        }
        ASSERT_EQ(dispatcher.pending_count(), model.m_queue.size()) << "step " << step;
        ASSERT_EQ(reports.count(), expected_reports.size()) << "step " << step;
    }
    EXPECT_EQ(reports.texts(), expected_reports);
}
} // namespace
