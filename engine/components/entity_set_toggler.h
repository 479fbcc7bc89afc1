// EntitySetToggler: switches between named sets of entities. Its handler is
// connected now; what the sets are comes with gameplay.
#pragma once

#include "engine/core/component_marker.h"

#include <string>
#include <vector>

class EntitySetToggler : public Component
{
public:
    // Activates the next set (nothing raises ToggleSet yet).
    /* [link] */ void on_toggle_set(const ToggleSet& event) {}

    // The slider "idx" over the sets, which activates the chosen set; it comes with gameplay's
    // entity sets, until then it draws nothing and reports no change.
    bool show_m_current_set_idx() { return false; }

    /* [property] [custom] */ unsigned int m_current_set_idx = 0;
    /* [property] */ std::vector<std::string> m_entity_set_names;

    COMPONENT
};
SPELL_CLASS(EntitySetToggler)
