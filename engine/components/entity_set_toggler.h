// EntitySetToggler: shows one of several named sets of entities and hides the rest. A set is
// the object tree headed by a named object that carries an IconHierarchy; showing a set
// activates its tree, hiding it deactivates it.
#pragma once

#include "engine/core/component_marker.h"

#include <string>
#include <vector>

class IconHierarchy;

class EntitySetToggler : public Component
{
public:
    // Collects the sets by name (names without an object or without an IconHierarchy are
    // skipped, so later sets move down one index), hides every set and shows the current one.
    void enter_scene() override;
    // Shows every set again.
    void leave_scene() override;

    // Shows the set of m_set_index.
    /* [link] */ void on_toggle_set(const ToggleSet& event);

    // The drag field "idx" over the sets, then the name of the chosen one; it shows the chosen
    // set and reports no change.
    bool show_m_current_set_idx();

    // Hides the current set and shows set index; false, changing nothing, when there is no such
    // set. A current index beyond the sets (a saved index) has nothing to hide.
    bool set_current_set(unsigned index);

    /* [property] [custom] */ unsigned int m_current_set_idx = 0;
    /* [property] */ std::vector<std::string> m_entity_set_names;

    std::vector<IconHierarchy*> m_sets; // in name order

    COMPONENT
};
SPELL_CLASS(EntitySetToggler)

// Clears the inactive bit of every component of the object and of the object, then of each
// child's tree, depth first.
void activate_tree(Object* object);
// Object::deactivate on the object, then on each child's tree, depth first.
void deactivate_tree(Object* object);
