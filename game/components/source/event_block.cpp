/*
 * Drives an EventAction on the same object between a begin and an end. A running block ends when
 * its time runs out or, without a timer, once the scene has no enemies. ActivateEventBlock begins
 * or ends blocks found by name when a listed collision group touches its owner.
 */
#include "game/components/event_block.h"

#include "engine/base/report.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "game/gameplay/event_action.h"

#include <algorithm>

EventAction* EventBlock::action()
{
    EventAction* found = m_owner->get_component<EventAction>();
    if (found == nullptr && !m_warned)
    {
        report_warning("EventBlock on " + m_owner->get_name() + " has no event to drive");
        m_warned = true;
    }
    return found;
}

void EventBlock::begin()
{
    m_begun = true;
    if (EventAction* event = action())
        event->begin_event();
}

void EventBlock::end()
{
    m_begun = false;
    m_ended = true;
    if (EventAction* event = action())
        event->end_event();
}

void EventBlock::on_logic_update(const LogicUpdate&)
{
    // This sets the state alone: begin_event is not called, yet the end conditions below start to
    // apply.
    if (m_activate_without_event)
        m_begun = true;
    if (m_call_begin_event && !m_ended && !m_begun)
        begin();
    if (m_call_end_event)
        end();
    if (m_ended || !m_begun)
        return;
    // A timed block ignores enemies: with a blocking time of 2 it ends in the first update that
    // takes the timer past 2.
    if (m_use_time)
    {
        m_timer += delta_time;
        if (m_timer <= m_blocking_time)
            return;
    }
    else if (!m_owner->m_scene->m_enemies.empty() && !m_collision_dependant)
        return;
    end();
}

void ActivateEventBlock::on_collision_persisted(const OnCollisionPersisted& event)
{
    if (!m_armed || m_collisions.empty())
        return;
    if (std::find(m_collisions.begin(), m_collisions.end(),
                  static_cast<CollisionGroup>(event.m_other_group)) == m_collisions.end())
        return;
    const ObjectManager& objects = *m_owner->m_scene->m_object_manager;
    m_resolved.clear();
    // Names are looked up again on each accepted contact, so blocks created or destroyed since the
    // last one are handled; a null result is skipped below.
    for (const std::string& name : m_event_blocks_name)
        m_resolved.push_back(objects.find_by_name(name));
    for (Object* object : m_resolved)
    {
        EventBlock* block = object != nullptr ? object->get_component<EventBlock>() : nullptr;
        if (block == nullptr)
            continue;
        if (m_deactivate)
            block->end();
        else if (!block->m_ended && !block->m_begun)
            block->begin();
    }
    if (m_only_once)
        m_armed = false;
}
