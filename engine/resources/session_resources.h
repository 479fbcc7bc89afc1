// Session resource lists: the "Resources" record of a session document (and the "Registry" of old
// level documents) says, per resource class and resource name, whether the session used the
// resource. Saving writes it from the resource manager; loading a session unloads what it marks
// unused and loads what it marks used, drawing the loading screen once per listed resource.
//
// The record is {class name: {resource name: bool}} over the fifteen classes, visited in the
// manager's processing order (Texture, Mesh, Level, ...). An entry is looked up without creating
// anything; a number counts as true when it is not 0; any other kind (a string, an array, a class
// member that is not an object) counts as no entry, so a damaged record never stops a load.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Json
{
class Value;
}
class Resource;
class ResourceManager;

// Writes record[class][name] = (references > 0) for every resource of every table. Every class
// gets its member, an object (a record or a class member that is not an object becomes one);
// entries the tables do not hold stay, so the record only grows.
void write_resource_flags(ResourceManager& resources, Json::Value& record);

// Unloads the loaded resources whose entry is false. keep, when given, names a resource that must
// stay loaded whatever the record says (the session document the record belongs to).
void unload_unflagged(ResourceManager& resources, const Json::Value& record, const Resource* keep = nullptr);

// Loads the unloaded resources whose entry is true.
void load_flagged(ResourceManager& resources, const Json::Value& record);

// The loading screen around a session load. The loading-screen drawing fills these in; until it
// does (and in headless runs) they are empty and nothing is drawn.
struct LoadingScreenHooks
{
    std::function<void()> m_begin;            // depth test and culling off, the quad's buffers made
    std::function<void(bool splash)> m_frame; // one frame: window events, drawing, buffer swap
    std::function<void()> m_end;              // culling and depth test on, the quad's buffers deleted
};
// Installs hooks and gives back the ones installed before.
LoadingScreenHooks set_loading_screen_hooks(LoadingScreenHooks hooks);
const LoadingScreenHooks& loading_screen_hooks();

// Like load_flagged, with one loading-screen frame (splash: the start-up form) drawn before each
// resource that has an entry, whatever its value and whether it is loaded.
void load_flagged_with_screen(ResourceManager& resources, const Json::Value& record, bool splash);

// The "Levels" member of a session: [names (null when there are none), null].
Json::Value write_session_levels(const std::vector<std::string>& names);
// The level names of a "Levels" member; entries that are not strings are skipped.
std::vector<std::string> read_session_levels(const Json::Value& levels);
