// The editor's "Session" tab and the session settings' inspector rows.
#include "engine/application/session_bar.h"
#include "engine/application/startup.h"
#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/game_link.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_commands.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/tab_bar.h"
#include "engine/editor/widgets.h"
#include "engine/level_generation/generate_all.h"
#include "engine/serialization/enum_tables.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The text fields keep their contents between frames.
struct SessionBarFields
{
    // Each buffer holds its text plus the closing zero, so a session name takes up to 255
    // characters and a level or archetype name up to 63.
    char m_session_name[256] = {};
    char m_level_name[64] = {};
    char m_archetype_name[64] = {};
    ImGuiTextFilter m_level_filter;
};
// The one SessionBarFields that the popups share. It is built on first use and outlives them, so
// text typed before a popup closed is still there when it opens again.
SessionBarFields& fields()
{
    static SessionBarFields state;
    return state;
}

// The popups open without a title bar and size themselves.
bool begin_popup(const char* name)
{
    // ImGui wants EndPopup only when this returned true, so callers return at once, or skip their
    // block, on false.
    return ImGui::BeginPopup(name, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize);
}
bool begin_modal(const char* name)
{
    // The null argument means ImGui offers no close button; the modal goes away through
    // CloseCurrentPopup in its caller. EndPopup follows the same rule as for begin_popup.
    return ImGui::BeginPopupModal(name, nullptr,
                                  ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize);
}

void session_save_popup(EngineState& engine)
{
    if (!begin_popup("Session Save"))
        return;
    SessionBarFields& state = fields();
    ImGui::InputText("Name", state.m_session_name, sizeof state.m_session_name);
    const std::string name = std::string(state.m_session_name) + ".session_data";
    // The tests run left to right and Selectable draws the entry, so "Ok" appears only for a
    // non-empty, unused name. Typing "test" looks up "test.session_data"; if the table holds it,
    // there is nothing to click and the existing session is not overwritten.
    if (state.m_session_name[0] != '\0' &&
        engine.m_resources.table<SessionDataResource>().find(name) == nullptr && ImGui::Selectable("Ok"))
    {
        ResourceHandler<SessionDataResource> session = create_session_data(engine.m_resources, name);
        if (session)
            save_session(engine, session);
    }
    ImGui::EndPopup();
}

void session_load_popup(EngineState& engine, const std::string& config_path)
{
    if (!begin_popup("Session Load"))
        return;
    for (auto& [name, session] : engine.m_resources.table<SessionDataResource>())
    {
        // The table holds the sessions themselves, so comparing addresses is enough to leave the
        // open one out of the list.
        if (&session == engine.m_current_session.get())
            continue;
        if (ImGui::Selectable(name.c_str()))
        {
            // Nothing is loaded here, in the middle of drawing: the session is left pending and
            // the run state asks for the load, as editor_init does at start-up.
            engine.m_pending_session = engine.m_resources.get<SessionDataResource>(name);
            engine.m_run_state = run_state_load_session;
            // editor_init reads this file, so the chosen session is also the one the next start
            // opens. It is written at the click, before the load has run.
            write_zelk_config(name, config_path);
        }
    }
    ImGui::EndPopup();
}

void open_level_popup(EngineState& engine)
{
    if (!begin_modal("Open Level"))
        return;
    SessionBarFields& state = fields();
    state.m_level_filter.Draw("##filter_show_in_editor", 200.0f);
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::Separator();
    for (auto& [name, level] : engine.m_resources.table<Level>())
    {
        if (!state.m_level_filter.PassFilter(name.c_str()))
            continue;
        ResourceHandler<Level> handle = engine.m_resources.get<Level>(name);
        // A level that already has a cached scene is not offered; it can be reached through its
        // button in level_tabs.
        if (engine.find_scene(handle) != nullptr)
            continue;
        // Only the label loses the extension: "cave.level" is shown as "cave". A name that is just
        // ".level" has 6 characters, fails the size test and is shown whole, so the label is not
        // empty.
        const std::string shown =
            name.size() > 6 && name.ends_with(".level") ? name.substr(0, name.size() - 6) : name;
        if (ImGui::Selectable(shown.c_str()))
        {
            editor().m_selected = nullptr;
            ImGui::CloseCurrentPopup();
            queue_level_change(engine, handle);
        }
    }
    ImGui::EndPopup();
}

void save_new_level_popup(EngineState& engine)
{
    if (!begin_modal("Save New Level"))
        return;
    SessionBarFields& state = fields();
    ImGui::InputText("Name of the Level##save_new_name", state.m_level_name, sizeof state.m_level_name);
    const std::string name = std::string(state.m_level_name) + ".level";
    // As with sessions, the button is drawn only for a non-empty, unused name, so this popup
    // cannot replace an existing level. It also needs a current scene, which is dereferenced
    // below.
    if (state.m_level_name[0] != '\0' && engine.m_resources.table<Level>().find(name) == nullptr &&
        engine.m_current_scene != nullptr && ImGui::Button("Save"))
    {
        create_level(engine.m_resources, name, *engine.m_current_scene);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Replaces every object of every cached scene linked to the archetype by a new instance.
void update_archetypes(EngineState& engine, const std::string& archetype_name)
{
    Scene* const current = engine.m_current_scene;
    for (auto& [level, scene] : engine.m_level_scenes)
    {
        // reload_from_archetype is given no scene, so each scene is made the current one while its
        // objects are replaced; the real one is put back after the loop.
        engine.m_current_scene = scene;
        // The objects are gathered first because replacing them while walking the manager's own
        // container could invalidate the iteration.
        std::vector<Object*> linked;
        for (const auto& [id, object] : scene->m_object_manager->objects())
            if (object->m_archetype_name == archetype_name)
                linked.push_back(object.get());
        for (Object* object : linked)
            reload_from_archetype(engine.m_resources, object);
        // Both flushes and then the destruction run per scene, while it is still current. Keep
        // destroy_pending last, so that events are handled before the replaced objects go.
        scene->m_object_manager->flush_events();
        scene->m_dispatcher->flush();
        scene->m_object_manager->destroy_pending();
    }
    engine.m_current_scene = current;
}

void commands_popups(EngineState& engine)
{
    // Popup ids depend on the window that is current. OpenPopup called inside "All Commands" would
    // make a different id from the BeginPopup below, so the click is only noted and the popup is
    // opened after EndPopup.
    bool open_update = false;
    if (begin_popup("All Commands"))
    {
        if (ImGui::Selectable("Update Archs by name"))
            open_update = true;
        if (ImGui::Selectable("Generate & Weld all Levels"))
            generate_and_weld_all_levels(engine);
        ImGui::EndPopup();
    }
    if (open_update)
        ImGui::OpenPopup("Update Archs by name popup");
    if (begin_popup("Update Archs by name popup"))
    {
        SessionBarFields& state = fields();
        ImGui::InputText("Name of arch##command", state.m_archetype_name, sizeof state.m_archetype_name);
        if (state.m_archetype_name[0] != '\0' && ImGui::Button("Update"))
            update_archetypes(engine, state.m_archetype_name);
        ImGui::EndPopup();
    }
}

void save_current_level(EngineState& engine)
{
    Scene* scene = engine.find_scene(engine.m_current_level);
    if (!engine.m_current_level || scene == nullptr)
    {
        editor().set_flags(static_cast<EditorFlags>(4));
        return;
    }
    // Saving such a scene would overwrite a level file whose contents never reached it, so the
    // save is refused with a warning.
    if (engine.m_unread_scenes.count(scene) != 0)
    {
        report_warning("Level " + engine.m_current_level->m_name +
                       " was not saved: its file could not be read");
        return;
    }
    save_level(*engine.m_current_level, *scene);
}

void level_tabs(EngineState& engine)
{
    int number = 0;
    for (auto& [level, scene] : engine.m_level_scenes)
    {
        // A copy, not a reference to the map's key: unloading the scene can remove the entry while
        // the handle is still in use.
        const ResourceHandler<Level> handle = level;
        if (ImGui::Button(handle->m_name.c_str()))
            queue_level_change(engine, handle);
        if (scene == engine.m_current_scene)
            continue;
        ImGui::SameLine();
        // ImGui hides what follows "##" but counts it in the id, so the buttons "X##0", "X##1"
        // look alike and stay distinct. The current scene gets no such button.
        if (ImGui::Button(("X##" + std::to_string(number++)).c_str()))
        {
            unload_level_scene(engine, handle);
            return; // the cache changed: the tabs are drawn again next frame
        }
    }
}
} // namespace

void session_bar(EngineState& engine, const std::string& config_path)
{
    ImGui::TextUnformatted(engine.m_current_session ? engine.m_current_session->m_name.c_str() : "None");

    if (ImGui::Button("Save Session"))
    {
        if (engine.m_current_session)
        {
            save_session(engine, engine.m_current_session);
            write_zelk_config(engine.m_current_session->m_name, config_path);
        }
        else
            ImGui::OpenPopup("Session Save");
    }
    if (ImGui::Button("New Session"))
        ImGui::OpenPopup("Session Save");
    // OpenPopup only marks a popup as open, so its drawing function is called every frame, outside
    // the button's if and in the same window, where the ids match.
    session_save_popup(engine);

    if (ImGui::Button("Load Session"))
        ImGui::OpenPopup("Session Load");
    session_load_popup(engine, config_path);

    if (ImGui::Button("Add Level"))
        ImGui::OpenPopup("Open Level");
    open_level_popup(engine);

    if (ImGui::Button("Save Current level ( Ctrl + S )"))
        save_current_level(engine);
    if (ImGui::Button("Save Current Level As"))
        ImGui::OpenPopup("Save New Level");
    save_new_level_popup(engine);

    if (ImGui::Button("Commands"))
        ImGui::OpenPopup("All Commands");
    commands_popups(engine);

    level_tabs(engine);
}

bool SessionProperties::show_in_editor()
{
    draw_label_column("Max Money");
    // InputInt edits a signed int, so larger values are capped for display: 3000000000 shows as
    // 2147483647. The member changes only on an edit, and an entry of -5 is stored as 0.
    int money = static_cast<int>(std::min<uint32_t>(m_max_money, INT32_MAX));
    if (ImGui::InputInt("##Max Money", &money))
        m_max_money = static_cast<uint32_t>(std::max(money, 0)); // money is never negative

    const auto& names = get_enum_names<Season>();
    const auto& values = get_enum_values<Season>();
    // Empty when the stored style is not in the enum tables; it is then reset to spring.
    const std::optional<std::size_t> current = enum_position(m_style);
    if (!current)
        m_style = Season::spring;
    const std::string& shown = names[current.value_or(0)];
    draw_label_column("Style");
    const std::string combo = shown + "##Style";
    if (ImGui::BeginCombo(combo.c_str(), shown.c_str()))
    {
        // names and values are parallel: the same index gives a style's label and its number.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (ImGui::Selectable(names[i].c_str(), values[i] == static_cast<int>(m_style)))
                m_style = static_cast<Season>(values[i]);
        ImGui::EndCombo();
    }

    draw_label_column("Simple Music");
    ImGui::Checkbox("##Simple Music", &m_simple);
    // The flag only chooses which of the two music members is edited; switching it leaves the
    // other as it was.
    if (m_simple)
        show_resource_picker(m_music_simple, "Music");
    else
        m_music_complex.show_music();
    return false;
}

namespace
{
bool player_vars_tab()
{
    GameLink* const game = game_link();
    return game != nullptr && game->edit_player_vars();
}
} // namespace

bool show_player_vars()
{
    // Static, so the bar keeps its state between calls and the tab list is built once, on the
    // first call. The colour is given in bytes and scaled to 0..1: 115 / 255 is about 0.45.
    static EditorTabBar bar;
    static const std::vector<EditorTab> tabs = {
        EditorTab("Player vars", player_vars_tab, glm::vec4(115, 113, 95, 255) / 255.0f)};
    return bar.draw(tabs, "Game settings child");
}
