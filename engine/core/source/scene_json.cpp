/*
 * Turns scenes and object managers into JSON and back, and builds object trees from archetype
 * documents. Both ways of reading resolve the pointers first, then have take_read_objects check
 * the tree and claim what was made, and only then give the objects to the manager. Camera
 * references go through replaceable hooks, because a camera is handled here only by pointer or
 * reference.
 */
#include "engine/core/scene_json.h"

#include "engine/base/report.h"
#include "engine/core/component.h"
#include "engine/core/game_link.h"
#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/core/object_json.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/serialization/pointer_document.h"

namespace
{
CameraReferenceHooks& camera_hooks()
{
    // Built on the first call, so hooks can be set during static initialisation without depending
    // on the order of source files.
    static CameraReferenceHooks hooks;
    return hooks;
}

void write_camera(const Camera* camera, Json::Value& json)
{
    if (camera_hooks().m_write != nullptr)
        camera_hooks().m_write(camera, json);
    else
        json = Json::Value(Json::UInt64(0));
}

void read_camera(Camera*& camera, const Json::Value& json, const char* key)
{
    // A null value leaves the caller's camera as it was, without a note; only a value the hook
    // refuses is noted.
    if (camera_hooks().m_read != nullptr && !json.isNull() && !camera_hooks().m_read(camera, json))
        note_ignored_value(key);
}

// Enters an object that the document made under the manager's next free id.
void enter(ObjectManager& manager, Object* object)
{
    // The counter moves on with each try. If it stands at 5 while 5 and 6 are taken, two tries
    // fail, the object enters as 7 and the counter is left at 8.
    do
        object->m_id = static_cast<std::uint64_t>(manager.m_next_id++);
    while (!manager.emplace(object));
}

// The objects of a document read that no other owner took, which the caller takes: every object
// the read made, once the tree they form has been checked. Throws PointerReadError, before
// anything is taken, when the tree is broken, when root (if given) has a parent, or when a
// component belongs to no object.
std::vector<Object*> take_read_objects(const Object* root = nullptr)
{
    const std::vector<Object*> made = objects_made_by_read();
    repair_object_hierarchy(made);
    if (root != nullptr && root->m_parent != nullptr)
        throw PointerReadError("the archetype's root has a parent");
    // The checks that can throw stand before the first claim: a throw after it would lose the raw
    // pointers in taken, and with them the claimed objects.
    require_components_owned();
    std::vector<Object*> taken;
    for (Object* object : made)
    {
        if (claim_pointee(object))
            taken.push_back(object);
    }
    return taken;
}

// Enters the object and every descendant into the scene, parent first.
void enter_scene_tree(Object* object, Scene* scene)
{
    object->set_scene(scene);
    // Index and size are read afresh on each pass, so the loop stays valid if entering a child
    // makes the list grow.
    for (std::size_t i = 0; i < object->m_children.size(); ++i)
        enter_scene_tree(object->m_children[i], scene);
}
} // namespace

// ---- Scene --------------------------------------------------------------------------------------

void write_scene_json(const Scene& scene, Json::Value& json)
{
    json_member_to_write(json, "Version") = Json::Value(1.0);
    write_tagged(*scene.m_object_manager, json_member_to_write(json, "Objects"));
}

void read_scene_json(Scene& scene, const Json::Value& json)
{
    // The version picks the layout. At 1 the manager is a tagged value under "Objects"; at 0, or
    // when "Version" is not a scalar, the document itself holds the manager's members.
    const Json::Value& version = json_member(json, "Version");
    if (!is_json_scalar(version))
    {
        scene.m_object_manager->from_json(json);
        return;
    }
    float number = 0.0f;
    if (!read_member(number, version))
    {
        note_ignored_value("Version");
        return;
    }
    if (number == 1.0f)
        read_tagged(*scene.m_object_manager, json_member(json, "Objects"));
    else if (number == 0.0f)
        scene.m_object_manager->from_json(json);
}

// ---- ObjectManager --------------------------------------------------------------------------------

void write_object_manager_json(const ObjectManager& manager, Json::Value& json)
{
    Json::Value& objects = json_member_to_write(json, "Objects");
    // Old elements are dropped before appending. With no object to save the member stays null,
    // which the reader accepts as an empty list without a note.
    objects = Json::Value();
    for (const auto& [id, object] : manager.objects())
        if (!manager.is_unsaved(object.get()))
            write_pointer(object.get(), objects.append(Json::Value()));
    write_camera(manager.m_camera_play, json_member_to_write(json, "CameraPlay"));
    const Camera* camera_editor = manager.m_camera_editor;
    // An editor camera on an unsaved object would be a reference to something the document leaves
    // out, so m_document_camera_editor is written in its place.
    if (camera_editor != nullptr && manager.is_unsaved(core_hooks().camera_owner(*camera_editor)))
        camera_editor = manager.m_document_camera_editor;
    write_camera(camera_editor, json_member_to_write(json, "CameraEditor"));
    if (GameLink* game = game_link())
        write_tagged(game->settings(), json_member_to_write(json, "GameSettings"));
}

void read_object_manager_json(ObjectManager& manager, const Json::Value& json)
{
    // Every reference is resolved first and the read objects are checked; only then does the
    // manager change.
    std::vector<Object*> listed;
    const Json::Value& objects = json_member(json, "Objects");
    if (objects.isArray())
    {
        listed.reserve(objects.size());
        // Walked in order rather than indexed: jsoncpp looks an index up in a tree of the elements.
        for (const Json::Value& element : objects)
        {
            Object* object = nullptr;
            if (!read_pointer(object, element))
                note_ignored_value("Objects");
            if (object != nullptr)
                listed.push_back(object);
        }
    }
    else if (!objects.isNull())
        note_ignored_value("Objects");
    // The cameras are read into locals that start at the current ones: a missing member keeps the
    // camera, and a throw further down leaves the manager's own pointers untouched.
    Camera* camera_play = manager.m_camera_play;
    Camera* camera_editor = manager.m_camera_editor;
    read_camera(camera_play, json_member(json, "CameraPlay"), "CameraPlay");
    read_camera(camera_editor, json_member(json, "CameraEditor"), "CameraEditor");
    const std::vector<Object*> taken = take_read_objects();

    for (Object* object : listed)
    {
        object->relink_all();
        // An object listed twice enters once: the first pass gives it an id, and the second finds
        // the id set and skips it.
        if (object->m_id == no_object_id)
            enter(manager, object);
    }
    // Objects the document holds without listing them (a child missing from "Objects") are the
    // manager's too, after the listed ones.
    for (Object* object : taken)
    {
        if (object->m_id == no_object_id)
        {
            object->relink_all();
            enter(manager, object);
        }
    }
    manager.m_camera_play = camera_play;
    manager.m_camera_editor = camera_editor;
    if (GameLink* game = game_link())
        game->settings().from_json(json_member(json_member(json, "GameSettings"), "Value"));
}

// Replaces both hooks at once and returns the former pair, so that a caller can put it back later.
CameraReferenceHooks set_camera_reference_hooks(CameraReferenceHooks hooks)
{
    const CameraReferenceHooks previous = camera_hooks();
    camera_hooks() = hooks;
    return previous;
}

// ---- Archetype instances ----------------------------------------------------------------------------

namespace
{
// Loads the archetype if needed, reads its document, registers the trees, runs adjust and then
// enters the scene. Returns null, with nothing registered, when the archetype does not load, its
// document cannot be read or its root is null.
Object* instantiate_archetype(ObjectManager& manager, const ResourceHandler<Archetype>& handle,
                              const std::function<void(Object*)>& adjust)
{
    Archetype* archetype = handle.get();
    if (archetype != nullptr && !archetype->is_loaded())
        archetype->load();
    if (archetype == nullptr || !archetype->is_loaded())
    {
        report_error("Ill formed archetype");
        return nullptr;
    }
    Object* root = nullptr;
    std::vector<Object*> taken;
    const bool read = read_pointer_document_with(archetype->m_document, "archetype " + archetype->m_name,
                                                 [&](const Json::Value& element)
                                                 {
                                                     if (!read_member(root, element))
                                                         note_ignored_value("root");
                                                     if (root == nullptr)
                                                         return;
                                                     // The claim is made inside the callback, before the
                                                     // read ends; root and taken carry the objects out to
                                                     // the code below.
                                                     taken = take_read_objects(root);
                                                 });
    if (!read)
        return nullptr;
    if (root == nullptr)
    {
        report_error("Ill formed archetype");
        return nullptr;
    }
    root->relink_all();
    manager.register_tree(root);
    // Trees the document holds beside the root's are the manager's too.
    std::vector<Object*> other_roots;
    for (Object* object : taken)
    {
        // The root is parentless too, so the id test keeps it from being registered twice. Objects
        // with a parent are left to the register_tree call of their own root.
        if (object->m_parent == nullptr && object->m_id == no_object_id)
        {
            object->relink_all();
            manager.register_tree(object);
            other_roots.push_back(object);
        }
    }
    // Runs once ids are given but before set_scene, so whatever set_scene triggers already sees
    // the adjusted root.
    if (adjust)
        adjust(root);
    enter_scene_tree(root, manager.m_scene);
    for (Object* other : other_roots)
        enter_scene_tree(other, manager.m_scene);
    return root;
}
} // namespace

Object* instantiate(ObjectManager& manager, const ResourceHandler<Archetype>& archetype)
{
    return instantiate_archetype(manager, archetype, nullptr);
}

Object* instantiate_at(ObjectManager& manager, const ResourceHandler<Archetype>& archetype,
                       const glm::vec3& position)
{
    return instantiate_archetype(manager, archetype,
                                 [&](Object* root)
                                 {
                                     // The position is written straight into the member, so the
                                     // transform has to be invalidated by hand.
                                     root->m_position = position;
                                     root->invalidate_transform();
                                 });
}

Object* instantiate_with(ObjectManager& manager, const ResourceHandler<Archetype>& archetype,
                         const std::function<void(Object*)>& adjust)
{
    // An empty adjust is allowed and gives the same result as instantiate.
    return instantiate_archetype(manager, archetype, adjust);
}
