// Level and archetype documents: a level file holds one whole scene, an archetype file one object
// with its subtree. These functions write a scene into its level's document and file, read it back
// into a scene, make new level files and save an object tree as an archetype.
//
// Level document: {"version": 1, "Level": [{"Value": the scene, "ID": "Scene"}, table]}. Older
// documents have no "version" (or 0) and a "Registry" of resources to load before the scene is
// read; they are read, never written. Archetype document: [identity of the root, table], the
// root's "Parent" being 0 and members that refer to other objects left out.
#pragma once

#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <string>

class Object;
class ResourceManager;
class Scene;

// The "version" a level document is written with.
inline constexpr unsigned level_document_version = 1;

// The level document of a scene: {"version": 1, "Level": the scene's pointer document}.
Json::Value level_document(const Scene& scene);

// Rebuilds the level's document from the scene and writes it to the level's path through the
// shared writer. The loaded flag is unchanged. A failed write keeps the old file, warns and gives
// false; the document in memory is the new one either way.
bool save_level(Level& level, const Scene& scene);

// Reads the level's document into the scene; the objects read are not yet in the scene (the
// caller enters them with ObjectManager::attach_all). A level that is not loaded reads nothing and
// says nothing. An old document first loads its "Registry" through resources. A document that
// cannot be read (no "Level", a broken table) is reported and leaves the scene as it was. Returns
// whether the scene now holds the document's content.
bool load_level_into(ResourceManager& resources, Level& level, Scene& scene);
// The name of the level whose document load_level_into is reading, empty outside such a read.
std::string& level_being_read();

// Makes the level file name (with ".level") in the levels folder from the scene: a new loaded
// resource, or the existing one of that name with the warning "Resource " + name +
// " already exists". A name that is no file name is refused (the name check's warning) and gives
// a null handle; so does nothing else.
ResourceHandler<Level> create_level(ResourceManager& resources, const std::string& name, const Scene& scene);

// Saves object and its subtree as the archetype name (with ".arch") in the archetypes folder; an
// existing archetype of that name is overwritten silently. The root is stored with the object's
// world transform; an object with a parent is detached while it is written and attached again as
// that parent's last child. A null object reports "Cannot create archetype of nullptr" and an
// invalid name the name check's warning; neither creates nor writes anything (null handle).
ResourceHandler<Archetype> create_archetype(ResourceManager& resources, const std::string& name,
                                            Object* object);
