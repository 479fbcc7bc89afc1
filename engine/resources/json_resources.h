// JSON document resources: sessions, collision tables, levels, behaviour trees, behaviour-tree
// editor layouts, transform animations and archetypes each hold one JSON document and share one
// way of loading, unloading and saving it. What a document contains is its users' business.
#pragma once

#include "engine/reflection/type_name.h"
#include "engine/resources/resource.h"

#include <json/value.h>

#include <string>

class ResourceManager;

// Reads the file at the resource's path into document (the shared JSON reader): a file that
// cannot be opened or parsed is reported and gives false, and the document stays as it was.
bool load_json_document(const Resource& resource, Json::Value& document);
// Empties the document: an object loses its members, an array its elements; a single value
// (which jsoncpp cannot clear) becomes null. Always succeeds.
bool unload_json_document(Json::Value& document);
// Replaces document by a copy of replacement and writes it to the resource's path through the
// shared writer. On a failed write the new document stays in memory, the writer's warning
// "Could not open file for writing: " + path + " (" + cause + ")" is reported and the result is
// false.
bool save_json_document(const Resource& resource, Json::Value& document, const Json::Value& replacement);

// Each class adds one document, null until the first load, to Resource and loads, unloads and
// saves it through the functions above.

// Session data, file type "session_data", new files in "resources/sessions/".
class SessionDataResource : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    Json::Value m_document;
};

class CollisionTable;

// Collision table, "table", new files in "resources/colision_tables/" (create_collision_table).
// The document is [{"Value": {"CollisionTable": rows}, "ID": "CollisionTable"}, null]; the two
// table operations are defined with CollisionTable (engine/physics/collision_table.h).
class ColTable : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    // The table the document holds, loading the file first when needed; always one cell per pair
    // of groups. An unreadable file (reported by the loader) gives every cell 0; a document of the
    // wrong shape is read as far as it goes and warned about once, naming the file. Neither the
    // document nor the file is changed.
    CollisionTable get_table();
    // The document becomes the table's document and is written to the file through the shared
    // writer, which replaces the file whole or, failing, leaves it as it was and warns; returns
    // whether the file was written.
    bool save_table(const CollisionTable& table);

    Json::Value m_document;
};

// Level, "level", new files in "resources/levels/".
class Level : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    Json::Value m_document;
};

// Behaviour tree, "tree"; trees are only saved back to their own files.
class BehaviourTree : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    Json::Value m_document;
};

// Behaviour-tree editor layout, "editor_tree", new files in "resources/blueprints/editor/".
class BehaviourTree_Editor : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    Json::Value m_document;
};

class TransformAnimator;

// Transform animation, "animtr", new files in "resources/animation_data/". The document holds the
// six key tracks of a TransformAnimator under "KeyPos", "KeySc", "KeyRot", "KeyPosS", "KeyScS" and
// "KeyRotS", each a pointer document [keys, null] whose keys are [{"Key": time, "Value": [x, y, z]
// or [x, y, z, w]}, ...] in track order, or null for an empty track.
class TransformAnimationResource : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    // The document becomes the animator's six tracks and is written to the file; a file that
    // cannot be written is warned about by the shared writer, and the document keeps the tracks.
    void save(const TransformAnimator& animator);
    // Copies the document's tracks into the animator, in their file order (not sorted), loading
    // the file first when the resource is not loaded (a session change may have unloaded it). A track
    // whose keys are not an array (null, missing, of another kind) leaves the animator's track as
    // it is; values of the wrong kind keep their defaults (time 0, zero vector, identity rotation)
    // and are warned about once.
    void load_into(TransformAnimator& animator);

    Json::Value m_document;
};

// Archetype, "arch", new files in "resources/archetypes/".
class Archetype : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override { return load_json_document(*this, m_document); }
    bool do_unload() override { return unload_json_document(m_document); }

    Json::Value m_document;
};
SPELL_CLASS(Archetype)
SPELL_CLASS(BehaviourTree)

// Replaces the resource's document by a copy of document and writes it to the resource's file;
// returns whether the file was written (the document in memory is replaced either way).
template <typename Document>
bool save_json_resource(Document& resource, const Json::Value& document)
{
    return save_json_document(resource, resource.m_document, document);
}

// A new, empty session document of that name (".session_data" already appended by the caller) in
// the manager's "sessions/" folder, loaded, with a null document; no file is written. A name that
// is already a session warns "Resource " + name + " already exists" and gives the existing
// session unchanged. A name that is no valid file name is refused with the name check's warning
// and gives a null handle.
ResourceHandler<SessionDataResource> create_session_data(ResourceManager& manager, const std::string& name);

// A new editor layout of that name in the manager's "blueprints/editor/" folder, holding the
// document and saved at once. A name that already exists warns "Resource " + name +
// " already exists", and that layout takes the document and is written to its own path. An
// invalid name is refused as for create_session_data.
ResourceHandler<BehaviourTree_Editor> create_editor_tree(ResourceManager& manager, const std::string& name,
                                                         const Json::Value& document);

// A new animation of that name (".animtr" already appended by the caller) in the manager's
// "animation_data/" folder, loaded, holding the animator's tracks and written at once. A name that
// already exists warns "Resource " + name + " already exists", and that animation takes the tracks
// and is written to its own path. An invalid name is refused as for create_session_data.
ResourceHandler<TransformAnimationResource> create_animation_resource(ResourceManager& manager,
                                                                      const std::string& name,
                                                                      const TransformAnimator& animator);
