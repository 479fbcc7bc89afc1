#include "engine/editor/editor.h"

#include "engine/core/hooks.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/hierarchy.h"
#include "engine/editor/object_inspector.h"

Editor& editor()
{
    static Editor record;
    return record;
}

void editor_forget_object(const Object* object)
{
    Editor& record = editor();
    for (Object** kept : {&record.m_selected, &record.m_dragged, &record.m_archetype_preview})
        if (*kept == object)
            *kept = nullptr;
    if (inspected_object() == object)
        inspected_object() = nullptr;
    forget_preview_cameras(object);
    // The behaviour-tree editor must not outlive the tree it edits: it is closed (which saves the
    // tree and its layout) while the object and its blueprint still exist.
    BlueprintEditorState& tree_editor = blueprint_editor();
    if (tree_editor.m_blueprint != nullptr && tree_editor.m_owner == object)
        close_blueprint_editor();
}

void drop_stale_editor_pointers(Scene* scene)
{
    static const Scene* checked_scene = nullptr;
    if (scene == checked_scene)
        return;
    checked_scene = scene;
    Editor& record = editor();
    record.m_selected = nullptr;
    record.m_dragged = nullptr;
    record.m_archetype_preview = nullptr;
    inspected_object() = nullptr;
    forget_preview_cameras(nullptr);
}

namespace
{
// The undoable changes belong to the level they were made in.
void forget_undo_history()
{
    clear_actions(editor().m_history.m_undo);
    clear_actions(editor().m_history.m_redo);
}

// The objects layer tells the editor of freed objects, freed trees and level changes, and asks
// whether the tree editor is open, through its hooks.
const bool core_hooks_installed = []
{
    core_hooks().object_freed = editor_forget_object;
    core_hooks().blueprint_freed = forget_edited_blueprint;
    core_hooks().level_change_queued = forget_undo_history;
    core_hooks().tree_editor_open = [] { return editor().has_flags(editor_blueprint_open); };
    return true;
}();
} // namespace
