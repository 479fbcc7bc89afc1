/*
 * Passes objects being destroyed to one replaceable, program-wide hook.
 */
#include "engine/reflection/serializable.h"

namespace
{
SerializableDestroyedHook destroyed_hook = nullptr;
} // namespace

Serializable::~Serializable()
{
    // Derived parts are already gone here, so the hook can't reach their members.
    if (destroyed_hook != nullptr)
        destroyed_hook(this);
}

SerializableDestroyedHook set_serializable_destroyed_hook(SerializableDestroyedHook hook)
{
    const SerializableDestroyedHook previous = destroyed_hook;
    destroyed_hook = hook;
    return previous;
}
