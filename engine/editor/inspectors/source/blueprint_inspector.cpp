// The blueprint's faces in the editor: its entry in the object inspector (with the buttons that
// discard the behaviour-tree editor's changes and open or close that editor), the visible
// variables, the link rows of a nested blueprint and the variables panel of the blueprint being
// edited.
#include "engine/behaviour_trees/blueprint.h"

#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/icons.h"
#include "engine/editor/widgets.h"
#include "engine/reflection/factory_manager.h"

#include <imgui.h>

#include <algorithm>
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
ImGuiTextFilter& link_filter()
{
    static ImGuiTextFilter filter;
    return filter;
}

// The discard actions: the model is emptied, the tree, its free trees and visibility bits are read
// again from the ".tree" file (the variables keep their values) and the editor opens on it again.
void reload_edited(Blueprint& blueprint)
{
    reset_blueprint_editor();
    blueprint.m_free_trees.clear();
    blueprint.m_visibility.clear();
    blueprint.m_children.clear();
    blueprint.m_loaded = false;
    blueprint.load();
    set_edited_blueprint(&blueprint);
}

bool is_edited(const Blueprint& blueprint)
{
    return blueprint_editor().m_blueprint == &blueprint;
}

// The name buffer of the new-variable popup, cleared when the popup opens.
std::array<char, 256>& new_variable_name()
{
    static std::array<char, 256> name{};
    return name;
}

// The four style values of the variables panel and of the link popup.
void push_panel_style()
{
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(5.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, 5.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 10.0f));
}

// A label 20 pixels right of and 8 pixels below the cursor.
void offset_text(const char* text)
{
    const ImVec2 cursor = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(cursor.x + 20.0f, cursor.y + 8.0f));
    ImGui::TextUnformatted(text);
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

// One variable's row: its type key in five characters, its name with the given label width and
// length, then its value's editor. The name column starts a few pixels after the type column (as
// wide as five of the font's widest characters), so that the two labels never share pixels, and
// both labels sit on the row's text line.
void show_variable_row(IBlueprintVar& variable, const std::string& name, const std::string& blueprint_name,
                       float name_width, int name_chars)
{
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float type_column = ImGui::CalcTextSize("WWWWW").x + 6.0f;
    {
        const LabelSettingsScope settings;
        label_max_chars = 5;
        draw_label_column(variable.type_key().c_str());
    }
    ImGui::SetCursorScreenPos(ImVec2(start.x + type_column, start.y));
    ImGui::PushItemWidth(160.0f);
    {
        const LabelSettingsScope settings;
        label_width = name_width;
        label_max_chars = name_chars;
        draw_label_column(name.c_str());
    }
    show_variable_value(variable, name, blueprint_name);
    ImGui::PopItemWidth();
}
} // namespace

bool Blueprint::show_in_editor()
{
    if (m_is_node && !is_edited(*this))
        show_links();
    else
        show_variables_editor();
    return false;
}

bool Blueprint::show_in_object_inspector()
{
    ImGui::PushStyleColor(ImGuiCol_Header, rgb(148, 105, 44));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, rgb(157, 111, 47));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, rgb(167, 118, 50));
    const ImVec2 corner = ImGui::GetCursorScreenPos();

    // The two buttons sit 290 pixels in when the row is wide enough; in a narrower inspector they
    // move left so that the header after them keeps room for the whole tree name, its arrow and
    // its close button.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float header_width = ImGui::CalcTextSize(m_name.c_str(), nullptr, true).x +
                               ImGui::GetFontSize() * 2.0f + style.FramePadding.x * 4.0f;
    const float buttons_width = 35.0f + 5.0f + 35.0f + style.ItemSpacing.x;
    const float indent =
        std::clamp(ImGui::GetContentRegionAvail().x - buttons_width - header_width, 0.0f, 290.0f);
    if (indent > 0.0f)
        ImGui::Indent(indent);
    const bool discard = ImGui::InvisibleButton(("cancel_changes_node_editor##" + m_display_name).c_str(),
                                                ImVec2(35.0f, 40.0f));
    const bool discard_hovered = ImGui::IsItemHovered();
    if (indent > 0.0f)
        ImGui::Unindent(indent);
    // Only the blueprint being edited has changes to discard.
    if (discard && is_edited(*this))
        reload_edited(*this);

    ImGui::SameLine(0.0f, 5.0f);
    const bool toggle =
        ImGui::InvisibleButton(("blueprint_open_node_editor##" + m_name).c_str(), ImVec2(35.0f, 40.0f));
    const bool toggle_hovered = ImGui::IsItemHovered();
    if (toggle)
    {
        if (!is_edited(*this))
            open_blueprint_editor(this);
        else if (blueprint_editor().m_open)
            close_blueprint_editor();
    }

    ImGui::SameLine();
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
    const glm::vec4 white(1.0f);
    draw_node_icon("cancel.png", glm::vec2(corner.x + indent + 22.5f, corner.y + 17.5f), glm::vec2(25.0f),
                   discard_hovered, white);
    draw_node_icon("wrench.png", glm::vec2(corner.x + indent + 52.5f, corner.y + 17.5f), glm::vec2(25.0f),
                   toggle_hovered, white);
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
        show_variable_row(*variable, name, m_name, label_width, static_cast<int>(label_width / 10.0f));
    }
}

bool Blueprint::show_links()
{
    if (!m_is_node)
        return false;
    if (ImGui::Button(("Edit##" + m_name).c_str()))
        open_blueprint_editor(this);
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
        push_panel_style();
        if (ImGui::BeginPopup(popup.c_str()))
        {
            const glm::vec3& theme = editor().m_accent_color;
            ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(theme.r, theme.g, theme.b, 0.0f));
            ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(theme.r, theme.g, theme.b, 0.86f));
            ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(theme.r, theme.g, theme.b, 1.0f));
            ImGuiTextFilter& filter = link_filter();
            filter.Draw("##filter_show_in_editor");
            ImGui::Separator();
            if (m_blueprint != nullptr)
            {
                for (const auto& [outer_name, outer] : m_blueprint->m_vars)
                {
                    if (!outer->is_same_type(*own))
                        continue;
                    const std::string entry = "   " + outer_name;
                    if (!filter.PassFilter(entry.c_str()))
                        continue;
                    if (ImGui::Selectable(entry.c_str(), true))
                    {
                        link.link_to_variable(outer_name);
                        ImGui::CloseCurrentPopup();
                        break;
                    }
                }
            }
            ImGui::PopStyleColor(3);
            ImGui::EndPopup();
        }
        ImGui::PopStyleVar(4);
    }
    return false;
}

bool Blueprint::show_variables_editor()
{
    push_panel_style();
    const std::string popup = "New variable ##" + m_display_name;
    if (ImGui::Button(("Add New Variable ##" + m_display_name).c_str()))
    {
        ImGui::OpenPopup(popup.c_str());
        new_variable_name().fill('\0');
    }
    ImGui::SameLine();
    bool reloaded = false;
    if (ImGui::Button("Cancel"))
    {
        reload_edited(*this);
        reloaded = true;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(350.0f, 350.0f), ImGuiCond_Always);
    if (ImGui::BeginPopupModal(popup.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove))
    {
        ImGui::Indent(label_indent);
        if (ImGui::IsWindowFocused() && !ImGui::IsAnyItemActive() && !ImGui::IsMouseClicked(0))
            ImGui::SetKeyboardFocusHere();
        std::array<char, 256>& buffer = new_variable_name();
        ImGui::InputText("Var name   ", buffer.data(), 200);
        const std::string name = buffer.data();
        if (!name.empty() && m_vars.count(name) == 0)
        {
            for (const auto& [type, factory] : FactoryManager<IBlueprintVar>::registry())
            {
                if (!ImGui::Selectable(type.c_str()))
                    continue;
                add_new_variable(name, type);
                ImGui::CloseCurrentPopup();
                break;
            }
        }
        ImGui::Unindent(label_indent);
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(4);

    std::string doomed;
    if (!reloaded)
    {
        show_variable_list(doomed, true);
        ImGui::Separator();
        offset_text("InvisibleVars");
        ImGui::Separator();
        show_variable_list(doomed, false);
    }
    if (!doomed.empty())
        delete_variable(doomed);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 35.0f);
    return false;
}

bool Blueprint::add_new_variable(const std::string& name, const std::string& type)
{
    if (name.empty() || m_vars.count(name) != 0)
        return false;
    IBlueprintVar* made = FactoryManager<IBlueprintVar>::create(type);
    if (made == nullptr)
        return false;
    made->m_blueprint = this;
    const auto place = m_vars.emplace(name, VarPtr(made)).first;
    const auto position = std::distance(m_vars.begin(), place);
    m_visibility.insert(m_visibility.begin() + position, true);
    m_links.emplace_back(name, LinkIBlueprintVar());
    save();
    return true;
}

void Blueprint::delete_variable(const std::string& name)
{
    const auto link =
        std::find_if(m_links.begin(), m_links.end(), [&](const auto& entry) { return entry.first == name; });
    if (link != m_links.end())
        m_links.erase(link);
    const auto variable = m_vars.find(name);
    if (variable != m_vars.end())
    {
        const auto position = std::distance(m_vars.begin(), variable);
        m_vars.erase(variable);
        if (static_cast<std::size_t>(position) < m_visibility.size())
            m_visibility.erase(m_visibility.begin() + position);
        // No link of the tree may keep pointing into the released variable.
        rebind_links();
    }
    save();
}

void Blueprint::show_variable_list(std::string& doomed, bool visible)
{
    std::size_t bit = 0;
    for (auto& [name, variable] : m_vars)
    {
        const std::size_t index = bit++;
        if (index >= m_visibility.size() || m_visibility[index] != visible)
            continue;
        show_variable_row(*variable, name, m_name, 180.0f, 18);
        ImGui::SameLine();
        if (ImGui::BeginMenu(("Opt##" + name + m_name).c_str()))
        {
            bool seen = m_visibility[index];
            if (ImGui::Checkbox(("See##" + name + m_name).c_str(), &seen))
                m_visibility[index] = seen;
            if (ImGui::MenuItem(("Delete##" + name + m_name).c_str()))
                doomed = name;
            ImGui::EndMenu();
        }
    }
}
