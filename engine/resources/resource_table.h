// One table of the resource manager: the resources of one class by name. Resources are built in
// place inside the map's nodes and never move, so handles can point straight at them.
#pragma once

#include "engine/resources/resource.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

template <typename T>
class ResourceTable
{
public:
    // Names compare byte by byte as unsigned bytes (std::string's order), with case; lookups by
    // string_view allocate nothing.
    using Map = std::map<std::string, T, std::less<>>;

    // owner: the number of the manager that holds the table (0 for a table on its own).
    explicit ResourceTable(uint32_t owner = 0) : m_owner(owner) {}
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;

    // The resource of that name, or null.
    T* find(std::string_view name)
    {
        auto found = m_resources.find(name);
        return found == m_resources.end() ? nullptr : &found->second;
    }
    const T* find(std::string_view name) const
    {
        auto found = m_resources.find(name);
        return found == m_resources.end() ? nullptr : &found->second;
    }

    // Builds a resource of the file folder + name unless the name is taken; a taken name keeps
    // its resource. Returns the resource now under the name and whether it is the new one.
    std::pair<T*, bool> insert(const std::string& name, const std::string& folder, FileType type, bool loaded)
    {
        // The scan lists each folder in name order, so a name usually belongs right after the
        // previous one: hinted there, the insertion costs two comparisons instead of a search.
        const size_t size_before = m_resources.size();
        const auto entry = m_resources.try_emplace(m_hint, name, name, folder, type, loaded);
        const bool inserted = m_resources.size() != size_before;
        if (inserted)
            entry->second.m_owner = m_owner;
        m_hint = std::next(entry);
        return {&entry->second, inserted};
    }

    // Iteration runs in name order over (name, resource) pairs.
    typename Map::iterator begin() { return m_resources.begin(); }
    typename Map::iterator end() { return m_resources.end(); }
    typename Map::const_iterator begin() const { return m_resources.begin(); }
    typename Map::const_iterator end() const { return m_resources.end(); }
    size_t size() const { return m_resources.size(); }
    bool empty() const { return m_resources.empty(); }

private:
    Map m_resources;
    typename Map::iterator m_hint = m_resources.end();
    uint32_t m_owner;
};
