// The resource manager: the one owner of every file-backed resource. It lists the resources/
// tree once at start-up into fifteen per-class tables keyed by file name, and hands out counted
// handles by class and name, loading a resource on its first use.
#pragma once

#include "engine/resources/resource.h"
#include "engine/resources/resource_table.h"

#include <memory>
#include <string>
#include <string_view>

class SessionDataResource;
class Font;
class ColTable;
class AnimDummy;
class TextureDummy;
class BehaviourTree_Editor;
class TransformAnimationResource;
class BehaviourTree;
class MasterAudioBank;
class AudioBank;
class Sound;
class Archetype;
class Level;
class Mesh;
class Texture;

// What the scan hands to registration for one file.
struct ScannedFile
{
    FileType type;
    std::string folder; // the folder path followed by '/'
    std::string name;   // the file name with its extension
};

class ResourceManager
{
public:
    // Fifteen empty tables, in declaration order: SessionDataResource, Font, ColTable, AnimDummy,
    // TextureDummy, BehaviourTree_Editor, TransformAnimationResource, BehaviourTree,
    // MasterAudioBank, AudioBank, Sound, Archetype, Level, Mesh, Texture. The root is the folder
    // that scan_resources lists ("resources", relative to the working folder); the creators of
    // new documents put their files in its sub-folders.
    explicit ResourceManager(std::string root = "resources");
    // First every resource releases the handles it holds, then handles still alive anywhere
    // turn inert, then the tables go in reverse declaration order; no resource is unloaded.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    const std::string& root() const { return m_root; }

    // Lists the root folder breadth first (each folder's entries in byte order of their names,
    // symbolic links to folders not followed) and registers every file of a known type. Names
    // beginning with '.', names without '.' and files of type "other" are skipped; a folder that
    // cannot be listed is skipped. Nothing is loaded and nothing is reported.
    void scan_resources();
    // Enters one file into every table whose rule it meets, in processing order; a name already
    // in a table keeps its first resource there.
    void register_file(const ScannedFile& file);

    // A handle to T's resource of that name, loaded first when it is not (a failed load is
    // reported by the resource and tried again by the next get). The count gains one even when
    // the load failed. An unknown name gives a null handle, silently.
    template <typename T>
    ResourceHandler<T> get(std::string_view name);

    // The table of T, to iterate in name order or to insert resources created at run time.
    template <typename T>
    ResourceTable<T>& table();

    // Calls visit(table<T>()) for the fifteen tables in processing order, the reverse of the
    // declaration order: Texture, Mesh, Level, Archetype, Sound, AudioBank, MasterAudioBank,
    // BehaviourTree, TransformAnimationResource, BehaviourTree_Editor, TextureDummy, AnimDummy,
    // ColTable, Font, SessionDataResource. The caller needs the classes' headers.
    template <typename Visit>
    void for_each_table(Visit&& visit)
    {
        visit(table<Texture>());
        visit(table<Mesh>());
        visit(table<Level>());
        visit(table<Archetype>());
        visit(table<Sound>());
        visit(table<AudioBank>());
        visit(table<MasterAudioBank>());
        visit(table<BehaviourTree>());
        visit(table<TransformAnimationResource>());
        visit(table<BehaviourTree_Editor>());
        visit(table<TextureDummy>());
        visit(table<AnimDummy>());
        visit(table<ColTable>());
        visit(table<Font>());
        visit(table<SessionDataResource>());
    }

private:
    struct Tables;

    std::string m_root;
    uint32_t m_owner;
    std::unique_ptr<Tables> m_tables;
};

// The manager the engine runs with. The engine state installs its own manager when it is built
// and the manager removes itself when it is destroyed; code with no manager at hand (reading a
// resource reference from JSON) uses it. Null while none is installed. Returns the previous one.
ResourceManager* set_current_resource_manager(ResourceManager* manager);
ResourceManager* current_resource_manager();
