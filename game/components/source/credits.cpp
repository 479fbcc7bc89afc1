#include "game/components/credits.h"

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/core/session.h"
#include "engine/core/window.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"

void Credits::on_logic_update(const LogicUpdate&)
{
    // With the HUD pass: draws the credits section by section with the exit hint, and leaves on
    // the exit input.
}

void RaveltoLogo::on_logic_update(const LogicUpdate&)
{
    m_elapsed += delta_time;
    if (m_elapsed < m_max_timer)
        return;
    static const std::string start_level = "level_start.level";
    ResourceManager* manager = current_resource_manager();
    const ResourceHandler<Level> level =
        manager != nullptr ? manager->get<Level>(start_level) : ResourceHandler<Level>();
    if (level)
    {
        // Acts after the frame; the request repeats every later frame of this scene until it does.
        queue_level_change(engine_state(), level);
        return;
    }
    if (!m_reported)
    {
        report_error(start_level + " not loaded.");
        m_reported = true;
    }
}
