/*
 * Finds the resource files below a root folder, enters each one in the tables whose rules it
 * meets, and hands out handles by name. scan_resources walks the folders and passes recognised
 * files to register_file, which adds unloaded entries; get later looks a name up in the table of
 * its class and loads the resource if needed. The manager and its tables share one owner number,
 * open from construction until the destructor closes it. A process-wide pointer names the current
 * manager without owning it.
 */
#include "engine/resources/resource_manager.h"

#include "engine/resources/audio_bank.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/font.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

// The fifteen tables in declaration order; members are destroyed in the reverse order.
struct ResourceManager::Tables
{
    explicit Tables(uint32_t owner)
        : sessions(owner), fonts(owner), collision_tables(owner), animations(owner), texture_names(owner),
          editor_trees(owner), transform_animations(owner), trees(owner), master_banks(owner), banks(owner),
          sounds(owner), archetypes(owner), levels(owner), meshes(owner), textures(owner)
    {
    }

    ResourceTable<SessionDataResource> sessions;
    ResourceTable<Font> fonts;
    ResourceTable<ColTable> collision_tables;
    ResourceTable<AnimDummy> animations;
    ResourceTable<TextureDummy> texture_names;
    ResourceTable<BehaviourTree_Editor> editor_trees;
    ResourceTable<TransformAnimationResource> transform_animations;
    ResourceTable<BehaviourTree> trees;
    ResourceTable<MasterAudioBank> master_banks;
    ResourceTable<AudioBank> banks;
    ResourceTable<Sound> sounds;
    ResourceTable<Archetype> archetypes;
    ResourceTable<Level> levels;
    ResourceTable<Mesh> meshes;
    ResourceTable<Texture> textures;

    // Has no general body: each class gets its own specialisation from ZELK_RESOURCE_TABLE, so a
    // class without such a line has no table to return.
    template <typename T>
    ResourceTable<T>& of();
};

// The bodies of table and get are in this source file, so they are instantiated here for other
// files to link against. The specialisation of of comes first because instantiating table uses it.
#define ZELK_RESOURCE_TABLE(T, member)                                                                       \
    template <>                                                                                              \
    ResourceTable<T>& ResourceManager::Tables::of<T>()                                                       \
    {                                                                                                        \
        return member;                                                                                       \
    }                                                                                                        \
    template ResourceTable<T>& ResourceManager::table<T>();                                                  \
    template ResourceHandler<T> ResourceManager::get<T>(std::string_view);

template <typename T>
ResourceTable<T>& ResourceManager::table()
{
    return m_tables->of<T>();
}

// An unknown name gives a default handle. The result of load is not checked, so after a failed
// load the handle still refers to the unloaded resource and the next get tries again.
template <typename T>
ResourceHandler<T> ResourceManager::get(std::string_view name)
{
    T* resource = table<T>().find(name);
    if (!resource)
        return {};
    // Resource::load warns and returns false for a resource that is already loaded, hence the
    // test.
    if (!resource->is_loaded())
        resource->load();
    return ResourceHandler<T>(resource);
}

ZELK_RESOURCE_TABLE(SessionDataResource, sessions)
ZELK_RESOURCE_TABLE(Font, fonts)
ZELK_RESOURCE_TABLE(ColTable, collision_tables)
ZELK_RESOURCE_TABLE(AnimDummy, animations)
ZELK_RESOURCE_TABLE(TextureDummy, texture_names)
ZELK_RESOURCE_TABLE(BehaviourTree_Editor, editor_trees)
ZELK_RESOURCE_TABLE(TransformAnimationResource, transform_animations)
ZELK_RESOURCE_TABLE(BehaviourTree, trees)
ZELK_RESOURCE_TABLE(MasterAudioBank, master_banks)
ZELK_RESOURCE_TABLE(AudioBank, banks)
ZELK_RESOURCE_TABLE(Sound, sounds)
ZELK_RESOURCE_TABLE(Archetype, archetypes)
ZELK_RESOURCE_TABLE(Level, levels)
ZELK_RESOURCE_TABLE(Mesh, meshes)
ZELK_RESOURCE_TABLE(Texture, textures)

#undef ZELK_RESOURCE_TABLE

namespace
{
ResourceManager*& current_manager()
{
    static ResourceManager* manager = nullptr;
    return manager;
}

bool is_image(FileType type)
{
    return type == FileType::png || type == FileType::jpg || type == FileType::tga;
}

bool is_sound(FileType type)
{
    return type == FileType::wav || type == FileType::mp3 || type == FileType::ogg || type == FileType::mpeg;
}

// The entry starts unloaded. Resource joins folder and name as they are, so the folder must end in
// a slash: "data/" and "a.png" give "data/a.png".
template <typename T>
void enter(ResourceTable<T>& table, const ScannedFile& file)
{
    table.insert(file.name, file.folder, file.type, false);
}

struct ListedEntry
{
    std::string name;
    bool folder;
};
} // namespace

// Members are initialised in declaration order, so m_owner must stay declared before m_tables,
// which takes its number. The tables are empty until scan_resources runs.
ResourceManager::ResourceManager(std::string root)
    : m_root(std::move(root)), m_owner(open_resource_owner()), m_tables(std::make_unique<Tables>(m_owner))
{
}

ResourceManager::~ResourceManager()
{
    // Another manager may have been made current since, and its pointer must survive.
    if (current_manager() == this)
        current_manager() = nullptr;
    // Handles are released and the owner closed while the entries still exist; the tables go last.
    // A handle that outlives the manager can then learn from resource_owner_alive that its owner
    // is gone.
    for_each_table(
        [](auto& table)
        {
            for (auto& entry : table)
                entry.second.release_handles();
        });
    close_resource_owner(m_owner);
    m_tables.reset();
}

void ResourceManager::scan_resources()
{
    namespace fs = std::filesystem;
    std::vector<std::string> folders{m_root};
    std::vector<ListedEntry> entries;
    // Folders appended during the walk are taken in their turn, so the walk is breadth first.
    for (size_t index = 0; index < folders.size(); ++index)
    {
        // A copy, since push_back below may reallocate the vector and leave a reference dangling.
        const std::string folder = folders[index];
        entries.clear();
        std::error_code error;
        fs::directory_iterator listing(folder, error);
        // A folder that cannot be opened yields no entries; an error midway ends the listing but
        // keeps the entries read so far.
        for (; !error && listing != fs::directory_iterator(); listing.increment(error))
        {
            const std::string& entry_path = listing->path().native();
            // "data/ui/a.png" gives "a.png". Without a slash, npos + 1 wraps to 0 and the whole
            // path is the name.
            std::string name = entry_path.substr(entry_path.rfind('/') + 1);
            // Covers hidden files and folders, and the writer's leftover temporary files.
            if (name.empty() || name[0] == '.')
                continue;
            std::error_code kind_error;
            // A linked folder does not count as a folder, so links cannot lead the walk round in a
            // circle.
            const bool is_folder = !listing->is_symlink(kind_error) && listing->is_directory(kind_error);
            entries.push_back({std::move(name), is_folder});
        }
        // Directory order is unspecified; sorting makes the order of registration repeatable.
        std::sort(entries.begin(), entries.end(),
                  [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });

        // One record per folder, so the folder text is built once for all of its files.
        ScannedFile file{FileType::other, folder + '/', {}};
        for (ListedEntry& entry : entries)
        {
            if (entry.folder)
            {
                folders.push_back(file.folder + entry.name);
                continue;
            }
            if (entry.name.find('.') == std::string::npos)
                continue;
            file.type = file_type_of(entry.name);
            if (file.type == FileType::other)
                continue;
            file.name = std::move(entry.name);
            register_file(file);
        }
    }
}

// The tests are independent, not alternatives, so one file can enter several tables: "hero.png"
// goes into both textures and texture_names.
void ResourceManager::register_file(const ScannedFile& file)
{
    // The rules in processing order.
    Tables& t = *m_tables;
    const FileType type = file.type;
    if (is_image(type))
        enter(t.textures, file);
    if (is_mesh_file(file.name, type))
        enter(t.meshes, file);
    if (type == FileType::level)
        enter(t.levels, file);
    if (type == FileType::arch)
        enter(t.archetypes, file);
    if (is_sound(type))
        enter(t.sounds, file);
    if (type == FileType::bank)
        enter(t.banks, file);
    if (type == FileType::bank_master)
        enter(t.master_banks, file);
    if (type == FileType::tree)
        enter(t.trees, file);
    if (type == FileType::animtr)
        enter(t.transform_animations, file);
    if (type == FileType::editor_tree)
        enter(t.editor_trees, file);
    if (is_image(type))
        enter(t.texture_names, file);
    // Goes by the name, not the type, and needs the second dot: "run.anim.json" matches,
    // "run.anim" does not.
    if (file.name.find(".anim.") != std::string::npos)
        enter(t.animations, file);
    if (type == FileType::table)
        enter(t.collision_tables, file);
    if (type == FileType::ttf || type == FileType::otf)
        enter(t.fonts, file);
    if (type == FileType::session_data)
        enter(t.sessions, file);
}

// Returns the manager it replaces, so a caller can put it back afterwards. Ownership does not
// change.
ResourceManager* set_current_resource_manager(ResourceManager* manager)
{
    ResourceManager* previous = current_manager();
    current_manager() = manager;
    return previous;
}

ResourceManager* current_resource_manager()
{
    return current_manager();
}
