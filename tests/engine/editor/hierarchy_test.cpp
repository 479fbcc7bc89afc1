/*
 * Tests the hierarchy window with simulated mouse and button input, then looks at the scene's
 * object tree, the editor's selection and the undo list. Rows have no fixed place, so a test first
 * finds the point of a row by sweeping the mouse down the list, and then clicks or drags from
 * there. A row's children can be reached that way only if the row was opened beforehand. The
 * editor record, the filter and the current scene are shared state, which the fixture sets before
 * each test.
 */
#include "editor_probe.h"
#include "engine/application/startup.h"
#include "engine/components/icon_hierarchy.h"
#include "engine/core/core_fixtures.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_actions.h"
#include "engine/editor/hierarchy.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/texture.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A scene made current for the hierarchy, and a clean editor record.
class HierarchyTest : public EditorProbe
{
protected:
    void SetUp() override
    {
        EditorProbe::SetUp();
        m_scene = make_scene();
        engine_state().m_current_scene = m_scene.get();
        reset_editor();
        // The filter is shared as well and keeps its text from test to test, so each one starts
        // with it empty.
        set_filter("");
    }

    void TearDown() override
    {
        // The record lets go of its objects before the scene frees them, and the scene stops being
        // current before it is destroyed.
        reset_editor();
        engine_state().m_current_scene = nullptr;
        m_scene.reset();
        EditorProbe::TearDown();
    }

    static void reset_editor()
    {
        Editor& record = editor();
        record.m_selected = record.m_dragged = record.m_archetype_preview = nullptr;
        record.m_selected_archetype = record.m_dragged_archetype = nullptr;
        clear_actions(record.m_history.m_undo);
        clear_actions(record.m_history.m_redo);
    }

    static void set_filter(const char* text)
    {
        ImGuiTextFilter& filter = hierarchy_filter();
        // strncpy fills the rest of the range with zeros, so a short text fully replaces a longer
        // one from the case before. The last byte of the buffer is never written and stays the
        // terminator. Build() is needed because the filter works on the terms parsed from the
        // buffer, not on the buffer itself.
        std::strncpy(filter.InputBuf, text, sizeof(filter.InputBuf) - 1);
        filter.Build();
    }

    // Builds the tree directly on the scene, past the editor, so nothing is added to the undo list
    // and the tests can expect exact counts there.
    Object* add(const char* name, Object* parent = nullptr)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_name = name;
        if (parent != nullptr)
            parent->attach_child(object);
        return object;
    }

    static void open(Object* object)
    {
        HierarchyRowState& state = hierarchy_row_state(object);
        state.m_open = true;
        // -90 is the arrow's resting angle for an open row. With another angle the arrow would
        // still be turning, and a turning row does not take clicks.
        state.m_arrow_angle = -90.0f;
    }

    void draw() { show_hierarchy_window(); }

    // The point of the row of object, found as a user would: with the right button held, the
    // row under the mouse becomes the selection. The selection is cleared afterwards.
    ImVec2 row_point(Object* object)
    {
        move_mouse(ImVec2(60.0f, 30.0f));
        frame([&] { draw(); }); // the press below starts over a window, so ImGui owns it
        ImGui::GetIO().MouseDown[1] = true;
        float first = -1.0f;
        float last = -1.0f;
        // Goes down the list in steps of 3 pixels, one frame for each. The selection is cleared
        // before every frame, so finding the object there means that this very y lies on its row.
        // Hits from y = 51 to y = 66, for example, would give the middle, 58.5.
        for (float y = 0.0f; y < 400.0f; y += 3.0f)
        {
            move_mouse(ImVec2(60.0f, y));
            editor().m_selected = nullptr;
            frame([&] { draw(); });
            if (editor().m_selected == object)
            {
                if (first < 0.0f)
                    first = y;
                last = y;
            }
        }
        ImGui::GetIO().MouseDown[1] = false;
        frame([&] { draw(); });
        editor().m_selected = nullptr;
        // A row that is not found, because its parent is closed or the filter hides it, fails here
        // without stopping the test; the point returned is then of no use.
        EXPECT_GE(first, 0.0f) << "no row of " << object->m_name;
        return ImVec2(60.0f, (first + last) * 0.5f);
    }

    // A point of the list below every row.
    static ImVec2 empty_list_point() { return ImVec2(60.0f, 1200.0f); }

    // Presses the left button at from, moves to to while holding it, releases there.
    void drag(ImVec2 from, ImVec2 to)
    {
        // Every change of the mouse gets a frame of its own, since ImGui works out hovering,
        // pressing and releasing from the state it sees once per frame.
        move_mouse(from);
        frame([&] { draw(); });
        mouse_down(true);
        frame([&] { draw(); });
        move_mouse(to);
        frame([&] { draw(); });
        mouse_down(false);
        frame([&] { draw(); });
    }

    std::vector<std::string> rows()
    {
        return logged_rows([&] { draw(); }, false);
    }

    ScenePtr m_scene;
};

// A copy that can be indexed, oldest action first. The actions still belong to the history, so the
// pointers are good until it is changed or cleared.
std::vector<Action*> undo_list()
{
    const auto& undo = editor().m_history.m_undo;
    return std::vector<Action*>(undo.begin(), undo.end());
}
} // namespace

TEST_F(HierarchyTest, RowsFollowIdOrderOpenRowsAndTheFilter)
{
    Object* cameras = add("cameras");
    add("camera play", cameras);
    add("cube", cameras);
    Object* level = add("level");
    Object* props = add("props", level);
    add("camera rig", props);
    add("floor", level);
    add("light");

    struct Case
    {
        const char* filter;
        bool open_cameras;
        std::vector<std::string> listed;
        std::vector<std::string> hidden;
    };
    // Rows are listed in the order in which the objects were created. In the first case the closed
    // "cameras" hides its children; in the second it is open, while "level" stays closed and keeps
    // "props" hidden.
    const std::vector<Case> cases{
        {"", false, {"cameras", "level", "light"}, {"camera play", "cube", "props"}},
        {"", true, {"cameras", "camera play", "cube", "level", "light"}, {"props"}},
        // A term lists the children of closed rows; a match deep down keeps its path.
        {"cam",
         false,
         {"cameras", "camera play", "level", "props", "camera rig"},
         {"cube", "floor", "light"}},
        // "cameras" does not pass, but its child "cube" does.
        {"-cam",
         false,
         {"cameras", "cube", "level", "props", "floor", "light"},
         {"camera play", "camera rig"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        set_filter(c.filter);
        // Sets the row's state and the matching angle at rest together, so that no case starts
        // with an arrow left half turned by another.
        hierarchy_row_state(cameras) = HierarchyRowState{c.open_cameras, c.open_cameras ? -90.0f : 0.0f};
        const std::vector<std::string> shown = rows();
        EXPECT_TRUE(rows_in_order(shown, c.listed));
        for (const std::string& name : c.hidden)
            EXPECT_FALSE(has_row(shown, name)) << name;
    }
}

TEST_F(HierarchyTest, AClickSelectsUnlessTheRowsArrowIsTurningAndEmptySpaceDeselects)
{
    Object* cameras = add("cameras");
    add("camera play", cameras);
    Object* cube = add("cube");
    // Both points are found before anything is clicked, because row_point clears the selection
    // when it is done.
    const ImVec2 cube_point = row_point(cube);
    const ImVec2 cameras_point = row_point(cameras);

    click(cube_point, [&] { draw(); });
    EXPECT_EQ(editor().m_selected, cube);

    // Open is already set but the arrow stands at -40, between 0 and -90, so the row counts as
    // turning when the click lands.
    hierarchy_row_state(cameras) = HierarchyRowState{true, -40.0f}; // opening: still turning
    click(cameras_point, [&] { draw(); });
    EXPECT_NE(editor().m_selected, cameras);

    // Something has to be selected, or the null expected after the click would show nothing.
    editor().m_selected = cube;
    click(empty_list_point(), [&] { draw(); });
    EXPECT_EQ(editor().m_selected, nullptr);
}

TEST_F(HierarchyTest, DroppingOnTheOwnParentRecordsTheMoveAndPutsTheChildLast)
{
    Object* cameras = add("cameras");
    Object* play = add("camera play", cameras);
    Object* editor_camera = add("camera editor", cameras);
    open(cameras);

    // The drop target is the parent the child already has. The children go from play, editor to
    // editor, play, and the action names the same parent as the old and the new one.
    drag(row_point(play), row_point(cameras));

    ASSERT_EQ(undo_list().size(), 1u);
    const auto* move = dynamic_cast<const ActionAddChild*>(undo_list()[0]);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_child_id, play->m_id);
    EXPECT_EQ(move->m_previous_parent_id, cameras->m_id);
    EXPECT_EQ(move->m_new_parent_id, cameras->m_id);
    EXPECT_EQ(cameras->m_children, (std::vector<Object*>{editor_camera, play}));
    EXPECT_EQ(editor().m_dragged, nullptr);
}

TEST_F(HierarchyTest, ADropThatWouldMakeACycleIsRefusedAndEndsTheDrag)
{
    Object* top = add("top");
    Object* middle = add("middle", top);
    Object* bottom = add("bottom", middle);
    open(top);
    open(middle);

    // "bottom" lies below "top" by way of "middle", so attaching "top" to it would close a loop.
    // The tree and the undo list must stay as they were, yet the drag is over.
    drag(row_point(top), row_point(bottom));

    EXPECT_EQ(top->m_parent, nullptr);
    EXPECT_EQ(bottom->m_parent, middle);
    EXPECT_TRUE(undo_list().empty());
    EXPECT_EQ(editor().m_dragged, nullptr);
}

TEST_F(HierarchyTest, ANestedDropMovesTheObjectOnceAndKeepsListingSafely)
{
    // "a2" is dropped on "b" while the rows of a's children, "a2" among them, are being walked.
    Object* a = add("a");
    Object* a1 = add("a1", a);
    Object* a2 = add("a2", a);
    Object* b = add("b", a1);
    open(a);
    open(a1);

    drag(row_point(a2), row_point(b));

    EXPECT_EQ(a2->m_parent, b);
    EXPECT_EQ(a->m_children, std::vector<Object*>{a1});
    EXPECT_EQ(undo_list().size(), 1u);
    // The new parent has to be open for the moved row to be listed at all.
    open(b);
    const std::vector<std::string> shown = rows();
    EXPECT_TRUE(rows_in_order(shown, {"a", "a1", "b", "a2"}));
    // Compares whole rows and not prefixes, so a second listing of "a2" from its former parent
    // would be caught.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "a2"), 1);
}

TEST_F(HierarchyTest, ReleasingOverTheEmptyListTakesTheDraggedChildOutOfItsParent)
{
    Object* cameras = add("cameras");
    Object* play = add("camera play", cameras);
    play->m_position = glm::vec3(1.0f, 2.0f, 3.0f);
    cameras->m_position = glm::vec3(10.0f, 0.0f, 0.0f);
    // The positions were written straight into the fields, so the transforms computed from them
    // have to be marked out of date before a world position is read.
    cameras->invalidate_transform();
    play->invalidate_transform();
    open(cameras);

    drag(row_point(play), empty_list_point());

    EXPECT_EQ(play->m_parent, nullptr);
    EXPECT_TRUE(cameras->m_children.empty());
    // Leaving the parent keeps the object where it is in the world: 10 from the parent plus its
    // own 1 gives 11.
    EXPECT_NEAR(play->get_world_position().x, 11.0f, 1e-4f);
    ASSERT_EQ(undo_list().size(), 1u);
    const auto* removal = dynamic_cast<const ActionRemoveParent*>(undo_list()[0]);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->m_parent_id, cameras->m_id);
    EXPECT_EQ(editor().m_dragged, play); // the drag source stays until a later drop
}

TEST_F(HierarchyTest, TheCreationButtonsMakeAnObjectOrAFolderAndRecordIt)
{
    // Creates the test window, whose ID the lookup of the two buttons starts from.
    frame([&] { draw(); });
    press(id_of({"add_hierarchy"}, false), [&] { draw(); });
    press(id_of({"add_folder_hierarchy"}, false), [&] { draw(); });

    const auto& objects = m_scene->m_object_manager->objects();
    ASSERT_EQ(objects.size(), 2u);
    // The objects are ordered by id, so the first is the one made by the first button.
    Object* plain = objects.begin()->second.get();
    Object* folder = std::next(objects.begin())->second.get();
    EXPECT_EQ(plain->m_name, "object");
    EXPECT_TRUE(plain->m_components.empty());
    EXPECT_EQ(folder->m_name, "folder");
    ASSERT_EQ(folder->m_components.size(), 1u);
    ASSERT_NE(folder->get_component<IconHierarchy>(), nullptr);
    // A new folder row has the folder colour, not white.
    EXPECT_EQ(folder->get_component<IconHierarchy>()->m_color,
              glm::vec4(115.0f, 113.0f, 95.0f, 255.0f) / 255.0f);

    ASSERT_EQ(undo_list().size(), 2u);
    const auto* creation = dynamic_cast<const ActionObjectCreation*>(undo_list()[0]);
    // The cast succeeds only if the action was recorded together with its icon component; a plain
    // object creation gives null here.
    const auto* folder_creation =
        dynamic_cast<const ActionObjectCreationWithComponents<IconHierarchy>*>(undo_list()[1]);
    ASSERT_NE(creation, nullptr);
    ASSERT_NE(folder_creation, nullptr);
    EXPECT_EQ(creation->m_id, plain->m_id);
    EXPECT_EQ(folder_creation->m_id, folder->m_id);
    EXPECT_EQ(folder_creation->m_name, "folder");
    EXPECT_TRUE(editor().m_history.m_redo.empty());
}

TEST_F(HierarchyTest, AFolderWithoutAnIconGetsTheFolderTextureWhenFirstDrawn)
{
    // The folder does not exist. The texture's entry is put into the table by hand, so the lookup
    // by name has something to find without any file.
    ResourceManager resources("no_such_folder");
    resources.table<Texture>().insert("folder.png", "textures/", FileType::png, true);
    ResourceManager* previous = set_current_resource_manager(&resources);
    Object* folder = add("folder");
    IconHierarchy* icon = folder->add_component<IconHierarchy>();
    ASSERT_FALSE(icon->m_icon);

    frame([&] { draw(); });

    ASSERT_TRUE(icon->m_icon);
    EXPECT_EQ(icon->m_icon->m_name, "folder.png");
    // The icon is the sole holder, so assigning the texture leaves no extra reference behind.
    EXPECT_EQ(icon->m_icon->references(), 1);
    // The scene lives until TearDown, but this manager ends with the test. The handle is emptied
    // first, so that the icon does not later release a texture that is gone.
    icon->m_icon.clear();
    set_current_resource_manager(previous);
}

TEST_F(HierarchyTest, PointersToObjectsFreedOrOfAnotherSceneAreDropped)
{
    Object* parent = add("parent");
    Object* child = add("child", parent);
    Object* kept = add("kept");
    // The first call makes this scene the known one. Without it, the next call would see a change
    // of scene and could drop the pointers for that reason, not because the child was freed.
    drop_stale_editor_pointers(m_scene.get()); // the scene the editor works in from now on
    editor().m_selected = child;
    editor().m_dragged = child;
    child->destroy();
    step_frame(*m_scene); // the child is freed

    drop_stale_editor_pointers(m_scene.get());
    EXPECT_EQ(editor().m_selected, nullptr);
    EXPECT_EQ(editor().m_dragged, nullptr);
    // A release over the empty list has nothing left to take out of its parent.
    click(empty_list_point(), [&] { draw(); });
    EXPECT_TRUE(undo_list().empty());

    editor().m_selected = kept;
    // The scene is the same and the object still lives, so the selection has to survive the call.
    drop_stale_editor_pointers(m_scene.get());
    EXPECT_EQ(editor().m_selected, kept);
    editor().m_archetype_preview = kept;
    ScenePtr other = make_scene();
    // "kept" is still alive in its own scene, so it is the change of scene alone that clears the
    // pointers here.
    drop_stale_editor_pointers(other.get());
    EXPECT_EQ(editor().m_selected, nullptr);
    EXPECT_EQ(editor().m_archetype_preview, nullptr);
}
