// The component catalogue after start-up: type names and factories, the component JSON, the event
// connections and the dependency links of the 75 classes, checked against the catalogue's tables
// (catalogue_table.h) and driven by the registration data (component_records.h).
#include "component_fixtures.h"

#include "engine/audio/studio_event.h"
#include "engine/components/audio_emitter.h"
#include "engine/components/audio_play_simple.h"
#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/light.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component_records.h"
#include "engine/graphics/particles.h"
#include "engine/physics/collider_mesh.h"
#include "engine/reflection/factory_manager.h"
#include "engine/registration/graphics_utils.h"
#include "engine/serialization/enum_tables.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/types.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "support/subscription_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

namespace
{
// The registry's names less the test program's own fixture classes ("Fx...").
template <class M>
std::set<std::string> engine_names()
{
    std::set<std::string> names;
    for (const auto& [name, factory] : FactoryManager<M>::registry())
    {
        // Searching backwards from position 0 can only match at the start, so "FxProbe" would be
        // left out while a name with "Fx" further in is kept.
        if (name.rfind("Fx", 0) != 0)
            names.insert(name);
    }
    return names;
}

// The table entry {"Key": identity, "Value": {"Value", "ID"}} of a document whose "ID" is type_name.
Json::Value* table_value(Json::Value& document, const std::string& type_name)
{
    // Returns a pointer into the document itself, so a caller can edit the component's JSON in
    // place before reading it. With several entries of the type the first one wins, and with none
    // the result is null.
    for (Json::Value& entry : document[1])
    {
        if (entry["Value"]["ID"].asString() == type_name)
            return &entry["Value"]["Value"];
    }
    return nullptr;
}

// The JSON of the first component of that class in a document of one object tree, as read back.
struct ReadBack
{
    // Reads a whole object tree and owns it until the end of the scope. Both results stay
    // available: m_ok tells whether the reading succeeded and m_object holds the root, so tests
    // check both before using the object.
    explicit ReadBack(const Json::Value& document)
    {
        m_ok = read_pointer_document(m_object, document, "catalogue test");
    }
    ~ReadBack() { engine_delete(m_object); }
    Object* m_object = nullptr;
    bool m_ok = false;
};

// A value of a form that differs from every default the catalogue's members start with.
Json::Value changed_value(const std::string& form, const Json::Value& current, int position)
{
    // Position 0 gives 2.5 and position 3 gives 3.25. Steps of a quarter are exact in a float, so
    // the number comes back from a float member unchanged and can be compared without a tolerance.
    const double real = 2.5 + position * 0.25;
    if (form == "number")
        return Json::Value(real);
    if (form == "integer")
        return Json::Value(2);
    if (form == "unsigned")
        return Json::Value(Json::UInt(7 + position));
    // A boolean has just two values, so the only sure change is to invert the current one; the
    // other simple forms ignore it.
    if (form == "boolean")
        return Json::Value(!current.asBool());
    if (form == "string")
        return Json::Value("text " + std::to_string(position));
    if (form == "vec2" || form == "vec3" || form == "vec4")
    {
        // The last character of the form is the length: '3' - '0' is 3. A "vec3" at position 2
        // becomes [2.5, 3.5, 4.5], so neighbouring elements and neighbouring keys get different
        // values and a swap would show.
        Json::Value vector(Json::arrayValue);
        for (int i = 0; i < form.back() - '0'; ++i)
            vector.append(0.5 + i + position);
        return vector;
    }
    // A non-empty answer means that the form names a kind of resource. Such a value is an object
    // holding the resource's name, not the resource's content.
    if (!CatalogueFixture::resource_of_form(form).empty())
    {
        Json::Value reference(Json::objectValue);
        reference["Resource Name"] = CatalogueFixture::resource_of_form(form);
        return reference;
    }
    Json::Value list(Json::arrayValue);
    if (form == "list of strings")
    {
        list.append("first");
        list.append("second");
        return list;
    }
    if (form == "list of integers")
    {
        list.append(2);
        list.append(3);
        return list;
    }
    if (form.rfind("list of key/vec", 0) == 0)
    {
        Json::Value key(Json::objectValue);
        key["Key"] = 1.5;
        // The list gets one entry with key 1.5. For vec3 the value is the vector of position 0,
        // [0.5, 1.5, 2.5]; any other form starts as an empty array, which the next step fills for
        // vec4.
        key["Value"] = form == "list of key/vec3" ? changed_value("vec3", Json::Value(), 0)
                                                  : Json::Value(Json::arrayValue);
        if (form == "list of key/vec4")
        {
            for (const double c : {0.0, 0.0, 0.0, 1.0})
                key["Value"].append(c);
        }
        list.append(key);
        return list;
    }
    // "list of " is 8 characters long, so substr(8) leaves the element's form. If that is a
    // resource form, the list gets one such reference, made by calling this function again.
    if (form.rfind("list of ", 0) == 0 && !CatalogueFixture::resource_of_form(form.substr(8)).empty())
    {
        list.append(changed_value(form.substr(8), Json::Value(), position));
        return list;
    }
    return current; // references, nested values and lists of nested values: changed by changed_nested
}

// Changes every real, boolean and string inside a nested value's own JSON (identities and other
// integers stay, so references keep resolving; type tags stay).
void change_nested(Json::Value& value)
{
    // Walks objects and arrays to any depth and edits in place. A scalar passed in directly is
    // left alone, because scalars are changed by the level that holds them.
    if (value.isObject())
    {
        for (const std::string& name : value.getMemberNames())
        {
            Json::Value& member = value[name];
            // A resource name with text appended would name a different resource, and a changed
            // "ID" would name a different type, so both must reach the reader as written.
            if (name == "Resource Name" || name == "ID")
                continue;
            if (member.type() == Json::realValue)
                member = double(float(member.asDouble() + 1.5)); // a value a float member holds exactly
            else if (member.isBool())
                member = !member.asBool();
            else if (member.isString())
                member = member.asString() + " changed";
            else
                change_nested(member);
        }
    }
    else if (value.isArray())
    {
        // Reals in an array are shifted here. The other elements go through the recursion, which
        // enters objects and arrays and leaves bare booleans, strings and integers as they are.
        for (Json::Value& element : value)
        {
            if (element.type() == Json::realValue)
                element = double(float(element.asDouble() + 1.5));
            else
                change_nested(element);
        }
    }
}
} // namespace

// The first place where two JSON values differ ("" when none), comparing identities (unsigned
// numbers above 32 bits, addresses) only by being identities: they differ between documents.
std::string first_difference(const Json::Value& a, const Json::Value& b, const std::string& path = "")
{
    // Two identities count as equal whatever their numbers. A null reference is 0 and falls below
    // the limit, so a set reference against a null one is still reported as a difference.
    const auto identity = [](const Json::Value& v) { return v.isUInt64() && v.asUInt64() > 0xFFFFFFFFull; };
    if (identity(a) && identity(b))
        return "";
    // Types are compared before values, so a signed 2 and an unsigned 2 differ, as do 2 and 2.0.
    // This catches a member that is written back as another kind of number.
    if (a.type() != b.type())
        return path.empty() ? "(top)" : path;
    if (a.isObject())
    {
        // Takes the names of both sides, so a key found only in b is visited as well; names in
        // both are compared twice, with the same result. Looking up a missing key in a constant
        // value gives null, so a missing key equals one that holds null.
        std::vector<std::string> names = a.getMemberNames();
        for (const std::string& name : b.getMemberNames())
            names.push_back(name);
        for (const std::string& name : names)
        {
            // The path grows by one step per level: a difference in the second element of a key
            // "list" is reported as "/list/1". The first difference found ends the search.
            const std::string found = first_difference(a[name], b[name], path + "/" + name);
            if (!found.empty())
                return found;
        }
        return "";
    }
    if (a.isArray())
    {
        // Must come before the elements are compared, since the loop runs over a's size and would
        // miss extra elements in b.
        if (a.size() != b.size())
            return path + " (size)";
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
        {
            const std::string found = first_difference(a[i], b[i], path + "/" + std::to_string(i));
            if (!found.empty())
                return found;
        }
        return "";
    }
    // Only scalars get here, and they are compared exactly. That is why the changed values above
    // are picked or rounded to fit a float.
    return a == b ? "" : (path.empty() ? "(top)" : path);
}

// ---- Type names and factories ------------------------------------

TEST(ComponentCatalogue, RegistersTheCatalogueNamesInCatalogueOrder)
{
    EXPECT_EQ(component_registration_order(), expected_registration_order());
}

TEST(ComponentCatalogue, TheCatalogueOrderIsTheReverseOfTheRegistrationOrder)
{
    std::vector<std::string> found;
    for (const CatalogueRow& row : catalogue())
        found.push_back(row.m_name);
    std::vector<std::string> registered = expected_registration_order();
    std::reverse(registered.begin(), registered.end());
    EXPECT_EQ(found, registered);
}

TEST(ComponentCatalogue, ComponentFactoriesHoldExactlyTheCatalogue)
{
    // The component factories must match the expected names as a set, with none missing and none
    // extra. The Serializable registry is only asked to contain them, so it may hold other types
    // too.
    const std::vector<std::string>& expected = expected_registration_order();
    EXPECT_EQ(engine_names<Component>(), std::set<std::string>(expected.begin(), expected.end()));
    const std::set<std::string> serializable = engine_names<Serializable>();
    for (const std::string& name : expected)
        EXPECT_EQ(serializable.count(name), 1u) << name;
}

TEST(ComponentCatalogue, EveryClassIsMadeByNameFromItsPool)
{
    for (const std::string& name : expected_registration_order())
    {
        Component* first = FactoryManager<Component>::create(name);
        Serializable* second = FactoryManager<Serializable>::create(name);
        ASSERT_NE(first, nullptr) << name;
        ASSERT_NE(second, nullptr) << name;
        // The two factories must give separate objects. The cast brings both pointers to the same
        // base type, so that the comparison is between addresses of like kind.
        EXPECT_NE(static_cast<Serializable*>(first), second) << name;
        EXPECT_EQ(first->type_name(), name);
        EXPECT_EQ(second->type_name(), name);
        EXPECT_EQ(first->m_owner, nullptr) << name;
        // A pointer to a base class need not be the start of the object, so the pool is looked up
        // with the address of the complete object. Both factories must draw from the same pool for
        // a class.
        EXPECT_NE(find_owning_pool(most_derived_address(first)), nullptr) << name;
        EXPECT_EQ(find_owning_pool(most_derived_address(first)),
                  find_owning_pool(most_derived_address(second)))
            << name;
        // These objects came from a factory and belong to no scene object, so the test has to give
        // them back itself.
        engine_delete(first);
        engine_delete(second);
    }
}

TEST(ComponentCatalogue, NamesMatchByteForByte)
{
    // Covers wrong case, leading, trailing and inner spaces, the empty name and a "class " prefix:
    // the lookup neither trims nor folds. An unknown name is answered with null and not with an
    // exception.
    for (const char* name : {"camera", "CAMERA", " Camera", "Camera ", "Cam era", "", "Scene", "Object",
                             "Material", "Collider_Mesh", "class Camera", "TimedDestroyer"})
        EXPECT_EQ(FactoryManager<Component>::create(name), nullptr) << '"' << name << '"';
}

TEST(ComponentCatalogue, TypeNamesOfTheValueTypes)
{
    // The two ways of asking for a name differ here: get_type_name keeps the "struct " prefix for
    // the particle types, while type_name() gives the bare name. For Collider_Mesh and StudioEvent
    // both give the bare name, so code that looks up one kind with the other's spelling would
    // miss.
    EXPECT_EQ(get_type_name<ParticleEmitterData>(), "struct ParticleEmitterData");
    EXPECT_EQ(ParticleEmitterData().type_name(), "ParticleEmitterData");
    EXPECT_EQ(get_type_name<ParticleID>(), "struct ParticleID");
    EXPECT_EQ(ParticleID().type_name(), "ParticleID");
    EXPECT_EQ(Collider_Mesh().type_name(), "Collider_Mesh");
    EXPECT_EQ(StudioEvent().type_name(), "StudioEvent");
    EXPECT_EQ(get_type_name<Collider_Mesh>(), "Collider_Mesh");
    EXPECT_EQ(get_type_name<StudioEvent>(), "StudioEvent");
}

TEST(ComponentCatalogue, ModelIsTheOneRenderable)
{
    EXPECT_EQ(renderable_type_names(), std::vector<std::string>{"Model"});
}

// ---- The registration data against the catalogue's tables ----------------------------------------

TEST(ComponentCatalogue, RecordsMatchTheCatalogueTables)
{
    for (const CatalogueRow& row : catalogue())
    {
        const ComponentRecord* record = find_component_record(row.m_name);
        // Ends the test at the first class without a record, because the next lines follow the
        // pointer. The comparisons after it do not stop, so one run lists every class that
        // differs.
        ASSERT_NE(record, nullptr) << row.m_name;
        EXPECT_EQ(record->m_serialized_names, row.m_serialized) << row.m_name;
        EXPECT_EQ(record->m_connections, row.m_connections) << row.m_name;
        EXPECT_EQ(record->m_dependencies, row.m_dependencies) << row.m_name;
    }
}

// ---- Component JSON ----------------------------------------------------

TEST(ComponentJson, PropertiesHoldTheTablesKeysAndOwner)
{
    CatalogueFixture fixture;
    for (const CatalogueRow& row : catalogue())
    {
        Object* object = fixture.object_with(row.m_name);
        Component* component = CatalogueFixture::component_named(*object, row.m_name);
        ASSERT_NE(component, nullptr) << row.m_name;
        Json::Value json;
        component->to_json(json);
        std::vector<std::string> expected = list_names(row.m_serialized);
        // The owner is written next to the table's keys for each class, though the table does not
        // list it. Sorting puts the expected names in the order in which member_names gives them.
        expected.push_back("owner");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(member_names(json["Properties"]), expected) << row.m_name;
        // The extra parentheses keep the commas of the braced list inside one macro argument; the
        // preprocessor does not treat braces as grouping.
        EXPECT_EQ(member_names(json), (std::vector<std::string>{"Dependencies", "Properties"})) << row.m_name;
        EXPECT_EQ(json["Properties"]["owner"].asUInt64(), pointer_identity(object)) << row.m_name;
        // A class without dependencies writes null and not an empty array; otherwise there is one
        // entry for each required class.
        if (row.m_dependencies.empty())
            EXPECT_TRUE(json["Dependencies"].isNull()) << row.m_name;
        else
            EXPECT_EQ(json["Dependencies"].size(), row.m_dependencies.size()) << row.m_name;
    }
}

TEST(ComponentJson, ValueFormsOfTheKeys)
{
    CatalogueFixture fixture;
    for (const CatalogueRow& row : catalogue())
    {
        Object* object = fixture.object_with(row.m_name);
        Json::Value json;
        CatalogueFixture::component_named(*object, row.m_name)->to_json(json);
        const std::vector<std::string> keys = list_names(row.m_serialized);
        const std::vector<std::string> forms = list_names(row.m_forms);
        // Keys and forms are parallel lists, so form i describes key i. Unequal lengths would pair
        // them wrongly or run past the end of the forms, hence the stop here.
        ASSERT_EQ(keys.size(), forms.size()) << row.m_name;
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            const Json::Value& value = json["Properties"][keys[i]];
            const std::string& form = forms[i];
            const std::string where = row.m_name + "::" + keys[i];
            // The stored type is compared directly because jsoncpp's isDouble() also accepts
            // integers, and a float written as an integer would pass. The order of the branches
            // matters: resource forms are recognised only after the fixed names, and what is left
            // over is taken to be a list.
            if (form == "number")
                EXPECT_EQ(value.type(), Json::realValue) << where;
            else if (form == "integer")
                EXPECT_EQ(value.type(), Json::intValue) << where;
            else if (form == "unsigned")
                EXPECT_EQ(value.type(), Json::uintValue) << where;
            else if (form == "boolean")
                EXPECT_TRUE(value.isBool()) << where;
            else if (form == "string")
                EXPECT_TRUE(value.isString()) << where;
            else if (form == "vec2" || form == "vec3" || form == "vec4")
                EXPECT_EQ(value.size(), Json::ArrayIndex(form.back() - '0')) << where;
            else if (form == "nested")
                EXPECT_TRUE(value.isObject() && value.isMember("Value") && value["ID"].isString()) << where;
            else if (form == "reference")
                EXPECT_TRUE(value.isUInt64()) << where;
            else if (!CatalogueFixture::resource_of_form(form).empty())
                EXPECT_TRUE(value.isObject() && value.isMember("Resource Name")) << where;
            else
                EXPECT_TRUE(value.isNull() || value.isArray()) << where; // lists; an empty one is null
        }
    }
}

TEST(ComponentJson, ANonDefaultComponentReadsBackEqual)
{
    CatalogueFixture fixture;
    for (const CatalogueRow& row : catalogue())
    {
        Object* object = fixture.object_with(row.m_name);
        // Writes the whole object and not just the component, so the siblings it depends on are in
        // the document too and its references have something to resolve to.
        Json::Value document = write_pointer_document(object);
        Json::Value* component = table_value(document, row.m_name);
        ASSERT_NE(component, nullptr) << row.m_name;
        Json::Value& properties = (*component)["Properties"];
        const std::vector<std::string> keys = list_names(row.m_serialized);
        const std::vector<std::string> forms = list_names(row.m_forms);
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            Json::Value& value = properties[keys[i]];
            // Simple forms are replaced here, for example by 3.25 for a number at index 3. Nested
            // forms and references come back unchanged; the nested ones are then edited member by
            // member, and references are left alone so that they keep resolving.
            value = changed_value(forms[i], value, int(i));
            if (forms[i] == "nested" || forms[i] == "list of nested")
                change_nested(value);
            if (forms[i] == "list of nested" && value.isNull())
                continue; // an empty list of nested values stays empty
        }
        // Holds the edited JSON, so the comparison below is with what the reader was given and not
        // with the values the first component had.
        const Json::Value expected = properties;

        ReadBack read(document);
        ASSERT_TRUE(read.m_ok) << row.m_name;
        ASSERT_NE(read.m_object, nullptr) << row.m_name;
        Component* copy = CatalogueFixture::component_named(*read.m_object, row.m_name);
        ASSERT_NE(copy, nullptr) << row.m_name;
        // Writing the copy again and comparing JSON tests reading and writing together, and it
        // needs no code that knows the members of each class.
        Json::Value again;
        copy->to_json(again);
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            if (forms[i] == "reference")
                continue; // identities differ between documents
            EXPECT_EQ(first_difference(again["Properties"][keys[i]], expected[keys[i]]), "")
                << row.m_name << "::" << keys[i] << " read back as "
                << again["Properties"][keys[i]].toStyledString() << "instead of "
                << expected[keys[i]].toStyledString();
        }
        // The owner must be the object that was just read, not the one the document was written
        // from; its identity is new, so it is checked against the copy.
        EXPECT_EQ(again["Properties"]["owner"].asUInt64(), pointer_identity(read.m_object)) << row.m_name;
        if (!row.m_dependencies.empty())
        {
            ASSERT_EQ(again["Dependencies"].size(), row.m_dependencies.size()) << row.m_name;
            // An identity of 0 is a null pointer, so this shows that each dependency was linked to
            // a component while reading, without needing a relink.
            for (const Json::Value& reference : again["Dependencies"])
                EXPECT_NE(reference.asUInt64(), 0u) << row.m_name;
        }
    }
}

TEST(ComponentJson, ArchetypesLeaveOutObjectReferences)
{
    CatalogueFixture fixture;
    for (const CatalogueRow& row : catalogue())
    {
        Object* object = fixture.object_with(row.m_name);
        // The flag is set on the object, yet it changes what its components write: keys of the
        // form "reference" disappear altogether instead of being written as null, while "owner"
        // stays.
        object->set_saving_archetype(true);
        Json::Value json;
        CatalogueFixture::component_named(*object, row.m_name)->to_json(json);
        std::vector<std::string> expected{"owner"};
        const std::vector<std::string> keys = list_names(row.m_serialized);
        const std::vector<std::string> forms = list_names(row.m_forms);
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            if (forms[i] != "reference")
                expected.push_back(keys[i]);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(member_names(json["Properties"]), expected) << row.m_name;
    }
}

TEST(ComponentJson, WrongKindsKeepTheMembers)
{
    CatalogueFixture fixture;
    Object* object = fixture.object_with("Camera");
    Camera& camera = *object->get_component<Camera>();
    camera.m_fov = 75.0f;
    // The wrong kinds move inwards: first the whole value, then the two sections, then single
    // members. Indexing a jsoncpp string, number or array by a member name raises an error, so the
    // reader has to check the kind at each of these levels before going deeper.
    const Json::Value cases[] = {
        Json::Value("text"),
        Json::Value(3),
        Json::Value(Json::arrayValue),
        []
        {
            Json::Value v;
            v["Properties"] = "not an object";
            v["Dependencies"] = 12;
            return v;
        }(),
        []
        {
            Json::Value v;
            v["Properties"]["m_fov"] = "wide";
            v["Properties"]["m_perspective"] = Json::Value(Json::objectValue);
            v["Properties"]["m_near"] = Json::Value(Json::arrayValue);
            v["Properties"]["owner"] = "nobody";
            return v;
        }(),
    };
    // All cases run on the same camera one after another, so a member altered by one case would
    // also show up in the cases that follow.
    for (const Json::Value& json : cases)
    {
        EXPECT_NO_THROW(camera.from_json(json)) << json.toStyledString();
        EXPECT_EQ(camera.m_fov, 75.0f);
        EXPECT_FALSE(camera.m_perspective);
        EXPECT_EQ(camera.m_near, 0.01f);
        EXPECT_EQ(camera.m_owner, object);
    }

    Object* holder = fixture.object_with("Collider");
    Collider& collider = *holder->get_component<Collider>();
    Rigidbody* body = collider.dependency<Rigidbody>();
    Json::Value dependencies;
    dependencies["Dependencies"] = "not an array";
    dependencies["Properties"]["m_colliders"] = 5;
    // "player" is a real name in the CollisionGroup array, yet the group stays at basic: a name is
    // not accepted in place of the number that this member is stored as.
    dependencies["Properties"]["m_collision_group"] = "player";
    EXPECT_NO_THROW(collider.from_json(dependencies));
    // The text in place of the array must leave the link to the body as it was, rather than clear
    // it.
    EXPECT_EQ(collider.dependency<Rigidbody>(), body);
    EXPECT_EQ(collider.m_colliders.size(), 1u);
    EXPECT_EQ(collider.m_collision_group, CollisionGroup::basic);
}

TEST(ComponentJson, AShortDependenciesArrayKeepsTheRest)
{
    CatalogueFixture fixture;
    Object* object = fixture.object_with("CameraMovementFree");
    Component* mover = CatalogueFixture::component_named(*object, "CameraMovementFree");
    Json::Value json;
    mover->to_json(json);
    Json::Value empty;
    // Only the "Dependencies" key is present, with no elements. The reader may replace just as
    // many pointers as the array has entries, so with zero entries the links stay and the second
    // writing equals the first.
    empty["Dependencies"] = Json::Value(Json::arrayValue);
    EXPECT_NO_THROW(mover->from_json(empty));
    Json::Value after;
    mover->to_json(after);
    EXPECT_EQ(after["Dependencies"], json["Dependencies"]);
}

// ---- Lifecycle registrations ------------------------------------------

TEST(ComponentLifecycle, ModelsAndLightsJoinTheSceneLists)
{
    CatalogueFixture fixture;
    Object* first = fixture.object_with("Model");
    Object* second = fixture.object_with("Model");
    Object* lamp = fixture.object_with("Light");
    Model* model = first->get_component<Model>();
    // The list follows the order in which the models were added, and the comparison of vectors
    // checks that order too.
    ASSERT_EQ(fixture.m_scene->m_models, (std::vector<Model*>{model, second->get_component<Model>()}));
    ASSERT_NE(model->m_mesh.get(), nullptr);
    EXPECT_EQ(model->m_mesh->m_name, "cube.obj");
    EXPECT_EQ(fixture.m_scene->m_lights, std::vector<Light*>{lamp->get_component<Light>()});

    // Removing the component must also take its pointer out of the scene's list, which would
    // otherwise keep an address that is no longer in use. The other model keeps its place.
    first->remove_component<Model>();
    EXPECT_EQ(fixture.m_scene->m_models, std::vector<Model*>{second->get_component<Model>()});
    lamp->remove_component<Light>();
    EXPECT_TRUE(fixture.m_scene->m_lights.empty());
}

TEST(ComponentLifecycle, CollidersJoinTheListOfTheirBody)
{
    CatalogueFixture fixture;
    Object* moving = fixture.object_with("Collider");
    Object* still = fixture.m_scene->m_object_manager->create_object();
    // The body is made static before the collider is added, since the collider picks its scene
    // list from the body it finds at that moment.
    still->add_component<Rigidbody>()->m_dynamic = false;
    still->add_component<Collider>();
    Collider* moving_collider = moving->get_component<Collider>();
    Collider* still_collider = still->get_component<Collider>();
    EXPECT_EQ(fixture.m_scene->m_dynamic_colliders, std::vector<Collider*>{moving_collider});
    EXPECT_EQ(fixture.m_scene->m_static_colliders, std::vector<Collider*>{still_collider});
    ASSERT_EQ(moving_collider->m_colliders.size(), 1u);
    EXPECT_EQ(moving_collider->m_colliders[0].m_name, "Collider");
    EXPECT_EQ(moving_collider->m_colliders[0].m_type, 2);
    // Each shape points back to the collider that holds it, and a new collider starts with one
    // shape.
    EXPECT_EQ(moving_collider->m_colliders[0].m_owner, moving_collider);
    EXPECT_EQ(moving_collider->m_bounds_state, 2);

    // Changing the body moves its collider to the other list at once. It is appended, so it comes
    // after the collider that was already static.
    moving->get_component<Rigidbody>()->set_dynamic(false);
    EXPECT_TRUE(fixture.m_scene->m_dynamic_colliders.empty());
    EXPECT_EQ(fixture.m_scene->m_static_colliders, (std::vector<Collider*>{still_collider, moving_collider}));
    still->remove_component<Collider>();
    EXPECT_EQ(fixture.m_scene->m_static_colliders, std::vector<Collider*>{moving_collider});
}

TEST(ComponentLifecycle, TheSimpleAudioPlayerStartsWithoutAChannel)
{
    Component* player = FactoryManager<Component>::create("AudioPlaySimple");
    Json::Value json;
    // Writing is done before the channel is checked, and on a player that has no owner: to_json
    // must cope with that and leave the channel at -1.
    player->to_json(json);
    EXPECT_EQ(dynamic_cast<AudioPlaySimple*>(player)->m_channel, -1);
    engine_delete(player);
}

// ---- Event connections ---------------------------------------------------

namespace
{
// No subscriptions of any of the eight event types.
std::map<std::string, std::int64_t> no_subscriptions()
{
    // All the types are entered with 0, because comparing maps also compares their keys; a type
    // that is left out would not equal one counted as 0.
    std::map<std::string, std::int64_t> counts;
    for (const char* event : {"LogicUpdate", "LogicUpdateAlways", "LogicUpdateEditor", "OnCollisionStarted",
                              "OnCollisionPersisted", "OnCollisionEnded", "ToggleSet", "WindowResized"})
        counts[event] = 0;
    return counts;
}

} // namespace

TEST(ComponentEvents, ConnectionCountsPerClassAndEventType)
{
    CatalogueFixture fixture;
    std::map<std::string, std::int64_t> totals;
    std::size_t connections = 0;
    std::size_t connecting_classes = 0;
    for (const CatalogueRow& row : catalogue())
    {
        Object* object = fixture.object_with(row.m_name);
        Component* component = CatalogueFixture::component_named(*object, row.m_name);
        EXPECT_EQ(component->m_disconnecters.size(), row.m_connections.size()) << row.m_name;
        // The object's subscriptions are those of every component on it.
        std::map<std::string, std::int64_t> expected = no_subscriptions();
        // Required siblings bring their own handlers to the same object, so the expectation is the
        // sum over all its entries. A class that lists an event twice adds 2.
        for (const ComponentEntry& entry : object->m_components)
        {
            for (const std::string& event : catalogue_row(entry.m_type_name)->m_connections)
                ++expected[event];
        }
        EXPECT_EQ(subscription_counts(*object), expected) << row.m_name;
        // The totals use only the row's own list. Counting the object's subscriptions instead
        // would count a sibling again for each class that needs it.
        for (const std::string& event : row.m_connections)
            ++totals[event];
        connections += row.m_connections.size();
        connecting_classes += row.m_connections.empty() ? 0 : 1;
    }
    // The totals by type add up to the same figure: 47 + 27 + 10 + 3 + 2 + 1 + 1 + 1 = 92. A
    // handler that is added or removed on purpose changes this number and one of the totals.
    EXPECT_EQ(connections, 92u);
    EXPECT_EQ(connecting_classes, 63u);
    EXPECT_EQ(totals, (std::map<std::string, std::int64_t>{{"LogicUpdate", 47},
                                                           {"OnCollisionStarted", 27},
                                                           {"LogicUpdateEditor", 10},
                                                           {"OnCollisionEnded", 3},
                                                           {"OnCollisionPersisted", 2},
                                                           {"LogicUpdateAlways", 1},
                                                           {"ToggleSet", 1},
                                                           {"WindowResized", 1}}));
}

TEST(ComponentEvents, HandlersConnectInTheirOrder)
{
    CatalogueFixture fixture;
    Object* object = fixture.object_with("AudioEmitter");
    AudioEmitter* emitter = object->get_component<AudioEmitter>();
    ASSERT_EQ(emitter->m_disconnecters.size(), 2u);
    // The cast succeeds only if the record is for this class and this event type, so it checks the
    // type, and m_method then tells which handler it is. The index in m_disconnecters is the order
    // of connecting.
    auto* first =
        dynamic_cast<SpecificEventDisconnecter<AudioEmitter, LogicUpdate>*>(emitter->m_disconnecters[0]);
    auto* second = dynamic_cast<SpecificEventDisconnecter<AudioEmitter, LogicUpdateEditor>*>(
        emitter->m_disconnecters[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_method, &AudioEmitter::on_logic_update);
    EXPECT_EQ(second->m_method, &AudioEmitter::on_logic_update_editor);

    // The classes with two handlers on one event type connect both, in declaration order.
    const auto methods = [&](auto* component, auto event)
    {
        using Class = std::remove_pointer_t<decltype(component)>;
        using Record = SpecificEventDisconnecter<Class, decltype(event)>;
        // The event argument is passed only for its type. Records for other event types fail the
        // cast and are skipped, so the result lists the handlers for one type in the order they
        // were connected.
        std::vector<typename Record::Method> found;
        for (EventDisconnecter* disconnecter : component->m_disconnecters)
        {
            if (auto* record = dynamic_cast<Record*>(disconnecter))
                found.push_back(record->m_method);
        }
        return found;
    };
    Player* player = fixture.object_with("Player")->get_component<Player>();
    ASSERT_EQ(player->m_disconnecters.size(), 2u);
    EXPECT_EQ(methods(player, OnCollisionStarted{}),
              (std::vector<void (Player::*)(const OnCollisionStarted&)>{&Player::on_hazard,
                                                                        &Player::on_knockback_collision}));
    RespawnOnFall* respawn = fixture.object_with("RespawnOnFall")->get_component<RespawnOnFall>();
    ASSERT_EQ(respawn->m_disconnecters.size(), 3u);
    EXPECT_EQ(methods(respawn, LogicUpdate{}),
              (std::vector<void (RespawnOnFall::*)(const LogicUpdate&)>{
                  &RespawnOnFall::on_logic_update, &RespawnOnFall::on_logic_update_respawn}));
    using CollisionRecord = SpecificEventDisconnecter<RespawnOnFall, OnCollisionStarted>;
    // With three records in all and two of them for LogicUpdate, the collision handler has to be
    // the remaining one, and it must come last.
    EXPECT_NE(dynamic_cast<CollisionRecord*>(respawn->m_disconnecters[2]), nullptr);
}

TEST(ComponentEvents, TerminateDisconnectsEverything)
{
    CatalogueFixture fixture;
    std::vector<Object*> objects;
    for (const CatalogueRow& row : catalogue())
        objects.push_back(fixture.object_with(row.m_name));
    for (Object* object : objects)
    {
        // All components of the object are terminated before anything is checked, since the
        // subscription counts cover the whole object and a sibling still connected would show.
        // Terminating leaves the entries in place, which is why the second loop can still visit
        // them.
        for (ComponentEntry& entry : object->m_components)
            entry.m_component->terminate();
        for (ComponentEntry& entry : object->m_components)
            EXPECT_TRUE(entry.m_component->m_disconnecters.empty()) << entry.m_type_name;
        EXPECT_EQ(subscription_counts(*object), no_subscriptions());
    }
}

// ---- Dependencies --------------------------------------------------------

namespace
{
std::vector<std::string> entry_names(const Object& object)
{
    // Keeps the order of m_components, which the tests below rely on: a required component has to
    // stand before the one that needs it.
    std::vector<std::string> names;
    for (const ComponentEntry& entry : object.m_components)
        names.push_back(entry.m_type_name);
    return names;
}
} // namespace

TEST(ComponentDependencies, CameraLogicBringsItsSiblingsFirst)
{
    CatalogueFixture fixture;
    Object* object = fixture.object_with("CameraLogic");
    // CameraLogic asks for Camera and Collider, and Collider in turn asks for Rigidbody. Each
    // class is added after what it needs, so Rigidbody slips in before Collider and CameraLogic
    // comes last.
    EXPECT_EQ(entry_names(*object),
              (std::vector<std::string>{"Camera", "Rigidbody", "Collider", "CameraLogic"}));
    EXPECT_EQ(object->get_component<Camera>()->m_dependents.count("CameraLogic"), 1u);
    EXPECT_EQ(object->get_component<Collider>()->m_dependents.count("CameraLogic"), 1u);
    // m_dependents is keyed by the type name of the component that asked. The body is filed under
    // its direct user, Collider, and not under CameraLogic, which reaches it only through the
    // collider.
    EXPECT_EQ(object->get_component<Rigidbody>()->m_dependents.count("Collider"), 1u);

    // Relinking an object that is already linked must change nothing: no sibling is added twice
    // and the callback is not filed a second time.
    object->relink_all();
    EXPECT_EQ(entry_names(*object),
              (std::vector<std::string>{"Camera", "Rigidbody", "Collider", "CameraLogic"}));
    EXPECT_EQ(object->get_component<Camera>()->m_dependents.size(), 1u);

    // Removal runs along the chain: without Rigidbody the Collider goes, and without Collider the
    // CameraLogic goes. Camera needs none of them and stays.
    object->remove_component<Rigidbody>();
    EXPECT_EQ(entry_names(*object), std::vector<std::string>{"Camera"});
}

TEST(ComponentDependencies, ReadingSetsThePointersAndRelinkingFilesTheCallbacks)
{
    CatalogueFixture fixture;
    ReadBack read(write_pointer_document(fixture.object_with("Collider")));
    ASSERT_TRUE(read.m_ok);
    ASSERT_NE(read.m_object, nullptr);
    Collider* collider = read.m_object->get_component<Collider>();
    Rigidbody* body = read.m_object->get_component<Rigidbody>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(body, nullptr);
    // "Dependencies" points the collider at the body read with it; no callback is filed yet.
    EXPECT_EQ(collider->dependency<Rigidbody>(), body);
    EXPECT_TRUE(body->m_dependents.empty());

    // A freshly read object needs this step before removal can run along its dependents. It files
    // the callback and keeps both the entries and the pointer that reading had set.
    read.m_object->relink_all();
    EXPECT_EQ(entry_names(*read.m_object), (std::vector<std::string>{"Rigidbody", "Collider"}));
    EXPECT_EQ(collider->dependency<Rigidbody>(), body);
    EXPECT_EQ(body->m_dependents.count("Collider"), 1u);
}

TEST(ComponentDependencies, RequiredClassesOfTheSix)
{
    CatalogueFixture fixture;
    for (const CatalogueRow& row : catalogue())
    {
        if (row.m_dependencies.empty())
            continue;
        Object* object = fixture.object_with(row.m_name);
        std::vector<std::string> names = entry_names(*object);
        // The class asked for is added after its siblings, so its own name ends the list however
        // many others it brought along.
        EXPECT_EQ(names.back(), row.m_name);
        for (const std::string& required : row.m_dependencies)
        {
            Component* sibling = CatalogueFixture::component_named(*object, required);
            ASSERT_NE(sibling, nullptr) << row.m_name << " needs " << required;
            EXPECT_EQ(sibling->m_dependents.count(row.m_name), 1u) << row.m_name;
        }
    }
}

// ---- Enum name arrays ---------------------------------------------------------------

TEST(EnumNameArrays, NamesAsTheCatalogueSpellsThem)
{
    using Names = std::vector<std::string>;
    // Copies each array into a vector, so arrays of different lengths compare as one type and a
    // mismatch prints the whole list. The order of the names is checked along with their spelling.
    const auto names = [](const auto& array) { return Names(array.begin(), array.end()); };
    EXPECT_EQ(names(get_enum_names<LightType>()), (Names{"directional", "point", "spot"}));
    EXPECT_EQ(names(get_enum_names<TokenType>()), (Names{"red", "blue", "yellow"}));
    EXPECT_EQ(names(get_enum_names<ControllerType>()), (Names{"keyboard", "mouse", "controller"}));
    EXPECT_EQ(names(get_enum_names<MouseButton>()), (Names{"left", "right", "middle"}));
    EXPECT_EQ(names(get_enum_names<RayCastType>()), (Names{"single", "multiple", "mouse"}));
    EXPECT_EQ(names(get_enum_names<DropType>()),
              (Names{"playerAmmo", "potion", "health", "collectible", "vine", "thorn"}));
    EXPECT_EQ(names(get_enum_names<Ability>()),
              (Names{"none", "mushroom", "vine", "thorn", "root", "wallnut"}));
    EXPECT_EQ(names(get_enum_names<CollisionGroup>()),
              (Names{"basic", "_derived_from_parent", "player", "sword_attack", "arrow_attack", "hazard_low",
                     "hazard_mid", "hazard_high", "hazard_huge", "hazard_kill", "drop", "player_dashing",
                     "player_fall", "enemy", "enemy_wall", "bush", "platform"}));
}
