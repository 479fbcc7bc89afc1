// The editor's start-up of ImGui (theme and fonts), its spaces drawn as windows each frame, and
// the archetype list with its preview.
#include "editor_probe.h"
#include "engine/application/startup.h"
#include "engine/components/camera.h"
#include "engine/core/core_fixtures.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/editor/editor.h"
#include "engine/editor/hierarchy.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Root of the source tree. The font tests read the real fonts from here and write nothing to it:
// where a font has to be broken, the files are first copied to a temporary folder.
const std::filesystem::path repository = source_root;

// Matches by substring, because ImGui builds a child window's name from its parent's name, the
// child's label and an ID. A fragment such as "hierarchy_space" therefore fits the space and its
// children alike; ImGui keeps parents before their children in this list once a frame has ended,
// so the space itself is found. The result is null until the window has been drawn for the first
// time.
ImGuiWindow* window_named(const char* fragment)
{
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::strstr(window->Name, fragment) != nullptr)
            return window;
    return nullptr;
}

// The editor record outlives a single test, so whatever one test leaves in it would reach the
// next. Object and archetype pointers are set to null without freeing their targets, which belong
// to the scene and the resource manager. Flags, spaces and fonts are not touched here; a test that
// sets those puts them back itself.
void reset_editor()
{
    Editor& record = editor();
    record.m_selected = record.m_dragged = record.m_archetype_preview = nullptr;
    record.m_selected_archetype = record.m_dragged_archetype = nullptr;
    clear_actions(record.m_history.m_undo);
    clear_actions(record.m_history.m_redo);
}

// A scene made current, with resources of its own under a fresh folder.
class EditorFrameTest : public EditorProbe
{
protected:
    void SetUp() override
    {
        EditorProbe::SetUp();
        // A folder of its own: tests of this fixture run side by side in separate processes.
        m_root = m_folder.path();
        std::filesystem::create_directories(m_root / "archetypes");
        m_resources = std::make_unique<ResourceManager>(m_root.string());
        // The manager that was current is kept, so that TearDown can put it back before the test's
        // own manager is destroyed.
        m_previous = set_current_resource_manager(m_resources.get());
        m_scene = make_scene();
        engine_state().m_current_scene = m_scene.get();
        reset_editor();
    }
    // The order matters. The preview is ended while its scene still exists, the editor's pointers
    // are dropped before the objects they point to are freed, and the scene goes before the
    // resource manager, so that handles held by its objects are released while the manager is
    // alive. The folder is removed once nothing uses it any more.
    void TearDown() override
    {
        end_archetype_preview();
        reset_editor();
        engine_state().m_current_scene = nullptr;
        m_scene.reset();
        set_current_resource_manager(m_previous);
        m_resources.reset();
        std::filesystem::remove_all(m_root);
        EditorProbe::TearDown();
    }

    // The archetype "crate": one object named "crate" with a child "lid".
    Archetype* make_crate()
    {
        // The objects serve as a model for the archetype and must not stay in the scene, or the
        // tests that count objects named "crate" would count the model too. destroy() takes effect
        // in the step_frame that follows. The returned pointer is good for as long as m_resources
        // lives, and callers check it for null.
        Object* crate = m_scene->m_object_manager->create_object();
        crate->m_name = "crate";
        Object* lid = m_scene->m_object_manager->create_object();
        lid->m_name = "lid";
        crate->attach_child(lid);
        ResourceHandler<Archetype> archetype = create_archetype(*m_resources, "crate.arch", crate);
        crate->destroy();
        step_frame(*m_scene);
        return archetype.get();
    }

    // Counts root objects alone, so an object of that name below a parent is left out. Objects
    // destroyed since the last step_frame may still be counted, which is why tests step the scene
    // first.
    std::size_t named(const char* name) const
    {
        std::size_t count = 0;
        for (const auto& [id, object] : m_scene->m_object_manager->objects())
            if (object->m_name == name && object->m_parent == nullptr)
                ++count;
        return count;
    }

    TempTree m_folder;
    std::filesystem::path m_root;
    std::unique_ptr<ResourceManager> m_resources;
    ResourceManager* m_previous = nullptr;
    ScenePtr m_scene;
};
} // namespace

TEST(EditorStyle, MissingFontFilesAreReportedAndImGuisFontTakesTheirPlace)
{
    struct Case
    {
        std::string root;
        std::size_t warnings;
    };
    // The source tree's resources load without a warning; a folder that does not exist gives
    // three, one for each font. The checks on the fonts below are the same for both cases.
    const std::vector<Case> cases{{(repository / "resources").string(), 0u}, {"no_such_resources", 3u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.root);
        // Each case has a context of its own, because fonts are added to the context's atlas and a
        // second call on the same context would find those of the first.
        ImGuiContext* context = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr; // no imgui.ini shared by tests run side by side
        ReportCapture reports;
        apply_editor_style(c.root);
        EXPECT_EQ(reports.count(), c.warnings);
        const Editor& record = editor();
        ASSERT_NE(record.m_font_regular, nullptr);
        ASSERT_NE(record.m_font_medium, nullptr);
        ASSERT_NE(record.m_font_mono, nullptr);
        EXPECT_EQ(ImGui::GetIO().FontDefault, record.m_font_regular);
        // Checked in both cases, so the font that stands in for a missing file must also come at
        // 22 pixels and not at ImGui's default size.
        EXPECT_EQ(record.m_font_medium->FontSize, 22.0f);
        EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
        EXPECT_EQ(ImGui::GetStyle().WindowRounding, 0.0f);
        const ImVec4 button = ImGui::GetStyle().Colors[ImGuiCol_Button];
        // Style colours are floats from 0 to 1, so a channel of 41 out of 255 is stored as about
        // 0.161.
        EXPECT_FLOAT_EQ(button.x, 41.0f / 255.0f);
        EXPECT_FLOAT_EQ(button.w, 0.5f);
        ImGui::DestroyContext(context);
        editor().m_font_regular = editor().m_font_medium = editor().m_font_mono = nullptr; // gone with it
    }
}

TEST(EditorStyle, FontFilesThatAreNotFontsAreRefusedWithOneWarningEachAndImGuisFontTakesTheirPlace)
{
    const std::string fonts = (repository / "resources" / "fonts").string() + "/";
    std::string real;
    {
        std::ifstream file(fonts + "Roboto-Medium.ttf", std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Also catches a font that could not be read, which would leave the string empty. The file
    // must be longer than 4096 bytes, or the case that keeps its first 4096 would hold a whole
    // font.
    ASSERT_GT(real.size(), 4096u);
    struct Case
    {
        const char* file;
        std::string contents;
        const char* why;
    };
    // Each case spoils one file in a different way. The first 16 bytes of a font hold its 12-byte
    // header and just 4 bytes of the first 16-byte table record, so the table directory is cut.
    // The first 4096 bytes start like a proper font but lack later data. "ttcf" is the tag of a
    // font collection with nothing behind it.
    const std::vector<Case> cases{
        {"Consolas.ttf", "", "the file is empty"},
        {"Roboto-Regular.ttf", "this is text, not a font\n", "not a TrueType or OpenType font"},
        {"Roboto-Medium.ttf", real.substr(0, 4096), "cut short"},
        {"Consolas.ttf", real.substr(0, 16), "cut short"},
        {"Roboto-Medium.ttf", "ttcf", "too short"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        TempTree root;
        root.make_folder("fonts");
        // All three real fonts are copied first and one is then overwritten, so the single warning
        // expected below can come from the spoiled file alone.
        for (const char* name : {"Roboto-Regular.ttf", "Roboto-Medium.ttf", "Consolas.ttf"})
            std::filesystem::copy_file(fonts + name, root.path(std::string("fonts/") + name));
        root.write(std::string("fonts/") + c.file, c.contents);
        ImGuiContext* context = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ReportCapture reports;
        apply_editor_style(root.path());
        // Stops the test here when there is no report, since front() on an empty list is
        // undefined.
        ASSERT_EQ(reports.count(), 1u);
        const std::string text = reports.texts().front();
        // The warning has to name the file by its full path and give the reason for this very
        // case, not a general failure.
        EXPECT_NE(text.find(root.path("fonts/") + c.file), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        // The atlas is built with a font in every place; the refused one is ImGui's own.
        EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
        for (ImFont* font : {editor().m_font_regular, editor().m_font_medium, editor().m_font_mono})
        {
            ASSERT_NE(font, nullptr);
            EXPECT_TRUE(font->IsLoaded());
        }
        ImGui::DestroyContext(context);
        editor().m_font_regular = editor().m_font_medium = editor().m_font_mono = nullptr;
    }
}

TEST_F(EditorFrameTest, TheSpacesWithTabsToDrawAreWindowsAndATabButtonChoosesTheTab)
{
    // This fixture does not call apply_editor_style, so the atlas's first font plays the medium
    // one. It is set before the spaces are built, and the end of the test expects the hierarchy's
    // space to carry it.
    editor().m_font_medium = ImGui::GetIO().Fonts->Fonts[0];
    build_editor_spaces();
    ASSERT_EQ(editor().m_spaces.size(), 3u);
    const auto draw = [] { draw_editor_frame(); };
    frame(draw);
    // The spaces open collapsed to their title bars, over nothing of the game; the user expands them.
    for (const char* space : {"hierarchy_space", "inspector_space"})
    {
        ASSERT_NE(window_named(space), nullptr) << space;
        EXPECT_TRUE(window_named(space)->Collapsed) << space;
        EXPECT_LT(window_named(space)->Size.y, 40.0f) << space;
        // ImGui looks the window up by its exact name and does nothing if it does not exist yet,
        // so a frame has to be drawn before this. The space is seen open from the next frame on.
        ImGui::SetWindowCollapsed(space, false);
    }
    // A collapsed space draws no contents, so after the first frame its list has no window yet.
    EXPECT_EQ(window_named("hierarchy_space/##hierarchy_objects"), nullptr);
    // An object is selected before the next frame so that the inspector has components to show.
    editor().m_selected = m_scene->m_object_manager->create_object();
    frame(draw);
    // The hierarchy's list and the inspector's component region are drawn in their spaces.
    EXPECT_NE(window_named("hierarchy_space/##hierarchy_objects"), nullptr);
    EXPECT_NE(window_named("inspector_space/##components"), nullptr);
    // The behaviour-tree editor's space is drawn while that editor is open only.
    EXPECT_EQ(window_named("blueprint_space"), nullptr);
    editor().set_flags_silently(editor_blueprint_open);
    frame(draw);
    EXPECT_NE(window_named("blueprint_space"), nullptr);
    // reset_editor leaves the flags alone, so the test clears the one it set; otherwise the
    // blueprint space would still be drawn for a later test.
    editor().clear_flags_silently(editor_blueprint_open);

    EditorSpace& hierarchy = editor().m_spaces[0];
    EXPECT_EQ(hierarchy.m_selected_tab, 0);
    // A button's ID is the hash of its whole label, the part after "##" included, seeded with the
    // ID of the window that holds it.
    press(ImHashStr("Archetypes##space_tab", 0, window_named("hierarchy_space")->ID), draw);
    EXPECT_EQ(hierarchy.m_selected_tab, 1);
    EXPECT_EQ(hierarchy.m_font, editor().m_font_medium);
    // The spaces hold a font that belongs to this test's ImGui context, so they are dropped before
    // the fixture takes the context down.
    editor().m_spaces.clear();
    editor().m_font_medium = nullptr;
}

TEST_F(EditorFrameTest, ACollapsedSpaceLiesInItsBottomCornerWhereverItWasLeftOpen)
{
    editor().m_font_medium = ImGui::GetIO().Fonts->Fonts[0];
    build_editor_spaces();
    const auto draw = [] { draw_editor_frame(); };
    // The layout file of a run whose spaces were moved up over the game, then collapsed there.
    const char* layout = "[Window][hierarchy_space]\nPos=40,60\nSize=360,900\nCollapsed=1\n\n"
                         "[Window][inspector_space]\nPos=500,80\nSize=440,1200\nCollapsed=1\n";
    // Has to come before the first frame: ImGui applies stored settings to a window when it
    // creates it.
    ImGui::LoadIniSettingsFromMemory(layout);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    struct Corner
    {
        const char* space;
        float x;
    };
    // The expected x differs from the one in the layout: the hierarchy goes from 40 to 0, and the
    // inspector from 500 to the display's width less its own 440, which puts its right edge on the
    // display's edge.
    const std::vector<Corner> corners{{"hierarchy_space", 0.0f}, {"inspector_space", display.x - 440.0f}};
    // An ASSERT that fails in here leaves the lambda alone, and the test carries on after the
    // call.
    const auto expect_in_corners = [&]
    {
        for (const Corner& corner : corners)
        {
            SCOPED_TRACE(corner.space);
            ASSERT_NE(window_named(corner.space), nullptr);
            EXPECT_TRUE(window_named(corner.space)->Collapsed);
            EXPECT_EQ(window_named(corner.space)->Pos.x, corner.x);
            // A collapsed window is just its title bar, one frame height tall, so with its top at
            // this y its lower edge lies on the bottom of the display.
            EXPECT_EQ(window_named(corner.space)->Pos.y, display.y - ImGui::GetFrameHeight());
        }
    };
    frame(draw);
    expect_in_corners();
    // Opened and moved by the user, a space stays where it was put; collapsed, it goes back.
    for (const Corner& corner : corners)
    {
        ImGui::SetWindowCollapsed(corner.space, false);
        // A place away from both corners, so that a space still pushed to the bottom while open
        // would fail the check on y below.
        ImGui::SetWindowPos(corner.space, ImVec2(300.0f, 100.0f));
    }
    frame(draw);
    for (const Corner& corner : corners)
    {
        EXPECT_FALSE(window_named(corner.space)->Collapsed) << corner.space;
        EXPECT_EQ(window_named(corner.space)->Pos.y, 100.0f) << corner.space;
        ImGui::SetWindowCollapsed(corner.space, true);
    }
    frame(draw);
    expect_in_corners();
    editor().m_spaces.clear();
    editor().m_font_medium = nullptr;
}

TEST_F(EditorFrameTest, AClickedArchetypeIsPreviewedInFrontOfItsOwnCameraUntilTheListIsClicked)
{
    Archetype* crate = make_crate();
    ASSERT_NE(crate, nullptr);
    Object* editor_camera_object = m_scene->m_object_manager->create_object();
    Camera* editor_camera = editor_camera_object->add_component<Camera>();
    // Stands for the scene's own editor camera. The preview must swap it out while it is open and
    // bring this same pointer back when it ends.
    m_scene->m_object_manager->m_camera_editor = editor_camera;
    const auto draw = [] { show_archetypes_window(); };
    // Besides checking the row, this draws the list for the first time and so creates the child
    // window whose ID the press below needs.
    EXPECT_TRUE(has_row(logged_rows(draw, false), "crate"));

    // Has to equal the label the list draws, byte for byte, since the ID is a hash of all of it:
    // three blanks, the name, then "##" and the archetype's address, which is not displayed but
    // tells apart two archetypes of the same name.
    const std::string entry = "   crate##" + std::to_string(reinterpret_cast<std::uintptr_t>(crate));
    press(ImHashStr(entry.c_str(), 0, window_named("##hierarchy_objects")->ID), draw);
    Object* preview = editor().m_archetype_preview;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_name, "crate");
    EXPECT_EQ(preview->m_position, glm::vec3(0.0f, 0.0f, -4.0f));
    EXPECT_EQ(editor().m_selected, preview);
    EXPECT_EQ(editor().m_selected_archetype, crate);
    Camera* preview_camera = m_scene->m_object_manager->m_camera_editor;
    ASSERT_NE(preview_camera, editor_camera);
    ASSERT_NE(preview_camera, nullptr);
    // Held still, and filling its camera's view: the camera looks at it along -z from where the
    // sphere around it (a unit box without meshes) takes up most of the camera's height.
    EXPECT_FALSE(preview->is_active());
    const glm::vec3 eye = preview_camera->m_owner->get_world_position();
    EXPECT_EQ(preview_camera->m_owner->get_world_rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(eye.x, 0.0f);
    EXPECT_FLOAT_EQ(eye.y, 0.0f);
    // A unit box has a bounding sphere of radius sqrt(3)/2, about 0.866. The preview is at z = -4,
    // so the camera is eye.z + 4 away and sees the sphere under a half angle of asin(radius /
    // distance). With the eye at z = 0 that would be asin(0.2165), about 12.5 degrees.
    const float half_angle = std::asin(std::sqrt(3.0f) * 0.5f / (eye.z + 4.0f));
    // m_fov is the full angle in degrees; it is halved and turned into radians to compare with
    // half_angle.
    const float half_fov = preview_camera->m_fov * 0.5f * 3.14159265f / 180.0f;
    EXPECT_LT(half_angle, half_fov);
    // The two bounds together mean that the sphere fits into the view and yet takes more than
    // three quarters of the half angle, so a camera placed too far back fails as well.
    EXPECT_GT(half_angle, half_fov * 0.75f);

    // A point of the list below its entries. The click ends the preview, and the step after it
    // frees the preview and its camera, which the object count at the end relies on.
    click(ImVec2(60.0f, 1200.0f), draw);
    step_frame(*m_scene);
    EXPECT_EQ(editor().m_archetype_preview, nullptr);
    EXPECT_EQ(m_scene->m_object_manager->m_camera_editor, editor_camera);
    EXPECT_EQ(named("crate"), 0u);
    EXPECT_EQ(m_scene->m_object_manager->objects().size(), 1u); // the editor camera's object alone
}

// The preview and its camera are shown in the scene but belong to no level: a level saved while a
// preview is open, under a new name or its own, holds the level's own objects and names the level's
// own editor camera.
TEST_F(EditorFrameTest, ALevelSavedWhileAnArchetypeIsPreviewedHoldsOnlyTheLevelsOwnObjects)
{
    Archetype* crate = make_crate();
    ASSERT_NE(crate, nullptr);
    std::filesystem::create_directories(m_root / "levels");
    ObjectManager& manager = *m_scene->m_object_manager;
    Object* camera_object = manager.create_object();
    camera_object->m_name = "camera editor";
    manager.m_camera_editor = camera_object->add_component<Camera>();
    manager.create_object()->m_name = "cube";
    // Written before the preview opens, so that saving it again further down shows whether an
    // existing level picks up the preview's objects.
    ResourceHandler<Level> own = create_level(*m_resources, "own.level", *m_scene);
    ASSERT_TRUE(own);

    const auto draw = [] { show_archetypes_window(); };
    frame(draw);
    const std::string entry = "   crate##" + std::to_string(reinterpret_cast<std::uintptr_t>(crate));
    press(ImHashStr(entry.c_str(), 0, window_named("##hierarchy_objects")->ID), draw);
    Object* preview = editor().m_archetype_preview;
    ASSERT_NE(preview, nullptr);
    // Makes sure the preview's camera has replaced the level's own at the time of saving; without
    // that the test would prove nothing about which camera is written.
    ASSERT_NE(manager.m_camera_editor->m_owner, camera_object);

    ReportCapture reports;
    ASSERT_TRUE(create_level(*m_resources, "copy.level", *m_scene)); // "Save Current Level As"
    ASSERT_TRUE(save_level(*own, *m_scene));                         // "Save Current level"
    // Saving must not close the preview or switch the camera back as a side effect: the user goes
    // on seeing both.
    EXPECT_EQ(editor().m_archetype_preview, preview);
    EXPECT_NE(manager.m_camera_editor->m_owner, camera_object);

    for (const char* name : {"copy.level", "own.level"})
    {
        SCOPED_TRACE(name);
        // A second manager over the same folder reads the levels from their files, so the check is
        // on what was written and not on what m_resources still holds in memory.
        ResourceManager from_disk(m_root.string());
        from_disk.scan_resources();
        set_current_resource_manager(&from_disk);
        ResourceHandler<Level> level = from_disk.get<Level>(name);
        ASSERT_TRUE(level && level->is_loaded());
        ScenePtr read = make_scene();
        ASSERT_TRUE(load_level_into(from_disk, *level, *read));
        std::vector<std::string> names;
        for (const auto& [id, object] : read->m_object_manager->objects())
            names.push_back(object->m_name);
        // The objects come in the order of their ids, so the names are sorted to make the
        // comparison independent of it.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"camera editor", "cube"}));
        const Camera* camera = read->m_object_manager->m_camera_editor;
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->m_owner->m_name, "camera editor");
        // The scene is freed while the manager it was loaded with is still current and alive. The
        // fixture's manager is then made current again before from_disk is destroyed at the end of
        // the pass.
        read.reset();
        set_current_resource_manager(m_resources.get());
    }
    // The capture began before the two saves, so this covers saving and loading alike.
    EXPECT_EQ(reports.count(), 0u);
}

TEST_F(EditorFrameTest, ADraggedArchetypeIsInstantiatedOnlyWhenReleasedOutsideEveryWindow)
{
    Archetype* crate = make_crate();
    ASSERT_NE(crate, nullptr);
    const auto draw = [] { show_archetypes_window(); };
    struct Case
    {
        ImVec2 release_at;
        std::size_t crates;
    };
    // The first point lies over the list's window, where a release makes nothing; the second lies
    // outside every window and makes one crate. The counts are totals for the scene, which starts
    // without a crate because make_crate removed its model.
    const std::vector<Case> cases{{ImVec2(60.0f, 1200.0f), 0u}, {ImVec2(1200.0f, 1700.0f), 1u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.release_at.x);
        // The mouse is moved and a frame drawn before the button goes down, so that ImGui already
        // knows what is under it when the press arrives.
        move_mouse(c.release_at);
        frame(draw);
        // Set by hand in place of starting the drag on the entry; what is tested is the release.
        editor().m_dragged_archetype = crate;
        mouse_down(true);
        frame(draw);
        mouse_down(false);
        frame(draw);
        EXPECT_EQ(named("crate"), c.crates);
        EXPECT_EQ(editor().m_dragged_archetype, nullptr);
    }
}
