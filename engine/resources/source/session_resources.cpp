/*
 * Records in JSON, class by class, which resources are referenced, and uses such a record to
 * unload or load them. for_each_entry pairs each resource with its recorded state from entry_of,
 * and the unloading and loading functions act on that pair. The loading screen hooks are kept here
 * too, with the writing and reading of the list of level names.
 */
#include "engine/resources/session_resources.h"

#include "engine/resources/audio_bank.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/font.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/pointer_document.h"

#include <json/value.h>

namespace
{
// The record's class names, in the manager's processing order (for_each_table).
const char* const class_names[] = {"Texture",
                                   "Mesh",
                                   "Level",
                                   "Archetype",
                                   "Sound",
                                   "AudioBank",
                                   "MasterAudioBank",
                                   "BehaviourTree",
                                   "TransformAnimationResource",
                                   "BehaviourTree_Editor",
                                   "TextureDummy",
                                   "AnimDummy",
                                   "ColTable",
                                   "Font",
                                   "SessionDataResource"};

// none means the record says nothing usable about the resource, which is then neither loaded nor
// unloaded.
enum class Entry
{
    none,
    used,
    unused
};

// Numbers count as flags: 0 is unused, 1 or 0.5 is used. A value of another kind, such as a
// string, gives none.
Entry entry_of(const Json::Value& class_member, const std::string& name)
{
    const Json::Value& entry = json_member(class_member, name);
    if (entry.isBool())
        return entry.asBool() ? Entry::used : Entry::unused;
    if (entry.isNumeric())
        return entry.asDouble() != 0.0 ? Entry::used : Entry::unused;
    return Entry::none;
}

// Calls visit(resource, entry) for every resource of every table, in processing order.
template <class Visit>
void for_each_entry(ResourceManager& resources, const Json::Value& record, Visit&& visit)
{
    // Names and tables are matched by position alone, so class_names needs one name per table, in
    // the order for_each_table visits them.
    int index = 0;
    resources.for_each_table(
        [&](auto& table)
        {
            const Json::Value& class_member = json_member(record, class_names[index++]);
            for (auto& [name, resource] : table)
                visit(static_cast<Resource&>(resource), entry_of(class_member, name));
        });
}

LoadingScreenHooks& installed_hooks()
{
    static LoadingScreenHooks hooks;
    return hooks;
}
} // namespace

void write_resource_flags(ResourceManager& resources, Json::Value& record)
{
    int index = 0;
    resources.for_each_table(
        [&](auto& table)
        {
            Json::Value& class_member = json_member_to_write(record, class_names[index++]);
            if (!class_member.isObject())
                class_member = Json::Value(Json::objectValue); // every class has its member, even empty
            // The flag tells whether the resource has references, not whether it is loaded.
            for (auto& [name, resource] : table)
                json_member_to_write(class_member, name) = Json::Value(resource.references() != 0);
        });
}

// Unloads only what the record marks unused; resources it does not mention stay loaded. keep
// spares one resource whatever its flag, and null spares none.
void unload_unflagged(ResourceManager& resources, const Json::Value& record, const Resource* keep)
{
    for_each_entry(resources, record,
                   [&](Resource& resource, Entry entry)
                   {
                       if (entry == Entry::unused && resource.is_loaded() && &resource != keep)
                           resource.unload();
                   });
}

void load_flagged(ResourceManager& resources, const Json::Value& record)
{
    for_each_entry(resources, record,
                   [&](Resource& resource, Entry entry)
                   {
                       if (entry == Entry::used && !resource.is_loaded())
                           resource.load();
                   });
}

// Returns the hooks it replaces, so the caller can restore them later.
LoadingScreenHooks set_loading_screen_hooks(LoadingScreenHooks hooks)
{
    LoadingScreenHooks previous = std::move(installed_hooks());
    installed_hooks() = std::move(hooks);
    return previous;
}

const LoadingScreenHooks& loading_screen_hooks()
{
    return installed_hooks();
}

// The frame hook runs before each recorded resource, even one that needs no loading, so the number
// of frames follows the record. Three used entries, two of them already loaded, and two unused
// ones give five frames and one load.
void load_flagged_with_screen(ResourceManager& resources, const Json::Value& record, bool splash)
{
    for_each_entry(resources, record,
                   [&](Resource& resource, Entry entry)
                   {
                       if (entry == Entry::none)
                           return;
                       if (installed_hooks().m_frame)
                           installed_hooks().m_frame(splash);
                       if (entry == Entry::used && !resource.is_loaded())
                           resource.load();
                   });
}

Json::Value write_session_levels(const std::vector<std::string>& names)
{
    return write_pointer_document_with(
        [&](Json::Value& root)
        {
            for (const std::string& name : names)
                root.append(Json::Value(name));
        });
}

// Takes the list from element 0 of the document. If that is no array the result is empty, and
// elements that are not strings are skipped: ["a", 3, "b"] gives "a" and "b".
std::vector<std::string> read_session_levels(const Json::Value& levels)
{
    std::vector<std::string> names;
    const Json::Value& list = json_element(levels, 0);
    if (!list.isArray())
        return names;
    for (const Json::Value& name : list)
        if (name.isString())
            names.push_back(name.asString());
    return names;
}
