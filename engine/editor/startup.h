// The editor's start-up: "zelk.config" names the session to open, or the scratch scene gets the
// default objects. Also the replacement of an object by a fresh instance of its archetype.
#pragma once

#include "engine/core/session.h"

#include <string>

struct EngineState;
class Object;
class ResourceManager;
class Scene;

// Opens the start-up session: the first line of the file at config_path, looked up as a session,
// becomes the pending session with run state 4. A missing file builds the default objects in scene
// silently; a name that is no session warns "Session on config file could not be loaded, opening
// default level" and builds them. The theme, fonts and editor spaces are set up with the editor's
// windows.
void editor_init(EngineState& engine, Scene& scene, const std::string& config_path = zelk_config_file);

// Fills scene with the ten default objects: "level settings", "cameras" (with "camera play" and
// "camera editor" as children), "global illumination", "cube", "plane", "showroom", "sphere" and
// the sky box "object". Components are added by their registered names and set from their JSON
// form, so a class that is not registered is left out; icons, meshes and sky faces are taken by
// name from resources.
void create_default_level(ResourceManager& resources, Scene& scene);

// Replaces object by a new instance of the archetype named its m_archetype_name + ".arch" in the
// object's scene and points object at it: the old object is destroyed at the end of the frame,
// the new one takes its parent, world position and world rotation, and keeps the archetype's
// scale. An unknown archetype leaves the object unchanged (false); an archetype that yields no
// object reports as instantiate does, and object becomes null.
bool reload_from_archetype(ResourceManager& resources, Object*& object);
