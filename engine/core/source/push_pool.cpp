#include "engine/core/push_pool.h"

#include "engine/core/object.h"
#include "engine/core/object_manager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A direction whose components all lie strictly inside +-0.0001 has no usable length and is
// stored as given (it moves nothing) instead of being normalised into NaNs.
glm::vec3 push_direction(const glm::vec3& direction)
{
    constexpr float near_zero = 0.0001f;
    const bool tiny = std::abs(direction.x) < near_zero && std::abs(direction.y) < near_zero &&
                      std::abs(direction.z) < near_zero;
    return tiny ? direction : glm::normalize(direction);
}

// Whether the push's object still lives; without a manager to ask, a set pointer is trusted.
bool object_alive(const PushRecord& record, const ObjectManager* objects)
{
    if (record.m_object == nullptr)
        return false;
    return objects == nullptr || objects->find(record.m_object_id) == record.m_object;
}

void move_object(const PushRecord& record, float dt)
{
    record.m_object->m_position += record.m_speed * record.m_direction * dt;
    record.m_object->invalidate_transform();
}
} // namespace

// ---- Making and letting go ------------------------------------------------------------------

PushHandle PushPool::allocate_handle()
{
    PushHandle handle{static_cast<int>(m_active_count), 0};
    if (!m_free_handles.empty())
    {
        handle = m_free_handles.back();
        m_free_handles.pop_back();
    }
    // Grows from an empty pool as well (twice nothing would stay nothing).
    if (m_count >= m_records.size())
        resize(std::max(m_records.size() * 2, reserved_slots));
    return handle;
}

PushHandle PushPool::add_push(Object* object, const glm::vec3& direction, float target_speed, float rate,
                              float speed)
{
    const PushHandle handle = allocate_handle();
    // The first decelerating push moves to the end of its range, freeing the slot after the
    // active ones.
    std::swap(m_records[m_active_count], m_records[m_count]);
    m_record_handles[m_active_count] = handle.m_index;
    m_handles[handle.m_index].m_slot = static_cast<int>(m_active_count);

    PushRecord& record = m_records[m_active_count];
    record.m_object = object;
    record.m_object_id = object != nullptr ? object->m_id : 0;
    record.m_direction = push_direction(direction);
    record.m_target_speed = target_speed;
    record.m_rate = rate;
    record.m_speed = speed;

    ++m_count;
    ++m_active_count;
    return handle;
}

void PushPool::set_direction(int handle_index, const glm::vec3& direction)
{
    const int slot = active_slot(handle_index);
    if (slot >= 0)
        m_records[slot].m_direction = push_direction(direction);
}

unsigned int PushPool::release_to_decelerating(PushHandle handle)
{
    PushHandleEntry& entry = m_handles[handle.m_index];
    ++entry.m_generation;
    m_free_handles.push_back({handle.m_index, handle.m_generation + 1});
    swap_active(static_cast<unsigned int>(entry.m_slot), m_active_count - 1);
    --m_active_count;
    return m_active_count;
}

// Callers are meant to pass live handles; a stale or empty one is ignored rather than let
// corrupt the tables.
PushHandle PushPool::decelerate(PushHandle handle, float rate)
{
    if (!is_valid(handle))
        return PushHandle{};
    if (rate <= 0.0f)
        return remove_push(handle);
    m_records[m_handles[handle.m_index].m_slot].m_rate = rate;
    release_to_decelerating(handle);
    return PushHandle{};
}

PushHandle PushPool::remove_push(PushHandle handle)
{
    if (!is_valid(handle))
        return PushHandle{};
    const unsigned int slot = release_to_decelerating(handle);
    // The record moved into the decelerating range has no handle, so the tables stay as they are.
    std::swap(m_records[slot], m_records[m_count - 1]);
    --m_count;
    return PushHandle{};
}

void PushPool::swap_active(unsigned int a, unsigned int b)
{
    std::swap(m_records[a], m_records[b]);
    std::swap(m_record_handles[a], m_record_handles[b]);
    m_handles[m_record_handles[a]].m_slot = static_cast<int>(a);
    m_handles[m_record_handles[b]].m_slot = static_cast<int>(b);
}

// ---- The frame ------------------------------------------------------------------------------

void PushPool::advance(float dt, const ObjectManager* objects)
{
    advance_active(dt, objects);
    advance_decelerating(dt, objects);
}

void PushPool::advance_active(float dt, const ObjectManager* objects)
{
    for (unsigned int i = 0; i < m_active_count; ++i)
    {
        PushRecord& record = m_records[i];
        if (!object_alive(record, objects))
            continue;
        if (record.m_speed < record.m_target_speed)
            record.m_speed = std::min(record.m_speed + record.m_rate * dt, record.m_target_speed);
        else if (record.m_speed > record.m_target_speed)
            record.m_speed = std::max(record.m_speed - record.m_rate * dt, record.m_target_speed);
        move_object(record, dt);
    }
}

void PushPool::advance_decelerating(float dt, const ObjectManager* objects)
{
    unsigned int i = m_active_count;
    while (i < m_count)
    {
        PushRecord& record = m_records[i];
        record.m_speed -= record.m_rate * dt;
        if (record.m_speed <= 0.0f || !object_alive(record, objects))
        {
            // The last push moves in here and is processed next.
            std::swap(record, m_records[m_count - 1]);
            --m_count;
            continue;
        }
        move_object(record, dt);
        ++i;
    }
}

// ---- Storage --------------------------------------------------------------------------------

void PushPool::resize(std::size_t size)
{
    m_records.resize(size);
    m_handles.resize(size);
    m_record_handles.resize(size, -1);
}

void PushPool::reserve_slots()
{
    resize(reserved_slots);
}

void PushPool::clear()
{
    m_records.clear();
    m_record_handles.clear();
    m_handles.clear();
    m_free_handles.clear();
    m_count = 0;
    m_active_count = 0;
}

// ---- Access by handle -----------------------------------------------------------------------

int PushPool::active_slot(int handle_index) const
{
    if (handle_index < 0 || static_cast<std::size_t>(handle_index) >= m_handles.size())
        return -1;
    // An entry that never named a push has slot -1.
    // A released index keeps a stale slot, which then holds another push (or none).
    const int slot = m_handles[handle_index].m_slot;
    const bool live = slot >= 0 && static_cast<unsigned int>(slot) < m_active_count &&
                      m_record_handles[slot] == handle_index;
    return live ? slot : -1;
}

bool PushPool::is_valid(PushHandle handle) const
{
    return active_slot(handle.m_index) >= 0 && m_handles[handle.m_index].m_generation == handle.m_generation;
}

PushRecord* PushPool::find(PushHandle handle)
{
    return is_valid(handle) ? &m_records[m_handles[handle.m_index].m_slot] : nullptr;
}

const PushRecord* PushPool::find(PushHandle handle) const
{
    return is_valid(handle) ? &m_records[m_handles[handle.m_index].m_slot] : nullptr;
}

float PushPool::speed(PushHandle handle) const
{
    const PushRecord* record = find(handle);
    return record != nullptr ? record->m_speed : 0.0f;
}

void PushPool::set_target_speed(PushHandle handle, float target_speed)
{
    if (PushRecord* record = find(handle))
        record->m_target_speed = target_speed;
}

void PushPool::set_rate(PushHandle handle, float rate)
{
    if (PushRecord* record = find(handle))
        record->m_rate = rate;
}

void PushPool::set_speed(PushHandle handle, float speed)
{
    if (PushRecord* record = find(handle))
        record->m_speed = speed;
}
