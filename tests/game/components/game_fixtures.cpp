/*
 * Turns saved JSON into comparable or deliberately changed forms, and stocks a resource manager
 * for the tests that need one. A component's output from written() can pass through altered() and
 * be read back, while keys_of() and names_of() give two sets that compare its members with a
 * property list. The fixture fills its own tables and makes them current for as long as it lives.
 * One type list, GameTables, drives both the filling and the reference count, so the two cover the
 * same tables.
 */
#include "game_fixtures.h"

#include "engine/reflection/serializable.h"
#include "engine/resources/font.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_table.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/utils/json_io.h"

#include <utility>

Json::Value json(const std::string& text)
{
    Json::Value value;
    // A failed expectation is not fatal: the test goes on with whatever value holds.
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

std::string text_of(const Json::Value& json)
{
    return json.toStyledString();
}

Json::Value written(const Serializable& value)
{
    Json::Value json;
    value.to_json(json);
    return json;
}

Json::Value altered(const Json::Value& json)
{
    switch (json.type())
    {
    case Json::realValue:
        // Members are floats: the new value is one a float holds exactly.
        return static_cast<double>(json.asFloat() + 1.25f);
    case Json::intValue:
        return Json::Value(json.asInt() + 3);
    case Json::uintValue:
        return Json::Value(json.asUInt() + 3u);
    case Json::booleanValue:
        return !json.asBool();
    case Json::stringValue:
        return json.asString() + "x";
    case Json::arrayValue:
    {
        Json::Value result(Json::arrayValue);
        for (const Json::Value& element : json)
            result.append(altered(element));
        return result;
    }
    case Json::objectValue:
    {
        Json::Value result(Json::objectValue);
        // A reference is replaced whole, so members beside "Resource Name" are dropped and the
        // result names a resource that the fixture has loaded.
        if (json.isMember("Resource Name"))
        {
            result["Resource Name"] = "thing";
            return result;
        }
        for (const std::string& key : json.getMemberNames())
            result[key] = key == "ID" ? json[key] : altered(json[key]);
        return result;
    }
    default:
        return json;
    }
}

int count_resource_references(const Json::Value& json)
{
    // A reference counts once and is not searched further.
    if (json.isObject() && json.isMember("Resource Name"))
        return 1;
    int count = 0;
    if (json.isArray() || json.isObject())
    {
        for (const Json::Value& element : json)
            count += count_resource_references(element);
    }
    return count;
}

std::set<std::string> keys_of(const Json::Value& json)
{
    std::set<std::string> keys;
    if (json.isObject())
    {
        for (const std::string& key : json.getMemberNames())
            keys.insert(key);
    }
    return keys;
}

std::set<std::string> names_of(const std::string& list)
{
    std::set<std::string> names;
    std::string name;
    // The added comma ends the last name: "m_a, m_b" gives m_a and m_b. Empty names are skipped.
    for (const char c : list + ",")
    {
        if (c == ',')
        {
            if (!name.empty())
                names.insert(name);
            name.clear();
        }
        else if (c != ' ')
            name += c;
    }
    return names;
}

namespace
{
// Every table that a game member refers to, each with a loaded resource named "thing".
template <class... T>
struct Tables
{
    static void fill(ResourceManager& manager)
    {
        (manager.table<T>().insert("thing", "resources/", FileType::other, true), ...);
    }
    static std::int64_t references(ResourceManager& manager)
    {
        // find() must succeed in each table, so fill() has to run first.
        return (manager.table<T>().find("thing")->references() + ...);
    }
};
using GameTables = Tables<Sound, Archetype, Texture, Font, Level, SessionDataResource, Mesh>;
} // namespace

GameResourcesTest::GameResourcesTest()
{
    GameTables::fill(m_resources);
    m_resources.table<Texture>().insert("white.png", "resources/textures/", FileType::png, true);
    m_resources.table<Font>().insert("American Desktop.ttf", "resources/fonts/", FileType::ttf, true);
    // The manager replaced here is kept for the destructor to put back.
    m_previous = set_current_resource_manager(&m_resources);
}

GameResourcesTest::~GameResourcesTest()
{
    // Runs before m_resources is destroyed, so the current manager never points at a dead one.
    set_current_resource_manager(m_previous);
}

std::int64_t GameResourcesTest::thing_references()
{
    return GameTables::references(m_resources);
}
