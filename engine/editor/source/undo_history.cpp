/*
 * Owns recorded actions as raw pointers: whatever leaves a list here is deleted, and recording a
 * new action discards everything that could be redone.
 */
#include "engine/editor/undo_history.h"

#include "engine/editor/editor.h"

UndoHistory::~UndoHistory()
{
    clear_actions(m_redo);
    clear_actions(m_undo);
}

void record_action(UndoHistory& history, Action* action)
{
    // The empty check keeps front() valid when the limit is 0; one action is then still stored.
    if (history.m_undo.size() >= history.m_max_actions && !history.m_undo.empty())
    {
        delete history.m_undo.front();
        history.m_undo.pop_front();
    }
    history.m_undo.push_back(action);
    clear_actions(history.m_redo);
}

void record_action(Action* action)
{
    record_action(editor().m_history, action);
}

void clear_actions(std::deque<Action*>& actions)
{
    while (!actions.empty())
    {
        delete actions.back();
        actions.pop_back();
    }
}
