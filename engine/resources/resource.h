// Resource records and their counted handles: every file the game reads from resources/ is one
// Resource, owned by the resource manager's tables; everything else refers to it through a
// ResourceHandler<T>, which counts how many handles point at it.
#pragma once

#include "engine/reflection/type_name.h"
#include "engine/resources/file_type.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class Resource
{
public:
    // A resource of the file folder + name. The scan builds resources not loaded; the creators of
    // new documents build them loaded. The reference count starts at 0.
    Resource(const std::string& name, const std::string& folder, FileType type, bool loaded);
    // Resources live in place inside their tables, where handles point straight at them.
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    // Not virtual: a resource is always destroyed as its own class, and never unloaded by it.
    ~Resource() = default;

    // Loads the data. A loaded resource warns "Resource already loaded: " + name and gives false;
    // otherwise do_load runs and its result becomes the loaded flag. A failed load is tried again
    // by the next call, but what it reports is told once: a retry that fails with the same
    // reports while the file is unchanged (same size and modification time) shows none of them;
    // a new report, a changed file or a load that succeeded in between shows them again.
    bool load();
    // Frees the data. A resource that is not loaded warns "Resource already unloaded: " + name;
    // otherwise do_unload runs, and a class that refuses (returns false) stays loaded.
    void unload();

    bool is_loaded() const { return m_loaded; }
    // The number of live handles that point at this resource.
    int64_t references() const { return m_references; }

    // Reads the file at m_path and builds the data; true when the data is ready.
    virtual bool do_load() { return true; }
    // Frees the data; true when it was freed.
    virtual bool do_unload() { return true; }
    // Drops the handles this resource holds to other resources (a mesh's material textures).
    // The manager calls it on every resource before any of its tables is destroyed.
    virtual void release_handles() {}

    // Set once at construction: the name is the resource's key in its table.
    const std::string m_name;   // file name with extension, no folder ("default.png")
    const std::string m_folder; // folder of the file, ending in '/' ("resources/textures/")
    const std::string m_path;   // m_folder + m_name; every read and write of the file uses it
    const FileType m_type;

private:
    template <typename T>
    friend class ResourceHandler;
    template <typename T>
    friend class ResourceTable;

    int64_t m_references = 0;
    bool m_loaded;
    // The reports of the last failed load and the file's state then, cleared by a load that works.
    std::vector<std::string> m_failure_reports;
    int64_t m_failed_file_time = 0;
    int64_t m_failed_file_size = -1;
    // The manager whose table holds this resource (0: none, such as a static record); a handle
    // keeps it to know whether the resource still exists.
    uint32_t m_owner = 0;
};

// Owners of resources are numbered for the life of the process. A handle whose owner is closed
// (its manager destroyed) does nothing, so handles in statics destroyed after the manager are safe.
uint32_t open_resource_owner();
void close_resource_owner(uint32_t owner);
bool resource_owner_alive(uint32_t owner);

// A counted, non-owning handle to a resource of class T. Construction from a resource and copying
// add one reference; assignment takes one from the old resource and adds one to the new;
// destruction and clear() give one back. A count of zero unloads nothing. Moving transfers the
// reference: the moved-from handle is null and no count changes.
template <typename T>
class ResourceHandler
{
public:
    ResourceHandler() = default;
    explicit ResourceHandler(T* resource) { attach(resource); }
    ResourceHandler(const ResourceHandler& other) { attach(other); }
    ResourceHandler(ResourceHandler&& other) noexcept : m_resource(other.m_resource), m_owner(other.m_owner)
    {
        other.m_resource = nullptr;
    }
    ~ResourceHandler() { detach(); }

    ResourceHandler& operator=(const ResourceHandler& other)
    {
        if (other.m_resource == m_resource && other.m_owner == m_owner)
            return *this;
        detach();
        attach(other);
        return *this;
    }
    ResourceHandler& operator=(ResourceHandler&& other) noexcept
    {
        if (&other == this)
            return *this;
        detach();
        m_resource = other.m_resource;
        m_owner = other.m_owner;
        other.m_resource = nullptr;
        return *this;
    }

    // Gives the reference back and leaves the handle null.
    void clear() { detach(); }

    // The resource, or null for a null handle and for one whose manager is gone.
    T* get() const { return alive() ? m_resource : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ResourceHandler& other) const
    {
        return m_resource == other.m_resource && m_owner == other.m_owner;
    }

private:
    static Resource* base(T* resource)
    {
        static_assert(std::is_base_of_v<Resource, T>, "handles point at resources");
        return resource;
    }
    bool alive() const { return m_resource && resource_owner_alive(m_owner); }
    void attach(T* resource)
    {
        m_resource = resource;
        m_owner = resource ? base(resource)->m_owner : 0;
        if (resource)
            ++base(resource)->m_references;
    }
    void attach(const ResourceHandler& other)
    {
        m_resource = other.m_resource;
        m_owner = other.m_owner;
        if (alive())
            ++base(m_resource)->m_references;
    }
    void detach()
    {
        if (alive())
            --base(m_resource)->m_references;
        m_resource = nullptr;
    }

    T* m_resource = nullptr;
    uint32_t m_owner = 0;
};
SPELL_CLASS_TEMPLATE(ResourceHandler)
