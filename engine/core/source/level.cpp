/*
 * Turns a scene into a level document and back, and creates level and archetype resources. Saving
 * wraps the scene in an object with "version" and "Level" and passes it to the JSON resource code.
 * Loading works on a document that is already in memory: it checks the shape, loads the registry
 * of an old layout first, then reads the objects into the caller's scene.
 */
#include "engine/core/level.h"

#include "engine/base/report.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/session_resources.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/name_check.h"

namespace
{
// Old documents have no version, or a version that reads as 0.
bool is_old_layout(const Json::Value& version)
{
    if (!is_json_scalar(version))
        return true;
    // jsoncpp's asUInt throws on a value it cannot convert, such as -1, so that is tested first.
    // False and 0.5 read as 0 and count as old.
    return version.isConvertibleTo(Json::uintValue) && !version.isString() && version.asUInt() == 0;
}
} // namespace

Json::Value level_document(const Scene& scene)
{
    Json::Value document(Json::objectValue);
    document["version"] = Json::Value(level_document_version);
    document["Level"] = write_pointer_document_with([&](Json::Value& root) { write_tagged(scene, root); });
    return document;
}

bool save_level(Level& level, const Scene& scene)
{
    return save_json_resource(level, level_document(scene));
}

bool load_level_into(ResourceManager& resources, Level& level, Scene& scene)
{
    if (!level.is_loaded())
        return false;
    const Json::Value& document = level.m_document;
    if (!document.isObject())
    {
        report_error("Level " + level.m_name + " is not a level document");
        return false;
    }
    if (is_old_layout(json_member(document, "version")))
        load_flagged(resources, json_member(document, "Registry"));
    const Json::Value& contents = json_member(document, "Level");
    if (!contents.isArray())
    {
        report_error("Level " + level.m_name + " has no \"Level\" scene");
        return false;
    }
    // Members that take their names from the level (a generator's tile map) read it here.
    const std::string previous = level_being_read();
    // Set only for the read; the previous name is put back, so a level read from within another
    // leaves the outer name as it was.
    level_being_read() = level.m_name;
    const bool read = read_pointer_document_with(contents, "level " + level.m_name,
                                                 [&](const Json::Value& root) { read_tagged(scene, root); });
    level_being_read() = previous;
    return read;
}

std::string& level_being_read()
{
    static std::string name;
    return name;
}

ResourceHandler<Level> create_level(ResourceManager& resources, const std::string& name, const Scene& scene)
{
    if (!check_file_name(name))
        return {};
    auto [level, inserted] =
        resources.table<Level>().insert(name, resources.root() + "/levels/", FileType::level, true);
    // A taken name only warns: the save below still writes the scene through the record that
    // insert returned.
    if (!inserted)
        report_warning("Resource " + name + " already exists");
    ResourceHandler<Level> handle(level);
    save_level(*level, scene);
    return handle;
}

ResourceHandler<Archetype> create_archetype(ResourceManager& resources, const std::string& name,
                                            Object* object)
{
    if (object == nullptr)
    {
        report_error("Cannot create archetype of nullptr");
        return {};
    }
    if (!check_file_name(name))
        return {};
    Archetype* archetype = resources.table<Archetype>()
                               .insert(name, resources.root() + "/archetypes/", FileType::arch, true)
                               .first;
    // Detaching bakes the world transform into the object's fields, so the document holds its
    // world placement. Attaching it again restores its place in the world but puts it last among
    // the parent's children.
    Object* parent = object->m_parent;
    if (parent != nullptr)
        parent->detach_child(object);
    object->set_saving_archetype(true);
    const Json::Value document =
        write_pointer_document_with([&](Json::Value& root) { write_pointer(object, root); });
    object->set_saving_archetype(false);
    if (parent != nullptr)
        parent->attach_child(object);
    save_json_resource(*archetype, document);
    return ResourceHandler<Archetype>(archetype);
}
