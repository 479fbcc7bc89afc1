// The physics settings component: its settings rows, the collision-table editor (cells, names,
// saving when the popup closes, table creation) and the session settings it brings along.
#include "engine/components/physics_settings.h"

#include "engine/components/session_settings.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor_probe.h"
#include "engine/physics/collision_table.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"

#include "support/report_capture.h"

#include <gmock/gmock.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace
{
class PhysicsSettingsEditor : public EditorProbe
{
protected:
    void SetUp() override
    {
        EditorProbe::SetUp();
        m_saved_physics = engine_state().m_physics;
        m_previous_manager = set_current_resource_manager(&m_manager);
        engine_state().m_physics.m_collision_table.init();
    }
    void TearDown() override
    {
        engine_state().m_physics = m_saved_physics;
        set_current_resource_manager(m_previous_manager);
        EditorProbe::TearDown();
    }

    // The editor's two rows, as the inspector draws them.
    void draw()
    {
        m_reported = m_settings.show_m_physics_settings() || m_reported;
        m_reported = m_settings.show_m_dummy_collision_table() || m_reported;
    }

    // A popup opened from the test window, found by its identifier.
    static ImGuiWindow* popup(const char* name)
    {
        const ImGuiID id = ImHashStr(name, 0, ImGui::FindWindowByName("test")->ID);
        char window_name[32];
        std::snprintf(window_name, sizeof(window_name), "##Popup_%08x", id);
        return ImGui::FindWindowByName(window_name);
    }
    // The child window of the table's cells.
    static ImGuiWindow* cells_window()
    {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(window->Name, "/Buttons_") != nullptr)
                return window;
        return nullptr;
    }
    // The cell button with that label in the table.
    static ImGuiID cell(const std::string& label) { return ImHashStr(label.c_str(), 0, cells_window()->ID); }

    // The label of the n-th button drawn (0 for the cell of the first row and last column).
    static std::string cell_label(const CollisionTable& table, int row, int column)
    {
        const int groups = static_cast<int>(table.m_size);
        int number = 0;
        for (int r = 0; r < row; ++r)
            number += groups - r;
        number += groups - 1 - column;
        return std::string(collision_response_code(table.response(row, column))) + "##" +
               std::to_string(number);
    }

    void open_table()
    {
        const auto drawing = [this] { draw(); };
        press(id_of({"Collision Table"}, false), drawing);
        ASSERT_NE(popup("Collision Table Popup"), nullptr);
        ASSERT_NE(cells_window(), nullptr);
    }

    TempTree m_tree;
    ResourceManager m_manager{m_tree.path("resources")};
    PhysicsSettings m_settings;
    bool m_reported = false;

private:
    Physics m_saved_physics;
    ResourceManager* m_previous_manager = nullptr;
};
} // namespace

TEST_F(PhysicsSettingsEditor, SettingsRowsEditThePhysicsWithoutReporting)
{
    Physics& physics = engine_state().m_physics;
    const auto drawing = [this] { draw(); };
    // Each row as logged: the field's value, then its label (a picker's label comes first).
    const std::vector<std::string> rows = logged_rows(drawing);
    const std::vector<std::string> labels = {
        "Update rigid body", "Resolve collisions", "Draw Bounding on Play", "It Count",
        "Gravity",           "Table Resource",     "Create Collision Table"};
    ASSERT_EQ(rows.size(), labels.size()) << "no table chosen: no table editor";
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_NE(rows[i].find(labels[i]), std::string::npos) << rows[i];

    press(id_of({"Resolve collisions"}, false), drawing);
    EXPECT_FALSE(physics.m_resolve_collisions);
    enter(id_of({"It Count"}, false), "-5", drawing);
    EXPECT_EQ(physics.m_it_count, 5u) << "the magnitude of the number typed";
    EXPECT_FALSE(m_reported);
}

TEST_F(PhysicsSettingsEditor, CellsCycleBothOrdersAndTheTableIsSavedWhenThePopupCloses)
{
    Physics& physics = engine_state().m_physics;
    physics.m_collision_table_res = create_collision_table(m_manager, "walls.table");
    ASSERT_TRUE(physics.m_collision_table_res);
    const auto drawing = [this] { draw(); };
    frame(drawing);
    open_table();

    // The cells are found by their labels, whose numbers count the buttons drawn before them:
    // row r holds the columns from the last group down to r, so hitting (2, 13) and the last
    // row's only cell (16, 16) also shows the shape of the rows.
    // Four clicks go round the responses and back; the mirrored cell follows every click.
    const char* codes[] = {"SD", "SR", "IG", "RS"};
    for (const char* code : codes)
    {
        press(cell(cell_label(physics.m_collision_table, 2, 13)), drawing);
        EXPECT_EQ(collision_response_code(physics.m_collision_table.response(2, 13)), std::string(code));
        EXPECT_EQ(physics.m_collision_table.response(13, 2), physics.m_collision_table.response(2, 13));
    }
    press(cell(cell_label(physics.m_collision_table, 16, 16)), drawing); // the last row's only cell
    EXPECT_EQ(physics.m_collision_table.response(16, 16), CollisionResponse::skip_detection);
    EXPECT_EQ(physics.m_collision_table_res->get_table().response(16, 16), CollisionResponse::resolve)
        << "nothing is saved while the popup is open";

    ImGui::ClosePopupToLevel(0, false);
    frames(2, drawing);
    ResourceManager next_run(m_tree.path("resources"));
    next_run.scan_resources();
    ResourceHandler<ColTable> saved = next_run.get<ColTable>("walls.table");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_table().response(16, 16), CollisionResponse::skip_detection);
    EXPECT_FALSE(m_reported);
}

TEST(PhysicsSettingsNames, GroupNamesFromTheWidthOnAreShortened)
{
    EXPECT_EQ(table_group_label("player_dashing", 15), "player_dashing") << "14 characters: whole";
    EXPECT_EQ(table_group_label("abcdefghijklmno", 15), "abcdefghijkl...") << "15: 12 and dots";
    EXPECT_EQ(table_group_label("_derived_from_parent", 15), "_derived_fro...");
    EXPECT_EQ(table_group_label("drop", 2), "...");
}

TEST_F(PhysicsSettingsEditor, CreatingATableUsesItAndAnEmptyNameOffersNoCreation)
{
    Physics& physics = engine_state().m_physics;
    const auto drawing = [this] { draw(); };
    frame(drawing);
    press(id_of({"Create Collision Table"}, false), drawing);
    ImGuiWindow* creation = popup("Table Creation Popup");
    ASSERT_NE(creation, nullptr);
    press(ImHashStr("Create", 0, creation->ID), drawing);
    EXPECT_FALSE(physics.m_collision_table_res) << "an empty name offers no button";

    ImGui::ActivateItem(ImHashStr("##New table name", 0, creation->ID));
    ImGui::GetCurrentContext()->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
    frames(2, drawing);
    type("arena");
    frame(drawing);
    ImGui::ClearActiveID();
    frame(drawing);
    press(ImHashStr("Create", 0, creation->ID), drawing);
    ASSERT_TRUE(physics.m_collision_table_res);
    EXPECT_EQ(physics.m_collision_table_res->m_name, "arena.table");
    EXPECT_TRUE(std::filesystem::exists(m_tree.path("resources/colision_tables/arena.table")));
    EXPECT_EQ(physics.m_collision_table.m_size, 17u);
}

TEST(PhysicsSettingsComponent, EnteringASceneBringsOneSessionSettings)
{
    ReportCapture reports;
    std::unique_ptr<Scene, ZelkDeleter> scene(new Scene);
    Object* object = scene->m_object_manager->create_object();
    object->add_component<PhysicsSettings>();
    ASSERT_NE(object->get_component<SessionSettings>(), nullptr);
    EXPECT_EQ(object->m_components.size(), 2u);

    Object* other = scene->m_object_manager->create_object();
    other->add_component<SessionSettings>();
    other->add_component<PhysicsSettings>();
    EXPECT_EQ(other->m_components.size(), 2u);
}
