#include "engine/core/game_link.h"

namespace
{
GameLink*& installed_link()
{
    static GameLink* link = nullptr;
    return link;
}
} // namespace

GameLink* game_link()
{
    return installed_link();
}

GameLink* install_game_link(GameLink* link)
{
    GameLink* const previous = installed_link();
    installed_link() = link;
    return previous;
}
