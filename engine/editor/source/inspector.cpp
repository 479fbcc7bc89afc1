#include "engine/editor/inspector.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/object.h"
#include "engine/editor/editor_actions.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

bool begin_component_section(const std::string& type_name, bool& header_open)
{
    if (!header_open)
        return false;
    if (!ImGui::CollapsingHeader(type_name.c_str(), &header_open))
        return false;
    // The rows' identities are the component's own, so that two components on one object that
    // show rows of the same label (two "Drops" nodes, two "sound" pickers) keep apart.
    ImGui::PushID(&header_open);
    ImGui::PushItemWidth(220.0f);
    return true;
}

void end_component_section()
{
    ImGui::PopItemWidth();
    ImGui::PopID();
}

static bool still_listed(const Object& object, const Component* component)
{
    for (const ComponentEntry& entry : object.m_components)
        if (entry.m_component.get() == component)
            return true;
    return false;
}

bool show_components(Object& object)
{
    // The pass walks a copy, since a removal changes the list; every copied component is
    // checked against the live list before it is touched, since a removal may have freed it.
    std::vector<std::pair<std::string, Component*>> entries;
    std::vector<Blueprint*> blueprints;
    for (const ComponentEntry& entry : object.m_components)
    {
        entries.emplace_back(entry.m_type_name, entry.m_component.get());
        blueprints.push_back(entry.m_blueprint.get());
    }
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto& [type_name, component] = entries[i];
        if (component == nullptr)
        {
            // A behaviour-tree entry, drawn while the object still holds its tree.
            const std::vector<Blueprint*> held = object.get_blueprints();
            Blueprint* blueprint = blueprints[i];
            if (blueprint == nullptr || std::find(held.begin(), held.end(), blueprint) == held.end())
                continue;
            blueprint->show_in_object_inspector();
            if (blueprint->m_header_open)
                continue;
            auto* removal = new ActionRemoveComp();
            removal->m_id = object.m_id;
            removal->m_type_name = type_name;
            record_action(removal);
            object.remove_component_by_name(type_name);
            continue;
        }
        if (!still_listed(object, component))
            continue;
        if (component->show_in_editor())
            changed = true;
        if (component->m_header_open)
            continue;
        auto* removal = new ActionRemoveComp();
        removal->m_id = object.m_id;
        removal->m_type_name = type_name;
        record_action(removal);
        object.remove_component_by_name(type_name);
    }
    return changed;
}
