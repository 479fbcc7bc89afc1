// The subscriptions an object holds, per frame, collision, toggle and window event type name:
// what the component tests compare after adding and removing components.
#pragma once

#include "engine/core/events.h"
#include "engine/core/object.h"

#include <cstdint>
#include <map>
#include <string>

inline std::map<std::string, std::int64_t> subscription_counts(const Object& object)
{
    return {{"LogicUpdate", object.subscriber_count<LogicUpdate>()},
            {"LogicUpdateAlways", object.subscriber_count<LogicUpdateAlways>()},
            {"LogicUpdateEditor", object.subscriber_count<LogicUpdateEditor>()},
            {"OnCollisionStarted", object.subscriber_count<OnCollisionStarted>()},
            {"OnCollisionPersisted", object.subscriber_count<OnCollisionPersisted>()},
            {"OnCollisionEnded", object.subscriber_count<OnCollisionEnded>()},
            {"ToggleSet", object.subscriber_count<ToggleSet>()},
            {"WindowResized", object.subscriber_count<WindowResized>()}};
}
