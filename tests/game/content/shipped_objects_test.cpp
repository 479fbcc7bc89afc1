// What the shipped levels and archetypes show of their objects, read from the files as they are
// saved: every coin shows the colour of the token type it pays, every drop throws the coin of the
// colour it drew, and no object of the game is the plain sphere the editor places.
#include "engine/utils/json_io.h"
#include "support/source_root.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path resources = std::filesystem::path(source_root) / "resources";

// A saved component: its class and its properties, of the object (owner) it belongs to.
struct SavedComponent
{
    std::string id;
    Json::Value properties;
};

// A shipped document's components by owner: every {"ID": class, "Value": {"Properties": {...,
// "owner": id}}} in it, nested ones (an object's children, a level's objects) included.
void collect_components(const Json::Value& value, std::map<Json::UInt64, std::vector<SavedComponent>>& out)
{
    if (value.isObject() && value["ID"].isString() && value["Value"].isObject() &&
        value["Value"]["Properties"].isObject() && value["Value"]["Properties"]["owner"].isUInt64())
    {
        const Json::Value& properties = value["Value"]["Properties"];
        out[properties["owner"].asUInt64()].push_back({value["ID"].asString(), properties});
    }
    if (value.isObject() || value.isArray())
        for (const Json::Value& part : value)
            collect_components(part, out);
}

// Every value of member name in value, at any depth.
void collect_members(const Json::Value& value, const std::string& name, std::vector<Json::Value>& out)
{
    if (value.isObject() && value.isMember(name))
        out.push_back(value[name]);
    if (value.isObject() || value.isArray())
        for (const Json::Value& part : value)
            collect_members(part, name, out);
}

struct ShippedDocument
{
    std::string name;
    Json::Value value;
};

// The game's shipped levels and archetypes. "default.level" is left out: it is the editor's level
// for a new session, not one the game plays.
std::vector<ShippedDocument> shipped_documents()
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"levels", "archetypes"})
        for (const auto& entry : std::filesystem::directory_iterator(resources / folder))
            if (entry.is_regular_file() && entry.path().filename() != "default.level")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ShippedDocument> documents;
    for (const std::filesystem::path& file : files)
    {
        Json::Value value;
        EXPECT_TRUE(read_json_file(file.string(), value)) << file;
        documents.push_back({file.filename().string(), value});
    }
    return documents;
}

const SavedComponent* component_of(const std::vector<SavedComponent>& components, const std::string& id)
{
    for (const SavedComponent& component : components)
        if (component.id == id)
            return &component;
    return nullptr;
}

// The token type (0 red, 1 blue, 2 yellow) that a colour shows, or -1 when it shows none of them.
int token_type_shown(const Json::Value& colour)
{
    const double r = colour[0].asDouble(), g = colour[1].asDouble(), b = colour[2].asDouble();
    if (r > 0.6 && g < 0.45 && b < 0.45)
        return 0;
    if (b > 0.6 && r < 0.45)
        return 1;
    if (r > 0.6 && g > 0.6 && b < 0.45)
        return 2;
    return -1;
}

// The token type of each archetype that is a coin.
std::map<std::string, int> coin_archetype_types(const std::vector<ShippedDocument>& documents)
{
    std::map<std::string, int> types;
    for (const ShippedDocument& document : documents)
    {
        std::map<Json::UInt64, std::vector<SavedComponent>> owners;
        collect_components(document.value, owners);
        for (const auto& [owner, components] : owners)
            if (const SavedComponent* token = component_of(components, "Token"))
                if (document.name.ends_with(".arch"))
                    types[document.name] = token->properties["m_type"].asInt();
    }
    return types;
}
} // namespace

// Every coin in a shipped level or archetype is the coin model in the colour of its token type, and
// every drop's coins by colour (red, blue, yellow) are the coin archetypes of those types, so that a
// thrown coin looks like what it pays.
TEST(ShippedObjectsTest, EveryCoinShowsTheColourOfItsTokenType)
{
    const std::vector<ShippedDocument> documents = shipped_documents();
    int coins = 0;
    int drops = 0;
    const std::map<std::string, int> coin_types = coin_archetype_types(documents);
    for (const ShippedDocument& document : documents)
    {
        SCOPED_TRACE(document.name);
        std::map<Json::UInt64, std::vector<SavedComponent>> owners;
        collect_components(document.value, owners);
        for (const auto& [owner, components] : owners)
        {
            const SavedComponent* token = component_of(components, "Token");
            if (token == nullptr)
                continue;
            ++coins;
            const SavedComponent* model = component_of(components, "Model");
            ASSERT_NE(model, nullptr) << "a coin without a model";
            EXPECT_EQ(model->properties["m_mesh"]["Resource Name"].asString(), "coin.dae");
            const Json::Value& materials = model->properties["m_materials"];
            ASSERT_TRUE(materials.isArray() && !materials.empty());
            EXPECT_EQ(token_type_shown(materials[0]["Value"]["DiffuseColor"]),
                      token->properties["m_type"].asInt())
                << "a coin of token type " << token->properties["m_type"].asInt() << " shows the colour "
                << materials[0]["Value"]["DiffuseColor"].toStyledString();
        }
        std::vector<Json::Value> lists;
        collect_members(document.value, "m_coin_archs", lists);
        for (const Json::Value& list : lists)
        {
            ++drops;
            ASSERT_TRUE(list.isArray());
            ASSERT_EQ(list.size(), 3u);
            for (Json::ArrayIndex i = 0; i < 3; ++i)
            {
                const std::string name = list[i]["Resource Name"].asString();
                const auto type = coin_types.find(name);
                ASSERT_NE(type, coin_types.end())
                    << "the coin " << i << " of a drop is no coin archetype: " << name;
                EXPECT_EQ(type->second, static_cast<int>(i)) << "the coin " << i << " of a drop is " << name;
            }
        }
    }
    // The three coin archetypes, the coins placed in the levels and the drops of the enemies, the
    // arena and the chest are all looked at.
    EXPECT_EQ(coin_types.size(), 3u);
    EXPECT_GT(coins, 3);
    EXPECT_GT(drops, 3);
}

// Every object of the game shows a model of its own: none is the plain sphere that the editor gives
// a new object, and every model names a mesh that is shipped.
TEST(ShippedObjectsTest, NoShippedObjectIsThePlainSphere)
{
    int models = 0;
    for (const ShippedDocument& document : shipped_documents())
    {
        SCOPED_TRACE(document.name);
        std::map<Json::UInt64, std::vector<SavedComponent>> owners;
        collect_components(document.value, owners);
        for (const auto& [owner, components] : owners)
            for (const SavedComponent& component : components)
            {
                if (component.id != "Model")
                    continue;
                ++models;
                const std::string mesh = component.properties["m_mesh"]["Resource Name"].asString();
                EXPECT_NE(mesh, "sphere.obj");
                EXPECT_TRUE(std::filesystem::is_regular_file(resources / "meshes" / mesh)) << mesh;
            }
    }
    EXPECT_GT(models, 0);
}
