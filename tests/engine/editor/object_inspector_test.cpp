/*
 * Runs the object inspector on a real scene with one selected object and checks three results of
 * each edit: the object, the undo history and the selection. Widgets are reached by id, so a frame
 * has to be drawn first, and the transform section must be opened before its fields exist. The
 * editor record, the engine state and the current resource manager are shared by the whole
 * process, so the fixtures set them up and put them back. Further tests cover archetype links,
 * uniform scaling, icon drawing and the return from play mode to editing.
 */
#include "editor_fixtures.h"
#include "editor_probe.h"
#include "engine/application/startup.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/core_fixtures.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_actions.h"
#include "engine/editor/editor_commands.h"
#include "engine/editor/icons.h"
#include "engine/editor/object_inspector.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"
#include "engine/resources/texture.h"
#include "support/report_capture.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// Gives each test a fresh current scene with one named object, already selected, and an empty
// history. The editor outlives the test, so whatever points into the scene has to be reset at the
// end.
class ObjectInspectorTest : public EditorProbe
{
protected:
    void SetUp() override
    {
        EditorProbe::SetUp();
        m_scene = make_scene();
        engine_state().m_current_scene = m_scene.get();
        m_object = m_scene->m_object_manager->create_object();
        m_object->m_name = "Player_Spawn";
        editor().m_selected = m_object;
        clear_history();
    }
    void TearDown() override
    {
        // The selection and the inspected object are plain pointers into the scene, so they are
        // dropped before the scene is destroyed.
        editor().m_selected = nullptr;
        inspected_object() = nullptr;
        clear_history();
        engine_state().m_current_scene = nullptr;
        m_scene.reset();
        EditorProbe::TearDown();
    }
    static void clear_history()
    {
        // Undo and redo are separate stacks; a record left in either would reach the next test,
        // and several tests count the undo records exactly.
        clear_actions(editor().m_history.m_undo);
        clear_actions(editor().m_history.m_redo);
    }

    void draw() { show_inspector_window(); }

    // ImGui builds a child window's full name from its parent's name and its own label, hence the
    // search for a part of the name. The result is null until the inspector has been drawn once.
    static ImGuiWindow* components_window()
    {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(window->Name, "##components") != nullptr)
                return window;
        return nullptr;
    }
    // Seeding the hash with the window's id gives the id that a widget at the top level of that
    // window gets. The window must exist already.
    static ImGuiID in_components(const char* label) { return ImHashStr(label, 0, components_window()->ID); }

    // The first frame creates the components window, in whose storage the open flag of the tree
    // node is then set. The second frame draws the section open, which gives its fields their ids.
    void open_transform()
    {
        frame([&] { draw(); });
        components_window()->StateStorage.SetInt(in_components("Transform"), 1);
        frame([&] { draw(); });
    }

    ScenePtr m_scene;
    // Owned by the scene's object manager.
    Object* m_object = nullptr;
};
} // namespace

TEST_F(ObjectInspectorTest, ShowingAnObjectLeavesItsNameAsItIs)
{
    // The name has capitals and an underscore, which typing into the field would turn into small
    // letters and a blank. Mere drawing must not send the name through that conversion.
    frames(3, [&] { draw(); });
    EXPECT_EQ(m_object->m_name, "Player_Spawn");
    EXPECT_TRUE(editor().m_history.m_undo.empty());
}

TEST_F(ObjectInspectorTest, ATypedNameShowsUnderscoresWhileEditedIsStoredWithBlanksAndRecordedOnce)
{
    m_object->m_name = "object";
    frame([&] { draw(); });
    const ImGuiID field = id_of({"name_inspector"});
    focus_field(field, [&] { draw(); });
    type("My Tank!");
    frame([&] { draw(); });
    ASSERT_EQ(ImGui::GetActiveID(), field);
    // From "My Tank!" the field makes small letters, turns the blank into an underscore and drops
    // the exclamation mark. The object gets the same text with the blank restored, while the field
    // is still active.
    EXPECT_STREQ(ImGui::GetCurrentContext()->InputTextState.TextA.Data, "my_tank");
    EXPECT_EQ(m_object->m_name, "my tank");
    EXPECT_TRUE(editor().m_history.m_undo.empty()); // recorded when the field is left

    // Taking the keyboard away counts as leaving the field; the frames after it let the inspector
    // notice and record the edit.
    ImGui::ClearActiveID();
    frames(2, [&] { draw(); });
    ASSERT_EQ(editor().m_history.m_undo.size(), 1u);
    auto* rename = dynamic_cast<TextUndoRedo*>(editor().m_history.m_undo.back());
    ASSERT_NE(rename, nullptr);
    // The record names its object by id and not by pointer, and undo looks for it in the scene it
    // is given. One record spans the whole edit, from "object" to "my tank".
    EXPECT_EQ(rename->m_id, m_object->m_id);
    EXPECT_EQ(rename->m_old_text, "object");
    EXPECT_EQ(rename->m_new_text, "my tank");
    rename->undo(m_scene.get());
    EXPECT_EQ(m_object->m_name, "object");
}

TEST_F(ObjectInspectorTest, AFieldBeingEditedWhenTheSelectionChangesEndsWithoutTouchingTheNewObject)
{
    // A right-click on another hierarchy row selects it while a field keeps the keyboard.
    struct Case
    {
        bool name_field; // else the first translation component
        const char* typed;
    };
    for (const Case c : {Case{true, "abc"}, Case{false, "7"}})
    {
        SCOPED_TRACE(c.typed);
        // Both cases use the same object and history, so the traces of the first are wiped before
        // the second counts its records.
        clear_history();
        m_object->m_name = "object";
        m_object->m_position = glm::vec3(0.0f);
        Object* other = m_scene->m_object_manager->create_object();
        other->m_name = "other";
        editor().m_selected = m_object;
        open_transform();
        const int axis = 0;
        // A component of a multi-field widget gets its id from its index, hashed under the id of
        // the widget's label. Index 0 is x.
        const ImGuiID field =
            c.name_field ? id_of({"name_inspector"}) : ImHashData(&axis, sizeof(axis), in_components("##Tr"));
        focus_field(field, [&] { draw(); });
        type(c.typed);
        frame([&] { draw(); });

        // The selection changes from outside, without a click that would first end the edit.
        editor().m_selected = other;
        frames(2, [&] { draw(); });
        // A key typed after the switch shows whether the field's old edit still has the keyboard
        // and writes into the newly selected object.
        type("x");
        frames(2, [&] { draw(); });
        EXPECT_EQ(other->m_name, "other");
        EXPECT_EQ(other->m_position, glm::vec3(0.0f));
        if (c.name_field)
        {
            // The edit ends on the object it began on: that one keeps the typed text, and the
            // record carries its id, although another object is selected by then.
            EXPECT_EQ(m_object->m_name, "abc");
            ASSERT_EQ(editor().m_history.m_undo.size(), 1u);
            auto* rename = dynamic_cast<TextUndoRedo*>(editor().m_history.m_undo.back());
            ASSERT_NE(rename, nullptr);
            EXPECT_EQ(rename->m_id, m_object->m_id);
            EXPECT_EQ(rename->m_old_text, "object");
            EXPECT_EQ(rename->m_new_text, "abc");
        }
        else
        {
            EXPECT_EQ(m_object->m_position.x, 7.0f);
            EXPECT_EQ(editor().m_history.m_undo.size(), 1u);
        }
        // Removes this case's second object before the loop creates the next.
        other->destroy();
        step_frame(*m_scene);
    }
}

TEST_F(ObjectInspectorTest, TheActiveBoxDeactivatesAndReactivatesTheObjectAndItsComponents)
{
    FxPlain* component = m_object->add_component<FxPlain>();
    frame([&] { draw(); });
    const ImGuiID box = id_of({"Active"});
    press(box, [&] { draw(); });
    EXPECT_FALSE(m_object->is_active());
    // The box acts on the object, and the component's flag has to follow in both directions.
    // Neither press leaves an undo record.
    EXPECT_TRUE(component->has_flags(state_inactive));
    press(box, [&] { draw(); });
    EXPECT_TRUE(m_object->is_active());
    EXPECT_FALSE(component->has_flags(state_inactive));
    EXPECT_TRUE(editor().m_history.m_undo.empty());
}

TEST(ObjectInspector, UniformScaleKeepsTheProportionAndIgnoresValuesNotAboveZero)
{
    struct Case
    {
        glm::vec3 scale;
        float typed;
        bool changed;
        glm::vec3 expected;
    };
    // The typed value is the new x, and the other axes are scaled by the same factor: from x = 2,
    // typing 1 gives 1 / 2 = 0.5, so (2, 4, 8) becomes (1, 2, 4). Zero and negative values leave
    // the scale alone and report no change.
    const std::vector<Case> cases{
        {{2.0f, 4.0f, 8.0f}, 1.0f, true, {1.0f, 2.0f, 4.0f}},
        {{2.0f, 4.0f, 8.0f}, 0.0f, false, {2.0f, 4.0f, 8.0f}},
        {{2.0f, 4.0f, 8.0f}, -3.0f, false, {2.0f, 4.0f, 8.0f}},
        // From an x of 0 there is no proportion: no inf or NaN, all three axes take the value.
        {{0.0f, 4.0f, 8.0f}, 2.0f, true, {2.0f, 2.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        // The function changes the three floats in place, so each case works on its own copy.
        float scale[3] = {c.scale.x, c.scale.y, c.scale.z};
        EXPECT_EQ(uniform_rescale(scale, c.typed), c.changed);
        EXPECT_EQ(glm::vec3(scale[0], scale[1], scale[2]), c.expected) << c.typed;
    }
}

TEST_F(ObjectInspectorTest, ResetOfAChildRecordsItsLocalValuesSoThatUndoPutsItBack)
{
    Object* parent = m_scene->m_object_manager->create_object();
    // The offset parent makes local and world positions differ. An undo record filled with world
    // values would put the child back in the wrong place.
    parent->m_position = glm::vec3(5.0f, 0.0f, 0.0f);
    parent->invalidate_transform();
    parent->attach_child(m_object);
    // Set after attaching, so these are the child's local values whatever attaching does to its
    // transform.
    m_object->m_position = glm::vec3(1.0f, 2.0f, 3.0f);
    m_object->m_scale = glm::vec3(2.0f);
    m_object->invalidate_transform();
    open_transform();

    press(in_components("reset transform"), [&] { draw(); });
    EXPECT_EQ(m_object->m_position, glm::vec3(0.0f));
    EXPECT_EQ(m_object->m_scale, glm::vec3(1.0f));
    ASSERT_EQ(editor().m_history.m_undo.size(), 1u);
    // Undo must restore position and scale together, and neither reset nor undo may detach the
    // child.
    editor().m_history.m_undo.back()->undo(m_scene.get());
    EXPECT_EQ(m_object->m_position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m_object->m_scale, glm::vec3(2.0f));
    EXPECT_EQ(m_object->m_parent, parent);
}

TEST_F(ObjectInspectorTest, TypedEulerAnglesStayAsTypedAndTheToolButtonsChooseTheMode)
{
    const auto angle_field = [&](int axis) { return ImHashData(&axis, sizeof(axis), in_components("##Rt")); };
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    const auto near = [](const glm::quat& a, const glm::quat& b)
    { return std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) < 1e-5f; };
    constexpr float radians = 0.017453292f;
    open_transform();

    enter(angle_field(1), "180", [&] { draw(); });
    // A half turn about y can also be written as half turns about x and z. Angles read back from
    // the quaternion could therefore differ from those typed.
    EXPECT_TRUE(near(m_object->m_rotation, glm::quat(glm::vec3(0.0f, 180.0f * radians, 0.0f))));
    // The next edit starts from the angles as typed, not from another triple for the same turn.
    enter(angle_field(0), "10", [&] { draw(); });
    EXPECT_TRUE(near(m_object->m_rotation, glm::quat(glm::vec3(10.0f * radians, 180.0f * radians, 0.0f))));
    // Each finished entry makes one record of its own.
    EXPECT_EQ(editor().m_history.m_undo.size(), 2u);

    struct Case
    {
        const char* button;
        int mode;
    };
    // The modes are pressed one after another, so each check also shows that the button replaced
    // the mode set before it.
    for (const Case c :
         {Case{"resize", gizmo_resize}, Case{"rotate", gizmo_rotate}, Case{"translate", gizmo_translate}})
    {
        press(in_components(c.button), [&] { draw(); });
        EXPECT_EQ(editor().m_gizmo_mode, c.mode) << c.button;
    }
}

TEST(EditorIcons, AnInactiveIconLosesEightyOfAlphaWithoutWrappingAndTurnsCounterClockwise)
{
    const glm::vec4 faint(1.0f, 1.0f, 1.0f, 30.0f / 255.0f);
    // The alpha sits in the top byte of the packed colour. An inactive icon loses 80 of it: 30
    // stops at 0 instead of wrapping round, and 255 becomes 175.
    EXPECT_EQ(icon_color(faint, true) >> 24, 30u);
    EXPECT_EQ(icon_color(faint, false) >> 24, 0u);
    EXPECT_EQ(icon_color(glm::vec4(1.0f), false), IM_COL32(255, 255, 255, 175));

    // A quarter turn of the square (0, 0)..(2, 2): the top-left corner goes to the bottom left.
    const std::array<glm::vec2, 4> corners = rotated_icon_corners(glm::vec2(0.0f), glm::vec2(2.0f), 90.0f);
    // The corners run top left, bottom left, bottom right, top right. With y growing downwards, a
    // quarter turn counter-clockwise moves each one to the place of the next, and the last to the
    // first.
    const std::array<glm::vec2, 4> expected{glm::vec2(0.0f, 2.0f), glm::vec2(2.0f, 2.0f),
                                            glm::vec2(2.0f, 0.0f), glm::vec2(0.0f, 0.0f)};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(glm::all(glm::epsilonEqual(corners[i], expected[i], 1e-5f))) << i;
}

namespace
{
// The inspector over a scene whose resources live in a folder of their own.
class ArchetypeLinkTest : public ObjectInspectorTest
{
protected:
    void SetUp() override
    {
        // The scene and the selection come from the base fixture; the manager made here then
        // becomes the current one for the test's own frames.
        ObjectInspectorTest::SetUp();
        // A folder of its own: tests of this fixture run side by side in separate processes.
        m_root = m_folder.path();
        // Made in advance, because the archetype files are expected in this folder and one test
        // checks that it stays empty.
        std::filesystem::create_directories(m_root / "archetypes");
        m_resources = std::make_unique<ResourceManager>(m_root.string());
        m_previous = set_current_resource_manager(m_resources.get());
    }
    void TearDown() override
    {
        // The scene goes first, while the test's manager is still current and alive. The previous
        // manager is then put back before this one is freed, so the current pointer never refers
        // to a destroyed manager.
        ObjectInspectorTest::TearDown();
        set_current_resource_manager(m_previous);
        m_resources.reset();
        std::filesystem::remove_all(m_root);
    }

    // Adds an object to the scene that is linked to the named archetype, which need not exist. The
    // name is given without the ".arch" ending.
    Object* linked(const char* name, const char* archetype, glm::vec3 position)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_name = name;
        object->m_archetype_name = archetype;
        object->m_archetype_linked = true;
        object->m_position = position;
        // The position was written straight into the field, so the transform has to be marked as
        // out of date.
        object->invalidate_transform();
        return object;
    }

    TempTree m_folder;
    std::filesystem::path m_root;
    std::unique_ptr<ResourceManager> m_resources;
    ResourceManager* m_previous = nullptr;
};
} // namespace

TEST_F(ArchetypeLinkTest, SendingWritesTheArchetypeAndReplacesEveryObjectLinkedToIt)
{
    // Two objects are linked to "crate" and one to "barrel", so that replacing too few and
    // replacing too many both show.
    m_object->m_name = "box";
    m_object->m_archetype_name = "crate";
    m_object->m_archetype_linked = true;
    Object* other = linked("other", "crate", glm::vec3(5.0f, 0.0f, 0.0f));
    Object* barrel = linked("barrel", "barrel", glm::vec3(0.0f));
    frame([&] { draw(); });

    press(id_of({"send_archetype_inspector"}, false), [&] { draw(); });
    // The checks look at the scene after a step, once the replacements have settled in it.
    step_frame(*m_scene);

    ASSERT_NE(m_resources->table<Archetype>().find("crate.arch"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_root / "archetypes" / "crate.arch"));
    Object* selected = editor().m_selected;
    ASSERT_NE(selected, nullptr);
    // The inspector must point at the same live object as the selection, even if sending replaced
    // the selected one too.
    EXPECT_EQ(inspected_object(), selected);
    std::vector<Object*> boxes;
    for (const auto& [id, object] : m_scene->m_object_manager->objects())
    {
        // Compares addresses only; the old object is not read.
        EXPECT_NE(object.get(), other) << "the other linked object was replaced";
        if (object->m_name == "box")
            boxes.push_back(object.get());
    }
    // The replacement takes its name from the archetype, so "other" is now a second "box". Which
    // of the two is selected decides which one is checked for the old position.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), selected), boxes.end());
    const Object* moved = boxes[0] == selected ? boxes[1] : boxes[0];
    EXPECT_EQ(moved->m_position, glm::vec3(5.0f, 0.0f, 0.0f)); // the replaced object's place
    EXPECT_EQ(barrel->m_name, "barrel");                       // linked to another archetype
}

// In a narrow inspector the archetype name field gives way, so that the link, send and update
// icons of the header are drawn inside the window's content.
TEST_F(ArchetypeLinkTest, TheHeadersIconsStayInsideANarrowWindow)
{
    // Every icon falls back to "node.png", here a texture of a name of its own that nothing loads.
    const ImTextureID icon_id = reinterpret_cast<ImTextureID>(std::intptr_t{7});
    // The texture gets the same id, 7, that the draw commands are searched for below. The number
    // only marks the icons and is not a real texture.
    m_resources->table<Texture>()
        .insert("node.png", m_root.string() + "/", FileType::png, true)
        .first->m_texture_id = 7;
    // The archetype exists, so that the update icon is drawn in full.
    m_resources->table<Archetype>().insert("crate.arch", m_root.string() + "/archetypes/", FileType::arch,
                                           true);
    m_object->m_archetype_name = "crate";
    m_object->m_archetype_linked = true;
    for (const float width : {440.0f, 600.0f})
    {
        SCOPED_TRACE(width);
        float right = 0.0f;
        float rightmost = 0.0f;
        int icons = 0;
        frame(
            [&]
            {
                ImGui::BeginChild("narrow", ImVec2(width, 400.0f), false,
                                  ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
                ImGui::SetWindowFontScale(22.0f / 13.0f); // the editor's 22-pixel font
                // The header is drawn alone, without the inspector window around it, so the object
                // it shows has to be set by hand.
                inspected_object() = m_object;
                show_object_header();
                ImGuiWindow* window = ImGui::GetCurrentWindow();
                right = window->WorkRect.Max.x; // the content's right edge, inside the padding
                // Read before EndChild, while the child is still the current window and its draw
                // list holds just what was drawn so far.
                const ImDrawList& list = *window->DrawList;
                for (const ImDrawCmd& command : list.CmdBuffer)
                {
                    if (command.TextureId != icon_id)
                        continue;
                    // A command covers ElemCount indices from IdxOffset on, and each index counts
                    // from the command's VtxOffset. Leaving out either offset would read the
                    // vertices of other items.
                    for (unsigned i = command.IdxOffset; i < command.IdxOffset + command.ElemCount; ++i)
                        rightmost = std::max(rightmost, list.VtxBuffer[list.IdxBuffer[static_cast<int>(i)] +
                                                                       static_cast<int>(command.VtxOffset)]
                                                            .pos.x);
                    // An image is two triangles, so 6 indices. Three icons merged into one command
                    // have 18 indices and still count as 3.
                    icons += static_cast<int>(command.ElemCount) / 6;
                }
                ImGui::EndChild();
            });
        EXPECT_EQ(icons, 3); // link, send, update
        // Half a pixel of tolerance for rounding.
        EXPECT_LE(rightmost, right + 0.5f);
    }
}

TEST_F(ArchetypeLinkTest, SendingUnderAnEmptyNameIsRefusedAndReplacesNothing)
{
    m_object->m_archetype_linked = true;
    m_object->m_archetype_name.clear();
    // Linked to the same empty name, so it would count as a match if sending went ahead.
    Object* other = linked("other", "", glm::vec3(5.0f, 0.0f, 0.0f));
    frame([&] { draw(); });
    ReportCapture reports;
    press(id_of({"send_archetype_inspector"}, false), [&] { draw(); });
    step_frame(*m_scene);

    EXPECT_EQ(reports.texts(), std::vector<std::string>{"warning: Invalid file name \"\": it is empty"});
    EXPECT_TRUE(std::filesystem::is_empty(m_root / "archetypes"));
    // An empty name with the ending added would be ".arch", so neither the table nor the folder
    // may have gained such an entry.
    EXPECT_EQ(m_resources->table<Archetype>().find(".arch"), nullptr);
    EXPECT_EQ(editor().m_selected, m_object);
    EXPECT_EQ(m_scene->m_object_manager->find(other->m_id), other);
}

TEST_F(ArchetypeLinkTest, AReloadedChildKeepsItsParentAndItsWorldPlaceAndAnUnknownArchetypeChangesNothing)
{
    Object* source = m_scene->m_object_manager->create_object();
    source->m_name = "crate";
    // A scale unlike the child's own, to show later which of the two the reloaded object takes.
    source->m_scale = glm::vec3(2.0f);
    source->invalidate_transform();
    ASSERT_TRUE(create_archetype(*m_resources, "crate.arch", source));

    Object* parent = m_scene->m_object_manager->create_object();
    parent->m_position = glm::vec3(3.0f, 1.0f, 0.0f);
    parent->m_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    parent->invalidate_transform();
    Object* child = linked("child", "crate", glm::vec3(1.0f, 0.0f, 0.0f));
    child->m_rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    parent->attach_child(child);
    // The world place is read after attaching and serves as the reference. The turned and shifted
    // parent makes it differ from the local values, so mixing up the two would show.
    const glm::vec3 position = child->get_world_position();
    const glm::quat rotation = child->get_world_rotation();

    Object* unknown = linked("unknown", "no such archetype", glm::vec3(0.0f));
    // The reload writes the new object into the pointer it is given, so a copy is passed. On
    // failure the copy must still hold the old object.
    Object* kept = unknown;
    EXPECT_FALSE(reload_from_archetype(*m_resources, kept));
    EXPECT_EQ(kept, unknown);

    Object* replaced = child;
    ASSERT_TRUE(reload_from_archetype(*m_resources, replaced));
    step_frame(*m_scene);
    ASSERT_NE(replaced, nullptr);
    // The reload creates a new object instead of refilling the old one, so pointers to the old one
    // must be replaced by the result.
    EXPECT_NE(replaced, child);
    EXPECT_EQ(replaced->m_parent, parent);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(replaced->get_world_position(), position, 1e-4f)));
    EXPECT_NEAR(std::fabs(glm::dot(replaced->get_world_rotation(), rotation)), 1.0f, 1e-4f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(replaced->m_scale, glm::vec3(2.0f), 1e-5f))); // the archetype's
    EXPECT_EQ(m_scene->m_object_manager->find(unknown->m_id), unknown);
}

TEST_F(ArchetypeLinkTest, AReloadWhoseNewInstanceLacksTheEditedTreeLeavesTheTreeEditorClosed)
{
    // This object is stored without any behaviour tree, so an instance made from the archetype has
    // no tree that the editor could go on showing.
    Object* source = m_scene->m_object_manager->create_object();
    ASSERT_TRUE(create_archetype(*m_resources, "crate.arch", source));
    BlueprintEditorState& tree_editor = blueprint_editor();
    // Points the settings into the test's folder, so that opening and closing the editor leaves
    // the usual file alone. The path is shared state and is put back at the end.
    tree_editor.m_settings_path = (m_root / "EditorSettings.stt").string();
    ReportCapture reports; // the tree and its layout have no files to be saved in
    Blueprint walker("walker");
    open_blueprint_editor(&walker);
    ASSERT_TRUE(tree_editor.m_open);

    Object* box = linked("box", "crate", glm::vec3(0.0f));
    ASSERT_TRUE(reload_from_archetype(*m_resources, box));
    // The open flag, the tree pointer and the editor's own flag have to change together; a pointer
    // left behind would refer to a tree that no longer belongs to the object.
    EXPECT_FALSE(tree_editor.m_open);
    EXPECT_EQ(tree_editor.m_blueprint, nullptr);
    EXPECT_FALSE(editor().has_flags(editor_blueprint_open));
    tree_editor.m_settings_path = blueprint_editor_settings_file;
}

TEST(StopPlay, BackToEditingClearsTheSelectionAndReloadsTheCurrentSession)
{
    // Without a session there is nothing to reload, so the engine is expected to go straight to
    // the running state with an empty pending handle.
    for (const bool with_session : {false, true})
    {
        SCOPED_TRACE(with_session);
        EngineState engine("no_such_resources");
        ResourceHandler<SessionDataResource> session;
        if (with_session)
        {
            SessionDataResource* resource =
                engine.m_resources.table<SessionDataResource>()
                    .insert("level.session_data", "sessions/", FileType::session_data, true)
                    .first;
            session = ResourceHandler<SessionDataResource>(resource);
            engine.m_current_session = session;
        }
        Object object;
        Editor& record = editor();
        record.m_mode = editor_mode_play;
        record.m_selected = &object;
        // Just a pointer that is not null, so that clearing it can be seen. It does not point to
        // an archetype.
        record.m_selected_archetype = reinterpret_cast<Archetype*>(&object);

        stop_play(engine);

        EXPECT_EQ(record.m_mode, editor_mode_editing);
        EXPECT_EQ(record.m_selected, nullptr);
        EXPECT_EQ(record.m_selected_archetype, nullptr);
        EXPECT_EQ(engine.m_run_state, with_session ? run_state_load_session : run_state_running);
        // Holds for both cases: the pending handle equals the test's session, or both are empty.
        EXPECT_TRUE(engine.m_pending_session == session);
        if (with_session)
        {
            EXPECT_EQ(session->references(), 3); // the test's, the current and the pending handle
        }
    }
}
