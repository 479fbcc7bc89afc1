// The inspector rows of the nodes that copy a variable between two blueprints of one object.
#include "engine/nodes/variable_nodes.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/object.h"

#include <imgui.h>

namespace
{
// "Linked to " + name, and on the same line an "UnLink" button; true when it was pressed.
bool linked_row(const ILink& link)
{
    const std::string text = "Linked to " + link.m_name;
    ImGui::TextUnformatted(text.c_str());
    ImGui::SameLine();
    return ImGui::Button("UnLink");
}

// The editor of the external variable: its row while linked, otherwise the menu of the owner's other
// blueprints and their variables. The UnLink button unbinds both links.
void show_other_variable(Node& node, LinkExternal& other, LinkIBlueprintVar& local)
{
    if (other.m_linked)
    {
        if (linked_row(other))
        {
            other.unlink();
            local.unlink();
        }
        return;
    }
    if (!ImGui::BeginMenu("External variable"))
        return;
    if (node.m_owner != nullptr)
    {
        for (Blueprint* blueprint : node.m_owner->get_blueprints())
        {
            if (blueprint == node.m_blueprint)
                continue;
            if (!ImGui::BeginMenu(blueprint->get_name().c_str()))
                continue;
            for (const auto& [name, variable] : blueprint->m_vars)
            {
                if (ImGui::MenuItem(name.c_str()))
                    other.link_to_blueprint_variable(name, blueprint);
            }
            ImGui::EndMenu();
        }
    }
    ImGui::EndMenu();
}

// The editor of the own variable, once the external one is bound: its row while linked, otherwise
// the menu of the own blueprint's variables of the external variable's type.
void show_local_variable(Node& node, LinkExternal& other, LinkIBlueprintVar& local)
{
    if (!other.m_linked)
        return;
    if (local.m_linked)
    {
        ImGui::PushID(local.m_var);
        if (linked_row(local))
            local.unlink();
        ImGui::PopID();
        return;
    }
    if (!ImGui::BeginMenu("Local Variable"))
        return;
    const IBlueprintVar* external = live_external_variable(other);
    if (node.m_blueprint != nullptr && external != nullptr)
    {
        for (const auto& [name, variable] : node.m_blueprint->m_vars)
        {
            if (!variable->is_same_type(*external))
                continue;
            if (ImGui::MenuItem(name.c_str()))
            {
                local.link_to_variable(name);
                break;
            }
        }
    }
    ImGui::EndMenu();
}
} // namespace

bool UpdateOtherBlueNode::show_m_other_var()
{
    show_other_variable(*this, m_other_var, m_local_var);
    return false;
}

bool UpdateOtherBlueNode::show_m_local_var()
{
    show_local_variable(*this, m_other_var, m_local_var);
    return false;
}

bool UpdateFromOtherBlueNode::show_m_other_var()
{
    show_other_variable(*this, m_other_var, m_local_var);
    return false;
}

bool UpdateFromOtherBlueNode::show_m_local_var()
{
    show_local_variable(*this, m_other_var, m_local_var);
    return false;
}
