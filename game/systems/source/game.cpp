#include "game/systems/game.h"

#include "engine/serialization/json_values.h"

namespace
{
// The saved members under their keys, in the order they are written.
template <class Record, class Visit>
void for_each_saved_member(Record& game, Visit&& visit)
{
    visit("MaxAmmo", game.m_max_ammo);
    visit("RedValue", game.m_red_value);
    visit("BlueValue", game.m_blue_value);
    visit("YellowValue", game.m_yellow_value);
}
} // namespace

void Game::to_json(Json::Value& value) const
{
    for_each_saved_member(*this, [&](const char* key, const unsigned int& member)
                          { write_member(member, json_member_to_write(value, key)); });
}

void Game::from_json(const Json::Value& value)
{
    for_each_saved_member(*this,
                          [&](const char* key, unsigned int& member)
                          {
                              if (!read_member(member, json_member(value, key)))
                                  note_ignored_value(key);
                          });
}

Game& game_record()
{
    static Game record;
    return record;
}
