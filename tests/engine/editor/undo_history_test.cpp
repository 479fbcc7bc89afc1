/*
 * Checks who deletes recorded actions, when and in which order. A test action writes its number to
 * a list from its destructor, so the list shows both the order and any double deletion. The
 * history owns the raw pointers it is given, in the undo list as well as the redo list.
 */
#include "engine/editor/editor.h"
#include "engine/editor/undo_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Logs its number when it is deleted.
class CountedAction : public Action
{
public:
    CountedAction(int number, std::vector<int>& deleted) : m_number(number), m_deleted(deleted) {}
    ~CountedAction() override { m_deleted.push_back(m_number); }
    void undo(Scene*) override {}
    void redo(Scene*) override {}

    int m_number;
    std::vector<int>& m_deleted;
};
} // namespace

TEST(UndoHistory, RecordingAppendsAndEmptiesTheRedoList)
{
    // Declared before the history, so it is destroyed after it; the actions write to it through a
    // reference while they are being deleted.
    std::vector<int> deleted;
    UndoHistory history;
    history.m_redo.push_back(new CountedAction(-1, deleted));
    history.m_redo.push_back(new CountedAction(-2, deleted));
    record_action(history, new CountedAction(0, deleted));
    ASSERT_EQ(history.m_undo.size(), 1u);
    EXPECT_TRUE(history.m_redo.empty());
    EXPECT_EQ(deleted, (std::vector<int>{-2, -1})); // newest first
}

TEST(UndoHistory, TheHundredAndFirstActionDeletesTheOldest)
{
    std::vector<int> deleted;
    UndoHistory history;
    // The numbers run from 0 to 100. Recording the last one exceeds the limit of 100, so 0 is
    // deleted and 1 to 100 remain.
    for (int i = 0; i < 101; ++i)
        record_action(history, new CountedAction(i, deleted));
    ASSERT_EQ(history.m_undo.size(), 100u);
    EXPECT_EQ(deleted, std::vector<int>{0});
    EXPECT_EQ(static_cast<CountedAction*>(history.m_undo.front())->m_number, 1);
    EXPECT_EQ(static_cast<CountedAction*>(history.m_undo.back())->m_number, 100);
}

TEST(UndoHistory, ClearingAndDestructionDeleteEveryActionOnce)
{
    std::vector<int> deleted;
    {
        // The inner scope ends the history while the list is still readable, so the final check
        // can see its destructor delete action 9.
        UndoHistory history;
        for (int i = 0; i < 3; ++i)
            record_action(history, new CountedAction(i, deleted));
        history.m_redo.push_back(new CountedAction(9, deleted));
        clear_actions(history.m_undo);
        EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
        EXPECT_TRUE(history.m_undo.empty());
    }
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0, 9}));
}

TEST(UndoHistory, TheEditorHoldsOneHistoryCappedAtAHundred)
{
    EXPECT_EQ(editor().m_history.m_max_actions, 100u);
    std::vector<int> deleted;
    // The editor's history is shared by the whole process, so the size is compared with what was
    // there before.
    const std::size_t before = editor().m_history.m_undo.size();
    record_action(new CountedAction(7, deleted));
    EXPECT_EQ(editor().m_history.m_undo.size(), before + 1);
    // The action must go before this test returns, because it refers to the local list.
    clear_actions(editor().m_history.m_undo);
    EXPECT_EQ(deleted, std::vector<int>{7});
}
