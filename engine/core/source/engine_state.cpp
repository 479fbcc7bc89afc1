/*
 * Orders level handles by name and finds a level's scene in the process-wide engine state, which
 * is built on first use.
 */
#include "engine/core/engine.h"

#include "engine/core/level.h"

bool LevelNameOrder::operator()(const ResourceHandler<Level>& a, const ResourceHandler<Level>& b) const
{
    const Level* left = a.get();
    const Level* right = b.get();
    // Null handles sort first and equal each other: (null, A) gives true, (A, null) and (null,
    // null) give false.
    if (left == nullptr || right == nullptr)
        return left == nullptr && right != nullptr;
    return left->m_name < right->m_name;
}

Scene* EngineState::find_scene(const ResourceHandler<Level>& level) const
{
    if (!level)
        return nullptr;
    const auto found = m_level_scenes.find(level);
    return found == m_level_scenes.end() ? nullptr : found->second;
}

void EngineState::clear_scene_map()
{
    m_level_scenes.clear();
}

std::string EngineState::get_current_level_name() const
{
    return m_current_level ? m_current_level->m_name : std::string();
}

EngineState& engine_state()
{
    static EngineState state;
    return state;
}
