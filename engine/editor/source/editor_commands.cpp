#include "engine/editor/editor_commands.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/engine.h"
#include "engine/core/game_link.h"
#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/hierarchy.h"
#include "engine/editor/object_inspector.h"
#include "engine/resources/resource_manager.h"

bool reload_from_archetype(ResourceManager& resources, Object*& object)
{
    if (object == nullptr || object->m_scene == nullptr)
        return false;
    ResourceHandler<Archetype> archetype = resources.get<Archetype>(object->m_archetype_name + ".arch");
    if (!archetype)
        return false;
    const glm::vec3 position = object->get_world_position();
    const glm::quat rotation = object->get_world_rotation();
    Object* parent = object->m_parent;
    const bool was_preview = editor().m_archetype_preview == object;
    if (parent != nullptr)
        parent->detach_child(object);
    // The behaviour-tree editor's open tree is saved and closed; the new object's blueprint of
    // the same tree is opened below.
    const std::string edited_tree =
        blueprint_editor().m_blueprint != nullptr ? blueprint_editor().m_blueprint->m_name : std::string();
    if (blueprint_editor().m_open)
        close_blueprint_editor();
    ObjectManager& manager = *object->m_scene->m_object_manager;
    // A replaced preview stays out of the level's documents, as the object it replaces was.
    const bool unsaved = manager.m_unsaved.count(object->m_id) != 0;
    object->destroy();
    ResourceManager* previous = set_current_resource_manager(&resources);
    object = instantiate(manager, archetype);
    set_current_resource_manager(previous);
    if (object == nullptr)
    {
        if (was_preview)
            editor().m_archetype_preview = nullptr;
        return true;
    }
    if (unsaved)
        manager.m_unsaved.insert(object->m_id);
    if (parent != nullptr)
        parent->attach_child(object);
    if (was_preview)
    {
        editor().m_archetype_preview = object;
        object->deactivate(); // held still, as the preview it replaces was
    }
    object->set_world_position(position);
    object->set_world_rotation(rotation);
    object->invalidate_transform();
    if (!edited_tree.empty())
    {
        if (Blueprint* blueprint = object->find_blueprint(edited_tree))
            open_blueprint_editor(blueprint);
    }
    return true;
}

void stop_play(EngineState& engine)
{
    Editor& record = editor();
    // Bits 8 and 16 of the editor's word, set through the change hook; nothing reads them.
    record.set_flags(static_cast<EditorFlags>(8 | 16));
    record.m_mode = editor_mode_editing;
    record.m_selected = nullptr;
    record.m_selected_archetype = nullptr;
    if (GameLink* game = game_link())
        game->stop();
    if (!engine.m_current_session)
        return;
    engine.m_pending_session = engine.m_current_session;
    engine.m_run_state = run_state_load_session;
}

namespace
{
// The level generator replaces the objects it places through the objects layer's hook.
const bool reload_hook_installed = (core_hooks().reload_from_archetype = reload_from_archetype, true);
} // namespace
