// The engine value types that the catalogue's members hold, as data: their JSON keys, their reading
// rules and their copies (Material 8.108, Animation 9.117, ParticleEmitterData and ParticleID 9.108,
// Collider_Mesh 10.106, StudioEvent 11.102, RawTextureHandler 16.102).
#include "component_fixtures.h"

#include "engine/audio/studio_event.h"
#include "engine/components/model.h"
#include "engine/core/level.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/particles.h"
#include "engine/level_data/raw_texture.h"
#include "engine/physics/collider_mesh.h"
#include "engine/resources/material.h"

#include <gtest/gtest.h>

#include <json/reader.h>

namespace
{
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Starts from a null value, so a type whose to_json writes nothing yields null. The ParticleID and
// RawTextureHandler tests rely on that.
template <class T>
Json::Value json_of(const T& value)
{
    Json::Value json;
    value.to_json(json);
    return json;
}

// An empty handle gives the text "null" instead of being dereferenced, so a texture that was not
// found shows up as a readable mismatch.
std::string name_of(const ResourceHandler<Texture>& handle)
{
    return handle ? handle->m_name : std::string("null");
}
} // namespace

// Installs a scanned set of textures as the current resource manager before a test body runs,
// because a Material gets its default textures as soon as it is constructed.
class ValueTypes : public ::testing::Test
{
protected:
    ValueTypes()
    {
        // The files must exist before scan_resources() runs, or the manager would not find them.
        // The first four are the defaults and fallbacks the tests expect; brick.png is the
        // ordinary texture that a material can name.
        m_fixture.m_tree.touch({"default.png", "white.png", "normal.png", "error.png", "brick.png"});
        m_resources = std::make_unique<ResourceManager>(m_fixture.m_tree.path());
        m_resources->scan_resources();
        m_previous = set_current_resource_manager(m_resources.get());
    }
    // The destructor body runs before the members are destroyed, so the earlier manager is current
    // again by the time m_resources is freed.
    ~ValueTypes() override { set_current_resource_manager(m_previous); }

    // Declared before m_resources, so the file tree is built first and outlives the manager that
    // scans it.
    CatalogueFixture m_fixture;
    std::unique_ptr<ResourceManager> m_resources;
    ResourceManager* m_previous = nullptr;
};

TEST_F(ValueTypes, MaterialDefaultsAndKeys)
{
    const Material material;
    EXPECT_EQ(name_of(material.m_diffuse), "default.png");
    EXPECT_EQ(name_of(material.m_specular), "white.png");
    EXPECT_EQ(name_of(material.m_normal), "normal.png");
    EXPECT_EQ(material.m_diffuse_color, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(material.m_specular_intensity, 0.1f);
    EXPECT_FLOAT_EQ(material.m_shininess, 256.0f);
    // getMemberNames() gives the keys in sorted order, so the expected list is alphabetical, not
    // in the order of writing.
    EXPECT_EQ(json_of(material).getMemberNames(),
              (std::vector<std::string>{"DiffuseColor", "DiffuseTexture", "NormalTexture", "Shininess",
                                        "SpecularIntensity", "SpecularTexture"}));
    EXPECT_EQ(json_of(material)["DiffuseTexture"]["Resource Name"].asString(), "default.png");
}

TEST_F(ValueTypes, MaterialFallsBackForUnknownTextures)
{
    Material material;
    // The fallback depends on the slot: an unknown diffuse name gives error.png, an unknown
    // specular name gives default.png. The one-element colour replaces only the first component,
    // leaving (0.5, 1, 1, 1), and the text given for the shininess leaves the default 256.
    material.from_json(parse(R"({"DiffuseTexture": {"Resource Name": "nowhere.png"},
                                 "SpecularTexture": {"Resource Name": "nowhere.png"},
                                 "NormalTexture": {"Resource Name": "brick.png"},
                                 "DiffuseColor": [0.5], "Shininess": "shiny"})"));
    EXPECT_EQ(name_of(material.m_diffuse), "error.png");
    EXPECT_EQ(name_of(material.m_specular), "default.png");
    EXPECT_EQ(name_of(material.m_normal), "brick.png");
    EXPECT_EQ(material.m_diffuse_color, glm::vec4(0.5f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(material.m_shininess, 256.0f);

    Material unchanged;
    unchanged.from_json(parse("{}"));
    EXPECT_EQ(json_of(unchanged), json_of(Material()));
}

TEST_F(ValueTypes, MaterialCopiesCountTheirTextures)
{
    const Material material;
    // Other holders of default.png are already in this count, so the checks compare differences
    // from it and not absolute numbers.
    const std::int64_t before = material.m_diffuse->references();
    {
        const Material copy = material;
        EXPECT_EQ(material.m_diffuse->references(), before + 1);
        // The copy accounts for one reference and the two vector elements for two more, hence
        // before + 3. The temporaries of the initialiser list are gone by the end of this
        // statement.
        std::vector<Material> list{copy, copy};
        list.reserve(16); // a reallocation copies, it never steals a handle
        EXPECT_EQ(material.m_diffuse->references(), before + 3);
    }
    EXPECT_EQ(material.m_diffuse->references(), before);
}

TEST_F(ValueTypes, ModelSavesItsMaterialsAndAnimations)
{
    Object* object = m_fixture.object_with("Model");
    Model& model = *object->get_component<Model>();
    model.m_materials.resize(2);
    // Only the second element differs from the defaults, so a reader that mixed up or dropped
    // elements would be noticed.
    model.m_materials[1].m_shininess = 8.0f;
    model.m_animations.resize(1);
    model.m_animations[0].m_loop = true;
    model.m_animations[0].m_animation_speed = -12.0f;
    model.m_selected_animation = 0;
    model.m_animate = true;
    const Json::Value json = json_of(model);
    ASSERT_EQ(json["Properties"]["m_materials"].size(), 2u);
    EXPECT_EQ(json["Properties"]["m_materials"][1]["ID"].asString(), "Material");
    // JsonCpp treats an integer and a real as unequal, so the expected speed must be written
    // -12.0, not -12. The comparison also shows that an animation saves these two members and
    // nothing else.
    EXPECT_EQ(json["Properties"]["m_animations"][0]["Value"],
              parse(R"({"m_loop": true, "m_animation_speed": -12.0})"));

    Object* other = m_fixture.object_with("Model");
    Model& read = *other->get_component<Model>();
    read.from_json(json);
    ASSERT_EQ(read.m_materials.size(), 2u);
    EXPECT_FLOAT_EQ(read.m_materials[1].m_shininess, 8.0f);
    ASSERT_EQ(read.m_animations.size(), 1u);
    EXPECT_TRUE(read.m_animations[0].m_loop);
    EXPECT_FLOAT_EQ(read.m_animations[0].m_animation_speed, -12.0f);
    EXPECT_TRUE(read.m_animate);

    Json::Value empty = json;
    // The list still holds the two materials of the first read, which is what lets the next checks
    // tell keeping from emptying.
    empty["Properties"]["m_materials"] = Json::Value();
    read.from_json(empty);
    EXPECT_EQ(read.m_materials.size(), 2u); // null keeps the list
    empty["Properties"]["m_materials"] = Json::Value(Json::arrayValue);
    read.from_json(empty);
    EXPECT_TRUE(read.m_materials.empty()); // an empty array empties it
}

TEST_F(ValueTypes, AnimationReadsScalarsOnly)
{
    Animation animation;
    animation.m_time = 3.0f;
    // An array is not accepted as a bool, so m_loop stays false, while the integer 30 is read as a
    // float. The key m_time is ignored: the 3 set above survives the 9.
    animation.from_json(parse(R"({"m_loop": [true], "m_animation_speed": 30, "m_time": 9})"));
    EXPECT_FALSE(animation.m_loop);
    EXPECT_FLOAT_EQ(animation.m_animation_speed, 30.0f);
    EXPECT_FLOAT_EQ(animation.m_time, 3.0f);
    EXPECT_EQ(get_type_name<Animation>(), "struct Animation");
    EXPECT_EQ(animation.type_name(), "Animation");
}

TEST_F(ValueTypes, ParticleEmitterDataKeysAndRoundTrip)
{
    ParticleEmitterData data;
    EXPECT_EQ(data.m_max_particle_amount, 1000u);
    EXPECT_EQ(data.m_emitter.emit_rate, 10u);
    EXPECT_EQ(data.m_emitter.dir_variance, glm::vec2(180.0f));
    EXPECT_FLOAT_EQ(data.m_emitter.m_shape_size, 100.0f);
    const std::vector<std::string> keys = json_of(data).getMemberNames();
    EXPECT_EQ(keys.size(), 21u);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "m_emitter.position"), 0);
    EXPECT_EQ(json_of(data)["m_emitter.dir_variance"], parse("[180.0, 180.0]"));
    EXPECT_EQ(json_of(data)["m_texture"], parse(R"({"Resource Name": null})"));

    data.m_emitter.speed = 3.5f;
    data.m_emitter.color_end = glm::vec3(0.25f, 0.5f, 0.75f);
    // The position is not among the saved keys, so comparing the JSON of both sides cannot reveal
    // it. The separate check on the member shows that the reader keeps its own zero.
    data.m_emitter.position = glm::vec3(9.0f);
    ParticleEmitterData read;
    read.from_json(json_of(data));
    EXPECT_EQ(json_of(read), json_of(data));
    EXPECT_EQ(read.m_emitter.position, glm::vec3(0.0f));

    Json::Value partial = json_of(data);
    // A missing key and a value of the wrong kind act alike: the member keeps what it held before
    // the read, here the 1.25 set by hand and the default life time of 1.
    partial.removeMember("m_emitter.speed");
    partial["m_emitter.life_time"] = "long";
    ParticleEmitterData kept;
    kept.m_emitter.speed = 1.25f;
    kept.from_json(partial);
    EXPECT_FLOAT_EQ(kept.m_emitter.speed, 1.25f);
    EXPECT_FLOAT_EQ(kept.m_emitter.life_time, 1.0f);
}

TEST_F(ValueTypes, ParticleIdIsNeverSaved)
{
    ParticleID id;
    EXPECT_EQ(id.m_id, -1);
    id.m_id = 4;
    EXPECT_TRUE(json_of(id).isNull());
    ParticleID copy = id;
    EXPECT_EQ(copy, id);
}

TEST_F(ValueTypes, ColliderMeshKeysAndDefaults)
{
    const Collider_Mesh shape;
    EXPECT_EQ(shape.m_name, "Collider");
    EXPECT_EQ(shape.m_type, 2);
    EXPECT_EQ(shape.m_group, 1);
    EXPECT_EQ(shape.m_scale, glm::vec3(1.0f));
    const Json::Value json = json_of(shape);
    EXPECT_EQ(json.getMemberNames(),
              (std::vector<std::string>{"CGroup", "Ghost", "Name", "Offset", "OwnerPointer", "QRotation",
                                        "Scale_Scalar", "Type"}));
    // The quaternion is written x, y, z, w, so the identity rotation ends in 1.
    EXPECT_EQ(json["QRotation"], parse("[0.0, 0.0, 0.0, 1.0]"));
    EXPECT_EQ(json["OwnerPointer"].asUInt64(), 0u);

    Collider_Mesh read;
    read.m_name = "kept";
    // The two-element offset fills x and y and leaves z at 0. The name is an array instead of a
    // string, so "kept" stays.
    read.from_json(parse(R"({"Type": 8, "Offset": [1, 2], "Ghost": true, "Name": ["no"]})"));
    EXPECT_EQ(read.m_name, "kept");
    EXPECT_EQ(read.m_type, 8);
    EXPECT_EQ(read.m_offset, glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(read.m_ghost);
}

TEST_F(ValueTypes, StudioEventParameters)
{
    StudioEvent event;
    EXPECT_FALSE(event.m_description);
    event.m_name = "event:/music/hub";
    // The default value, 5, is fifth in this initialiser but second in the saved "Key" array,
    // right after the name. The current value, 7.5, is stored apart under "Value".
    event.m_parameters.push_back({"intensity", 2, 0.0f, 10.0f, 5.0f, 0, 7.5f});
    const Json::Value json = json_of(event);
    EXPECT_EQ(json["m_parameters"], parse(R"([{"Key": ["intensity", 5.0, 2, 0.0, 10.0, 0], "Value": 7.5}])"));
    EXPECT_EQ(json["m_bank"], parse(R"({"Resource Name": null})"));

    StudioEvent read;
    read.from_json(json);
    EXPECT_EQ(json_of(read), json);
    // Each array element yields a parameter, even a null one, and the new list replaces the single
    // old entry. Without a usable "Key" the "Value" is not read, so the 3 is dropped and 0
    // remains. In the last element only the default is of the wrong kind: it stays 0 while the
    // name and the 2 are read.
    read.from_json(
        parse(R"({"m_parameters": [null, {"Key": null, "Value": 3}, {"Key": ["x", [1]], "Value": 2}]})"));
    ASSERT_EQ(read.m_parameters.size(), 3u);
    EXPECT_EQ(read.m_parameters[1].m_value, 0.0f);
    EXPECT_EQ(read.m_parameters[2].m_name, "x");
    EXPECT_EQ(read.m_parameters[2].m_default_value, 0.0f);
    EXPECT_EQ(read.m_parameters[2].m_value, 2.0f);
    EXPECT_EQ(read.m_name, "event:/music/hub");
    // A number is not a list, so the three parameters of the previous read remain.
    read.from_json(parse(R"({"m_parameters": 5})"));
    EXPECT_EQ(read.m_parameters.size(), 3u);
}

TEST_F(ValueTypes, RawTextureHandlerWritesNothing)
{
    RawTextureHandler map;
    EXPECT_EQ(map.m_cell_pixels, 30);
    EXPECT_EQ(map.m_channels, 3);
    map.m_map_name = "level_1";
    map.m_pixels = {1, 2, 3};
    EXPECT_TRUE(json_of(map).isNull());
    // Reading ignores the JSON: the map is named after the level being read, without extension.
    level_being_read() = "forest.level";
    map.from_json(parse(R"({"m_map_name": "other"})"));
    // The level name is shared state outside the handler, so it is cleared before later reads can
    // pick it up.
    level_being_read().clear();
    EXPECT_EQ(map.m_map_name, "forest");
    const RawTextureHandler copy = map;
    EXPECT_EQ(copy.m_pixels, map.m_pixels);
}
