/*
 * Holds the single hook table, built on the first call.
 */
#include "engine/core/hooks.h"

CoreHooks& core_hooks()
{
    static CoreHooks hooks;
    return hooks;
}
