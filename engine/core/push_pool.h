// PushPool: every scene's pool of straight-line motions ("pushes") that move objects by their
// local position, without the physics step: the player's walk and dash, knockback, lunges, the
// vine, arrows, drops and tokens. An active push drives its speed toward a target speed at a rate
// and lives until its owner lets it go; a decelerating push loses speed at its rate and ends by
// itself when its speed reaches zero.
//
// The records are dense: [0, active_count) are the active pushes, [active_count, count) the
// decelerating ones, the rest free storage, so advancing walks one contiguous range with no
// holes. Records move when pushes end, so owners never hold positions: they hold a PushHandle
// {index, generation} into a handle table that follows each active push to its current slot.
// Letting a push go (decelerate or remove) bumps its entry's generation, so the old handle stops
// matching at once, also after its index is handed out again. Decelerating pushes have no handle.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Object;
class ObjectManager;

// One push (plain record).
struct PushRecord
{
    Object* m_object = nullptr;              // the moved object, not owned
    glm::vec3 m_direction{0.0f, 0.0f, 0.0f}; // unit direction; a near-zero direction is kept as given
    float m_target_speed = 0.0f;             // active: the speed moved toward, units per second
    float m_rate = 0.0f;                     // active: speed change per second; decelerating: loss per second
    float m_speed = 0.0f;                    // current speed, units per second
    // The object's id when the push was made: a decelerating push whose object has left its
    // scene's ObjectManager is dropped instead of advanced.
    std::uint64_t m_object_id = 0;
};

// Identifies one active push; {-1, 0} is the empty handle (no push).
struct PushHandle
{
    int m_index = -1;
    int m_generation = 0;

    bool empty() const { return m_index < 0; }
    bool operator==(const PushHandle&) const = default;
};

// One entry of the handle table: the position of the push in the records, and the generation
// that a handle must carry to name it.
struct PushHandleEntry
{
    int m_slot = -1;
    int m_generation = 0;
};

class PushPool
{
public:
    // Records kept ready by reserve_slots; also the least a growing pool grows to.
    static constexpr std::size_t reserved_slots = 100;

    // A new active push of object along direction (normalised unless all three components lie
    // strictly between -0.0001 and 0.0001), starting at speed and moving toward target_speed at
    // rate per second. Grows the storage (to twice its size, at least 100) when it is full.
    PushHandle add_push(Object* object, const glm::vec3& direction, float target_speed, float rate,
                        float speed);
    // New direction (normalised as in add_push) of the active push whose handle has this index;
    // the generation plays no part. An index that names no active push changes nothing.
    void set_direction(int handle_index, const glm::vec3& direction);
    // The active push becomes decelerating, losing rate units per second until it stops; a rate
    // of 0 or less removes it at once. Returns the empty handle, to be stored over the caller's.
    // An invalid handle (the empty one included) changes nothing.
    PushHandle decelerate(PushHandle handle, float rate);
    // The active push ends at once; returns the empty handle. An invalid handle changes nothing.
    PushHandle remove_push(PushHandle handle);

    // One frame of dt seconds: active pushes move their speed toward their target, decelerating
    // pushes slow down and end at speed 0, and every push moves its object's local position by
    // speed x direction x dt. With objects given, a push whose object is no longer in it
    // (destroyed) never touches the object: an active one is skipped (its owner still holds the
    // handle), a decelerating one is dropped.
    void advance(float dt, const ObjectManager* objects = nullptr);

    // Storage resized to 100 records and handle entries; run by the scene set-up.
    void reserve_slots();
    // Everything emptied, both counts 0; part of clearing the scene.
    void clear();

    // Access by handle. An invalid handle (empty, released, or from before a reuse of its
    // index) finds nothing, reads as speed 0, and its changes do nothing.
    bool is_valid(PushHandle handle) const;
    PushRecord* find(PushHandle handle);
    const PushRecord* find(PushHandle handle) const;
    float speed(PushHandle handle) const;
    void set_target_speed(PushHandle handle, float target_speed);
    void set_rate(PushHandle handle, float rate);
    void set_speed(PushHandle handle, float speed);

    // Number of pushes (active and decelerating), of active pushes, and of records of storage.
    unsigned int count() const { return m_count; }
    unsigned int active_count() const { return m_active_count; }
    std::size_t capacity() const { return m_records.size(); }
    // The records in storage order (active, then decelerating, then free).
    const std::vector<PushRecord>& records() const { return m_records; }

private:
    PushHandle allocate_handle();
    // The record position of the active push named by a handle-table index, -1 when none.
    int active_slot(int handle_index) const;
    // Storage, handle table and slot table resized to size entries.
    void resize(std::size_t size);
    // Exchanges two active records together with their handle-table entries.
    void swap_active(unsigned int a, unsigned int b);
    // Frees the handle and moves its push to the first decelerating position.
    unsigned int release_to_decelerating(PushHandle handle);
    void advance_active(float dt, const ObjectManager* objects);
    void advance_decelerating(float dt, const ObjectManager* objects);

    std::vector<PushRecord> m_records;
    std::vector<int> m_record_handles; // per active record position, its handle-table index
    std::vector<PushHandleEntry> m_handles;
    std::vector<PushHandle> m_free_handles; // released, carrying their next generation; last out first
    unsigned int m_count = 0;
    unsigned int m_active_count = 0;
};
