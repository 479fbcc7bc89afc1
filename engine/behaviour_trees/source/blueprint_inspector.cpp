// The blueprint's faces in the editor: its entry in the object inspector, the visible variables and
// the link rows of a nested blueprint. The header's two icon buttons (discard the behaviour-tree
// editor's changes, open or close that editor) and the variables panel with adding and deleting
// come with the behaviour-tree editor, which does not exist yet.
#include "engine/behaviour_trees/blueprint.h"

#include "engine/editor/widgets.h"

#include <imgui.h>

#include <array>
#include <cstring>

namespace
{
// Saves the label settings and puts them back when it goes.
class LabelSettingsScope
{
public:
    LabelSettingsScope() : m_width(label_width), m_max_chars(label_max_chars), m_visible(labels_visible) {}
    ~LabelSettingsScope()
    {
        label_width = m_width;
        label_max_chars = m_max_chars;
        labels_visible = m_visible;
    }
    LabelSettingsScope(const LabelSettingsScope&) = delete;
    LabelSettingsScope& operator=(const LabelSettingsScope&) = delete;

private:
    float m_width;
    int m_max_chars;
    bool m_visible;
};

ImVec4 rgb(int r, int g, int b)
{
    return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                  static_cast<float>(b) / 255.0f, 1.0f);
}

// The link popup's filter, kept between frames.
std::string& link_filter()
{
    static std::string filter;
    return filter;
}

// The value widget of a variable, with the editor's labels off (the row drew its label); the ImGui
// label is the variable name, "##" and the blueprint's name.
void show_variable_value(IBlueprintVar& variable, const std::string& name, const std::string& blueprint_name)
{
    const LabelSettingsScope settings;
    labels_visible = false;
    const std::string label = name + "##" + blueprint_name;
    variable.show_value(label.c_str());
}
} // namespace

bool Blueprint::show_in_editor()
{
    if (m_is_node && edited_tree_name() != m_name)
        show_links();
    else
        show_visible_variables();
    return false;
}

bool Blueprint::show_in_object_inspector()
{
    ImGui::PushStyleColor(ImGuiCol_Header, rgb(148, 105, 44));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, rgb(157, 111, 47));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, rgb(167, 118, 50));
    const LabelSettingsScope settings;
    label_width = 180.0f;
    if (ImGui::CollapsingHeader(m_name.c_str(), &m_header_open))
    {
        show_visible_variables();
        if (!m_children.empty() && m_children[0] != nullptr)
        {
            std::vector<Blueprint*> nested;
            m_children[0]->collect_blueprints(nested, 1);
            for (Blueprint* blueprint : nested)
            {
                ImGui::PushID(blueprint);
                if (ImGui::CollapsingHeader(blueprint->get_name().c_str()))
                    blueprint->show_links();
                ImGui::PopID();
            }
        }
    }
    ImGui::PopStyleColor(3);
    return false;
}

void Blueprint::show_visible_variables()
{
    std::size_t bit = 0;
    for (auto& [name, variable] : m_vars)
    {
        const bool visible = bit < m_visibility.size() && m_visibility[bit];
        ++bit;
        if (!visible)
            continue;
        {
            const LabelSettingsScope settings;
            label_max_chars = 5;
            draw_label_column(variable->type_key().c_str());
        }
        ImGui::SameLine(label_indent);
        ImGui::PushItemWidth(160.0f);
        {
            const LabelSettingsScope settings;
            label_max_chars = static_cast<int>(label_width / 10.0f);
            draw_label_column(name.c_str());
        }
        show_variable_value(*variable, name, m_name);
        ImGui::PopItemWidth();
    }
}

bool Blueprint::show_links()
{
    if (!m_is_node)
        return false;
    for (auto& [name, link] : m_links)
    {
        // A link whose own variable is gone (renamed in the tree) has no row.
        IBlueprintVar* own = find_variable(name);
        if (own == nullptr)
            continue;
        const std::string shown = name.empty() ? std::string("Unnamed") : name;
        if (link.m_linked)
        {
            {
                const LabelSettingsScope settings;
                label_width = 230.0f;
                label_max_chars = 23;
                draw_label_column((shown + ": ").c_str());
                ImGui::SameLine();
                draw_label_column(("Linked to " + link.get_name()).c_str());
            }
            if (ImGui::Button(("UnLink##" + name).c_str()))
                link.unlink();
            continue;
        }
        {
            const LabelSettingsScope settings;
            label_width = 120.0f;
            label_max_chars = 12;
            ImGui::PushItemWidth(120.0f);
            draw_label_column(shown.c_str());
            show_variable_value(*own, name, m_name);
            ImGui::PopItemWidth();
        }
        ImGui::SameLine(0.0f, 10.0f);
        const std::string popup = "select var##" + name;
        if (ImGui::Button(("Link##" + name).c_str()))
            ImGui::OpenPopup(popup.c_str());
        if (ImGui::BeginPopup(popup.c_str()))
        {
            std::array<char, 256> buffer{};
            std::strncpy(buffer.data(), link_filter().c_str(), buffer.size() - 1);
            if (ImGui::InputText("##filter_show_in_editor", buffer.data(), buffer.size()))
                link_filter() = buffer.data();
            ImGui::Separator();
            if (m_blueprint != nullptr)
            {
                for (const auto& [outer_name, outer] : m_blueprint->m_vars)
                {
                    if (!outer->is_same_type(*own))
                        continue;
                    if (!link_filter().empty() && outer_name.find(link_filter()) == std::string::npos)
                        continue;
                    if (ImGui::Selectable(("   " + outer_name).c_str(), true))
                    {
                        link.link_to_variable(outer_name);
                        ImGui::CloseCurrentPopup();
                        break;
                    }
                }
            }
            ImGui::EndPopup();
        }
    }
    return false;
}
