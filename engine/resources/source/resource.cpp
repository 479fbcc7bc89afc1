#include "engine/resources/resource.h"

#include "engine/base/report.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
// The size and modification time of the file, or -1 and 0 when it cannot be read.
std::pair<int64_t, int64_t> file_state(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {0, -1};
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return {0, static_cast<int64_t>(size)};
    return {static_cast<int64_t>(time.time_since_epoch().count()), static_cast<int64_t>(size)};
}
} // namespace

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
    const auto [time, size] = file_state(m_path);
    std::vector<std::string> told;
    if (time == m_failed_file_time && size == m_failed_file_size)
        told = std::move(m_failure_reports);
    ReportRepeatFilter filter(std::move(told));
    m_loaded = do_load();
    if (m_loaded)
    {
        m_failure_reports.clear();
        m_failed_file_size = -1;
        m_failed_file_time = 0;
    }
    else
    {
        m_failure_reports = filter.made();
        m_failed_file_time = time;
        m_failed_file_size = size;
    }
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
