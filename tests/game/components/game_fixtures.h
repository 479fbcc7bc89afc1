// Fixture for the game component and value tests: a resource manager installed as the engine's,
// holding one resource named "thing" in every table a game member refers to (plus the UI
// elements' "white.png" and "American Desktop.ttf"), and JSON helpers that turn any saved form
// into a different one of the same shape, so a round trip shows that every key is read back.
#pragma once

#include "engine/resources/resource_manager.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdint>
#include <set>
#include <string>

class Serializable;

// The text as JSON; a parse failure fails the test.
Json::Value json(const std::string& text);
// The styled text of a value, for comparisons that show what differs.
std::string text_of(const Json::Value& json);
// What value.to_json writes into a null value.
Json::Value written(const Serializable& value);

// The same shape with every value changed: reals +1.25 (as floats), integers +3, booleans flipped, strings
// with "x" appended, resource names "thing", the "Value" of a tagged value altered, its "ID"
// kept; arrays and objects element by element, null stays null.
Json::Value altered(const Json::Value& json);
// The number of resource references ({"Resource Name": ...}) in json, at any depth.
int count_resource_references(const Json::Value& json);
// The member names of an object, sorted.
std::set<std::string> keys_of(const Json::Value& json);
// The names of a property list ("m_a, m_b").
std::set<std::string> names_of(const std::string& list);

class GameResourcesTest : public testing::Test
{
protected:
    GameResourcesTest();
    ~GameResourcesTest() override;

    // The references held on every resource named "thing", all tables together.
    std::int64_t thing_references();

    ResourceManager m_resources{"resources"};
    ResourceManager* m_previous = nullptr;
};
