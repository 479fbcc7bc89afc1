/*
 * Loads, saves, empties and creates resources backed by JSON documents. The create functions go
 * through create_document, which checks the name and enters the resource in the manager's table,
 * and then wrap the resulting pointer in a handler. A refused name gives a null pointer, so the
 * functions that save test it first.
 */
#include "engine/resources/json_resources.h"

#include "engine/base/report.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"
#include "engine/utils/name_check.h"

bool load_json_document(const Resource& resource, Json::Value& document)
{
    return read_json_file(resource.m_path, document);
}

bool unload_json_document(Json::Value& document)
{
    // Json::Value::clear() accepts only null, arrays and objects, so a scalar is replaced by a
    // null value instead; a cleared object stays an object.
    if (document.isObject() || document.isArray())
        document.clear();
    else
        document = Json::Value();
    return true;
}

bool save_json_document(const Resource& resource, Json::Value& document, const Json::Value& replacement)
{
    // The copy in memory changes first, so it holds the replacement even when the write fails and
    // false is returned.
    document = replacement;
    return write_json_file(resource.m_path, document);
}

namespace
{
// Inserts a new, loaded document of that name in folder under the root, or warns and keeps the
// one already there.
template <typename T>
T* create_document(ResourceManager& manager, const std::string& name, const char* folder, FileType type)
{
    if (!check_file_name(name))
        return nullptr;
    auto [resource, inserted] = manager.table<T>().insert(name, manager.root() + folder, type, true);
    if (!inserted)
        report_warning("Resource " + name + " already exists");
    return resource;
}
} // namespace

ResourceHandler<SessionDataResource> create_session_data(ResourceManager& manager, const std::string& name)
{
    return ResourceHandler<SessionDataResource>(
        create_document<SessionDataResource>(manager, name, "/sessions/", FileType::session_data));
}

ResourceHandler<BehaviourTree_Editor> create_editor_tree(ResourceManager& manager, const std::string& name,
                                                         const Json::Value& document)
{
    BehaviourTree_Editor* layout =
        create_document<BehaviourTree_Editor>(manager, name, "/blueprints/editor/", FileType::editor_tree);
    // create_document also returns a layout that already had this name, so that one is saved over
    // with the new document too.
    if (layout)
        save_json_resource(*layout, document);
    return ResourceHandler<BehaviourTree_Editor>(layout);
}

ResourceHandler<TransformAnimationResource> create_animation_resource(ResourceManager& manager,
                                                                      const std::string& name,
                                                                      const TransformAnimator& animator)
{
    TransformAnimationResource* animation =
        create_document<TransformAnimationResource>(manager, name, "/animation_data/", FileType::animtr);
    if (animation)
        animation->save(animator);
    return ResourceHandler<TransformAnimationResource>(animation);
}
