/*
 * Keeps one of several object trees active at a time, each headed by a named object with an
 * IconHierarchy. Entering the scene collects the heads and activates the current set, a toggle
 * event switches sets, and leaving the scene activates the trees it can still find. Names without
 * a matching head are skipped, so set indices count the heads found and not the names.
 */
#include "engine/components/entity_set_toggler.h"

#include "engine/components/icon_hierarchy.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <string>

void activate_tree(Object* object)
{
    for (ComponentEntry& entry : object->m_components)
        if (entry.m_component != nullptr)
            entry.m_component->clear_flags(state_inactive);
    object->StateFlagWord::clear_flags(state_inactive);
    for (Object* child : object->m_children)
        activate_tree(child);
}

void deactivate_tree(Object* object)
{
    object->deactivate();
    for (Object* child : object->m_children)
        deactivate_tree(child);
}

void EntitySetToggler::enter_scene()
{
    const ObjectManager& objects = *m_owner->m_scene->m_object_manager;
    for (const std::string& name : m_entity_set_names)
    {
        Object* head = objects.find_by_name(name);
        IconHierarchy* icon = head != nullptr ? head->get_component<IconHierarchy>() : nullptr;
        if (icon != nullptr)
            m_sets.push_back(icon);
    }
    // All trees are deactivated before the chosen one is activated; an index past the end
    // therefore leaves every set inactive.
    for (IconHierarchy* set : m_sets)
        deactivate_tree(set->m_owner);
    if (m_current_set_idx < m_sets.size())
    {
        deactivate_tree(m_sets[m_current_set_idx]->m_owner);
        activate_tree(m_sets[m_current_set_idx]->m_owner);
    }
}

void EntitySetToggler::leave_scene()
{
    // The heads are looked up again by name: when the whole scene goes, the heads made before
    // this component are gone already, with the components m_sets points to.
    const ObjectManager& objects = *m_owner->m_scene->m_object_manager;
    for (const std::string& name : m_entity_set_names)
    {
        Object* head = objects.find_by_name(name);
        IconHierarchy* icon = head != nullptr ? head->get_component<IconHierarchy>() : nullptr;
        // The stored pointers are only compared here and not followed, since their components may
        // be gone.
        if (icon != nullptr && std::find(m_sets.begin(), m_sets.end(), icon) != m_sets.end())
            activate_tree(head);
    }
}

void EntitySetToggler::on_toggle_set(const ToggleSet& event)
{
    // A negative index would become a very large unsigned value, which set_current_set refuses.
    set_current_set(static_cast<unsigned>(event.m_set_index));
}

bool EntitySetToggler::set_current_set(unsigned index)
{
    if (index >= m_sets.size())
        return false;
    // The old tree is deactivated first, so choosing the current set again still ends with it
    // active.
    if (m_current_set_idx < m_sets.size())
        deactivate_tree(m_sets[m_current_set_idx]->m_owner);
    m_current_set_idx = index;
    activate_tree(m_sets[index]->m_owner);
    return true;
}
