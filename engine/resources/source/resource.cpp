#include "engine/resources/resource.h"

#include "engine/core/report.h"

#include <vector>

Resource::Resource(const std::string& name, const std::string& folder, FileType type, bool loaded)
    : m_name(name), m_folder(folder), m_path(folder + name), m_type(type), m_loaded(loaded)
{
}

bool Resource::load()
{
    if (m_loaded)
    {
        report_warning("Resource already loaded: " + m_name);
        return false;
    }
    m_loaded = do_load();
    return m_loaded;
}

void Resource::unload()
{
    if (!m_loaded)
    {
        report_warning("Resource already unloaded: " + m_name);
        return;
    }
    m_loaded = !do_unload();
}

namespace
{
// Which owners are open, by number; owner 0 stands for "no manager" and never closes. The list
// is made once and never destroyed, so handles destroyed at exit, after every other static,
// can still ask it.
std::vector<bool>& resource_owners()
{
    static std::vector<bool>* owners = new std::vector<bool>{true};
    return *owners;
}
} // namespace

uint32_t open_resource_owner()
{
    std::vector<bool>& owners = resource_owners();
    owners.push_back(true);
    return static_cast<uint32_t>(owners.size() - 1);
}

void close_resource_owner(uint32_t owner)
{
    std::vector<bool>& owners = resource_owners();
    if (owner != 0 && owner < owners.size())
        owners[owner] = false;
}

bool resource_owner_alive(uint32_t owner)
{
    const std::vector<bool>& owners = resource_owners();
    return owner < owners.size() && owners[owner];
}
