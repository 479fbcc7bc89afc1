/*
 * Checks how the inspector's rows edit component members and how those edits become undo entries.
 * Some tests drive real widgets through simulated frames, clicks and typed text, while others
 * build a PropertySnapshot or call the section code directly. The undo and redo lists belong to
 * the editor reached through editor(), not to the fixture, so they are emptied around each test.
 * Actions are run by hand on a scene, which leaves the lists themselves as the edit left them.
 */
#include "editor_fixtures.h"
#include "engine/core/core_fixtures.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_actions.h"
#include "engine/editor/inspector.h"
#include "engine/editor/widgets.h"
#include "engine/resources/file_type.h"
#include "support/imgui_fixture.h"

#include <imgui_internal.h>

#include <vector>

namespace
{
class InspectorTest : public ImGuiFixture
{
protected:
    void SetUp() override
    {
        ImGuiFixture::SetUp();
        // The object and its component exist before the lists are cleared, so a test that counts
        // entries starts from zero.
        m_object = m_scene->m_object_manager->create_object();
        m_tuning = m_object->add_component<FxTuning>();
        clear_actions(history().m_undo);
        clear_actions(history().m_redo);
    }
    void TearDown() override
    {
        // The lists outlive the fixture, so an entry left here would show up in the next user of
        // the history.
        clear_actions(history().m_undo);
        clear_actions(history().m_redo);
        ImGuiFixture::TearDown();
    }
    static UndoHistory& history() { return editor().m_history; }

    // Types text into the float field of the time between jumps, drawn by draw.
    void edit_time(const char* text)
    {
        // The position is only known after draw has run once, which is why a frame comes before
        // the click.
        ImVec2 field;
        const auto draw = [&]
        {
            edit_with_undo(*m_tuning, &FxTuning::m_time_between_jumps, "m_time_between_jumps");
            field = last_item_start();
        };
        frame(draw);
        click(field, draw);
        type(text);
        frame(draw);
        // Ends the text input without a key press. The frame after it draws the field as no longer
        // active, and callers look at the history only after that frame.
        ImGui::ClearActiveID();
        frame(draw);
    }

    // Owns the object and the component. The two raw pointers below are valid only while the scene
    // still holds what they point to.
    ScenePtr m_scene = make_scene();
    Object* m_object = nullptr;
    FxTuning* m_tuning = nullptr;
};

// Does nothing; logs nothing.
class QuietAction : public Action
{
public:
    void undo(Scene*) override {}
    void redo(Scene*) override {}
};
} // namespace

TEST_F(InspectorTest, AnEditRecordsOneActionAndUndoRedoUndoRestoreTheValues)
{
    // A waiting redo entry shows that a new edit empties the redo list. The history takes over the
    // raw pointer.
    history().m_redo.push_back(new QuietAction);
    edit_time("2");
    EXPECT_EQ(m_tuning->m_time_between_jumps, 2.0f);
    ASSERT_EQ(history().m_undo.size(), 1u);
    EXPECT_TRUE(history().m_redo.empty());

    // The action stays in the undo list while it is run directly, so undo and redo can be repeated
    // on the same entry.
    Action* action = history().m_undo.back();
    action->undo(m_scene.get());
    EXPECT_EQ(m_tuning->m_time_between_jumps, 1.5f);
    action->redo(m_scene.get());
    EXPECT_EQ(m_tuning->m_time_between_jumps, 2.0f);
    action->undo(m_scene.get());
    EXPECT_EQ(m_tuning->m_time_between_jumps, 1.5f);
}

TEST_F(InspectorTest, AColourEditRecordsOneActionWhenThePopupClosesAndOnlyForAnEightBitChange)
{
    // Red typed into the picker's first channel field: 0.501 and 0.5 are both 127 in 8 bits.
    struct Case
    {
        const char* red;
        float stored;
        std::size_t actions;
    };
    // 0.51 * 255 is 130.05, which gives 130 against the 127 of the starting 0.5, so that case
    // records an action. 0.501 gives 127.755, cut to 127, and records none.
    for (const Case& c : {Case{"0.501", 0.501f, 0u}, Case{"0.51", 0.51f, 1u}})
    {
        // Both cases must start from the same tint, because the first one leaves 0.501 in the
        // member.
        m_tuning->m_tint = glm::vec4(0.5f, 0.25f, 0.75f, 1.0f);
        ImVec2 swatch;
        const auto draw = [&]
        {
            push_inspector_style();
            edit_with_undo(*m_tuning, &FxTuning::m_tint, "m_tint");
            swatch = last_item_center();
            pop_inspector_style();
        };
        ImGui::SetColorEditOptions(ImGuiColorEditFlags_Float); // channel fields in floats
        frame(draw);
        click(swatch, draw);
        frame(draw); // the popup is first drawn in the frame after the press
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        ASSERT_NE(g.OpenPopupStack.back().Window, nullptr);
        // Repeats ImGui's id nesting: popup window, "##picker", "##rgb", then "##X". The field can
        // then be activated without knowing where it is drawn.
        const ImGuiID picker = ImHashStr("##picker", 0, g.OpenPopupStack.back().Window->ID);
        ImGui::ActivateItem(ImHashStr("##X", 0, ImHashStr("##rgb", 0, picker)));
        // Asks for text input instead of a drag. It has to follow ActivateItem, which resets these
        // flags.
        g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
        frames(2, draw);
        type(c.red);
        frames(2, draw);
        EXPECT_EQ(m_tuning->m_tint.r, 0.5f) << "the member waits for the popup to close";
        EXPECT_TRUE(history().m_undo.empty());

        click(ImVec2(990.0f, 1590.0f), draw); // outside the popup: it closes
        frames(2, draw);
        // The typed value reaches the member in both cases; only the history entry depends on the
        // 8-bit comparison.
        EXPECT_FLOAT_EQ(m_tuning->m_tint.r, c.stored) << c.red;
        ASSERT_EQ(history().m_undo.size(), c.actions) << c.red;
        if (c.actions == 1u)
        {
            history().m_undo.back()->undo(m_scene.get());
            EXPECT_EQ(m_tuning->m_tint, glm::vec4(0.5f, 0.25f, 0.75f, 1.0f));
            history().m_undo.back()->redo(m_scene.get());
            EXPECT_FLOAT_EQ(m_tuning->m_tint.r, c.stored);
        }
        clear_actions(history().m_undo);
    }
}

TEST_F(InspectorTest, AFrameWithoutChangeRecordsNothing)
{
    frames(3, [&] { edit_with_undo(*m_tuning, &FxTuning::m_count, "m_count"); });
    EXPECT_TRUE(history().m_undo.empty());
}

TEST_F(InspectorTest, UndoOfAnEditWhoseComponentOrObjectIsGoneDoesNothing)
{
    edit_time("4");
    Action* action = history().m_undo.back();
    // m_tuning must not be used after this, so the checks go through the object.
    m_object->remove_component<FxTuning>();
    action->undo(m_scene.get());
    EXPECT_EQ(m_object->get_component<FxTuning>(), nullptr);
    m_object->destroy();
    // Lets the destroyed object leave the manager before undo and redo look for it.
    step_frame(*m_scene);
    action->undo(m_scene.get());
    action->redo(m_scene.get());
    EXPECT_EQ(m_scene->m_object_manager->objects().size(), 0u);
}

TEST_F(InspectorTest, AnObjectValueIsKeptByIdAndResolvesToNullOnceTheObjectIsGone)
{
    Object* target = m_scene->m_object_manager->create_object();
    const PropertySnapshot<FxTuning, Object*> snapshot{m_object->m_id, MemberValueCopy<Object*>(target),
                                                       &FxTuning::m_target};
    apply_property_value(snapshot, m_scene.get());
    EXPECT_EQ(m_tuning->m_target, target);
    target->destroy();
    step_frame(*m_scene);
    // A live, non-null value makes sure that the null checked below was written by the snapshot.
    m_tuning->m_target = m_object;
    apply_property_value(snapshot, m_scene.get());
    EXPECT_EQ(m_tuning->m_target, nullptr);
}

TEST_F(InspectorTest, AResourceValueMovesOneReferenceBackOnUndo)
{
    ResourceManager manager("no_such_root");
    for (const char* name : {"a.png", "b.png"})
        manager.register_file({FileType::png, "textures/", name});
    // The member starts with a.png, the value that undo writes back.
    m_tuning->m_texture = manager.get<TextureDummy>("a.png");
    const auto snapshot = [&](const char* name)
    {
        return PropertySnapshot<FxTuning, ResourceHandler<TextureDummy>>{
            m_object->m_id, MemberValueCopy(manager.get<TextureDummy>(name)), &FxTuning::m_texture};
    };
    auto action =
        make_undo_redo_action([s = snapshot("a.png")](Scene* scene) { apply_property_value(s, scene); },
                              [s = snapshot("b.png")](Scene* scene) { apply_property_value(s, scene); });
    // These plain pointers take no reference, so the counts below cover only the handlers.
    const TextureDummy* a = manager.table<TextureDummy>().find("a.png");
    const TextureDummy* b = manager.table<TextureDummy>().find("b.png");
    action->redo(m_scene.get());
    EXPECT_EQ(a->references(), 1); // the undo copy
    EXPECT_EQ(b->references(), 2); // the redo copy and the member
    action->undo(m_scene.get());
    // Writing the same value a second time must not add a reference: a stays at 2, for the undo
    // copy and the member.
    action->undo(m_scene.get());
    EXPECT_EQ(a->references(), 2);
    EXPECT_EQ(b->references(), 1);
    // Frees both copies, which leaves the member's reference to a as the last one.
    delete action;
    // The member outlives the local manager, so it has to let go of its resource before the test
    // ends.
    m_tuning->m_texture.clear();
    EXPECT_EQ(a->references(), 0);
    EXPECT_EQ(b->references(), 0);
}

TEST(InspectorWalk, NamesAreCutAtCommasWithoutBlanks)
{
    const std::string_view names = "m_final_size, m_time";
    std::string name;
    std::size_t position = cut_property_name(names, 0, name);
    EXPECT_EQ(name, "m_final_size");
    // The name fills positions 0 to 11 and the comma is at 12, so the next search starts at 13.
    EXPECT_EQ(position, 13u);
    position = cut_property_name(names, position, name);
    EXPECT_EQ(name, "m_time");
    // The text is 20 characters long, and the end is treated like a comma at 20. The result is
    // therefore one past the length, and a loop over names must not wait for a position equal to
    // it.
    EXPECT_EQ(position, 21u);
}

TEST_F(InspectorTest, TheSectionWalksEveryRowOnlyWhileOpenAndOrsTheResults)
{
    // Starts as true so that the first false can only come from the drawn section.
    bool changed = true;
    ImVec2 header;
    const auto draw = [&]
    {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        // Taken before the section is drawn, since drawing moves the cursor.
        header = ImVec2(start.x + 60.0f, start.y + ImGui::GetFrameHeight() * 0.5f);
        changed = m_tuning->show_in_editor();
    };
    frame(draw);
    EXPECT_FALSE(changed);
    EXPECT_EQ(m_tuning->m_custom_calls, 0) << "a collapsed section draws no row";
    click(header, draw);
    // A click may span several frames, so the count is kept as a base instead of being compared
    // with a fixed number.
    const int calls = m_tuning->m_custom_calls;
    EXPECT_GT(calls, 0);
    frame(draw);
    EXPECT_FALSE(changed);
    m_tuning->m_custom_reports = true;
    frame(draw);
    EXPECT_TRUE(changed);
    // One call for each of the two frames drawn since the count was taken.
    EXPECT_EQ(m_tuning->m_custom_calls, calls + 2);
    EXPECT_TRUE(history().m_undo.empty()) << "a custom row records nothing itself";
}

TEST_F(InspectorTest, AClassWithNothingToShowReturnsFalse)
{
    FxPlain* plain = m_object->add_component<FxPlain>();
    bool changed = true;
    bool open = false;
    ImVec2 header;
    const auto draw = [&]
    {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        header = ImVec2(start.x + 60.0f, start.y + ImGui::GetFrameHeight() * 0.5f);
        changed = plain->show_in_editor();
        // Reads the header's open state from the window's storage. Without it, a click that missed
        // the header would also give false and the test would prove nothing.
        open = ImGui::GetStateStorage()->GetInt(ImGui::GetID("FxPlain")) != 0;
    };
    frame(draw);
    click(header, draw);
    EXPECT_TRUE(open);
    EXPECT_FALSE(changed);
}

TEST_F(InspectorTest, ClosingASectionRecordsTheRemovalAndEntriesFreedMeanwhileAreSkipped)
{
    FxPruner* pruner = m_object->add_component<FxPruner>();
    m_object->add_component<FxDrawCounter>();
    // The counter is static and keeps its value between tests.
    FxDrawCounter::s_drawn = 0;
    pruner->m_victim = "FxDrawCounter";
    m_tuning->m_header_open = false; // its close button was pressed
    frame([&] { show_components(*m_object); });
    EXPECT_EQ(FxDrawCounter::s_drawn, 0) << "a component freed during the pass is not drawn";
    ASSERT_EQ(m_object->m_components.size(), 1u);
    EXPECT_EQ(m_object->m_components[0].m_type_name, "FxPruner");
    ASSERT_EQ(history().m_undo.size(), 1u);
    // The single entry is the closed section's; the component that was pruned during the same pass
    // adds none.
    auto* removal = dynamic_cast<ActionRemoveComp*>(history().m_undo.back());
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->m_type_name, "FxTuning");
    EXPECT_EQ(removal->m_id, m_object->m_id);
    removal->undo(m_scene.get());
    // Looked up again because m_tuning pointed to the removed component.
    ASSERT_NE(m_object->get_component<FxTuning>(), nullptr);
    // The flag must be true again, or the next pass would remove the restored component at once.
    EXPECT_TRUE(m_object->get_component<FxTuning>()->m_header_open);
}
