/*
 * Warns that a clone came back null and returns null itself.
 */
#include "engine/behaviour_trees/node_registration.h"

#include "engine/base/report.h"

namespace node_inspector_detail
{
Node* clone_returns_null()
{
    report_warning("Clone returns null");
    return nullptr;
}
} // namespace node_inspector_detail
