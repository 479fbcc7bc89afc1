// The editor's undo history: every change the editor makes to a scene is recorded as an Action
// that can take the change back and make it again. Actions name objects by id, never by
// pointer, and find them again in the scene they are given each time they run.
#pragma once

#include <cstdint>
#include <deque>

class Object;
class Scene;

// One undoable editor operation. An action owns every value it holds.
class Action
{
public:
    virtual ~Action() = default;
    // Takes the change back in the given scene.
    virtual void undo(Scene* scene) = 0;
    // Makes the change again in the given scene.
    virtual void redo(Scene* scene) = 0;
};

// The undo and redo lists, oldest action at the front. Both own their actions: an action is
// deleted exactly once, when it leaves its list.
struct UndoHistory
{
    UndoHistory() = default;
    // Empties the redo list, then the undo list.
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    std::deque<Action*> m_undo;
    std::deque<Action*> m_redo;
    std::uint64_t m_max_actions = 100;
};

// The object of that id in the scene's manager, or null (also for a null scene). Actions find
// their objects this way each time they run.
Object* find_object(Scene* scene, std::uint64_t id);
// The id of an object, -1 for null.
std::uint64_t object_id_of(const Object* object);

// Takes the new action over: at the cap the oldest action is deleted, the new one is appended
// and the redo list is emptied. The recorder makes the change itself; nothing here calls redo.
void record_action(UndoHistory& history, Action* action);
// The same on the editor's history.
void record_action(Action* action);
// Deletes the list's actions newest first and leaves it empty.
void clear_actions(std::deque<Action*>& actions);
