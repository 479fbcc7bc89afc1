// The document form of objects: keys, read rules, and object trees through pointer documents.
#include "serialization_fixtures.h"
#include "support/report_capture.h"

#include "engine/core/object_json.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"

#include <gtest/gtest.h>

namespace
{
Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

// The text of a value as the engine writes files: comparing texts ignores whether a number was
// stored signed or unsigned.
std::string text_of(const std::string& json_text)
{
    return json_to_string(json(json_text));
}

// Reads the whole document and hands the root to the caller, who has to release it with
// release_tree. The root stays null if nothing was read into it, so callers assert on it before
// use.
Object* read_tree(const Json::Value& document)
{
    Object* root = nullptr;
    EXPECT_TRUE(read_pointer_document(root, document, "test"));
    return root;
}

// root ("root", at (1, 2, 3), turned, scaled) with the children "left" and "right"; "left" holds a
// SerMotor aimed at "right" and a SerLamp, and has the child "leaf".
struct Tree
{
    // The order of the calls matters to the tests: left is linked before right, and the motor is
    // added before the lamp, so they are found at index 0 and 1 of their lists.
    Tree()
    {
        root = make_object("root");
        left = make_object("left");
        right = make_object("right");
        leaf = make_object("leaf");
        link_child(root, left);
        link_child(root, right);
        link_child(left, leaf);
        root->m_position = {1.0f, 2.0f, 3.0f};
        root->m_scale = {2.0f, 2.0f, 2.0f};
        // With w = 0 and y = 1 this is a half turn about the y axis, clearly different from the
        // default rotation.
        root->m_rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
        root->m_archetype_name = "tree";
        root->m_archetype_linked = true;
        motor = add_fixture_component<SerMotor>(left);
        motor->m_speed = 7.0f;
        // A reference across the tree, from a component of one child to its sibling, can only be
        // restored if pointers are matched by their keys in the document.
        motor->m_target = right;
        motor->m_settings.m_tag = "fast";
        lamp = add_fixture_component<SerLamp>(left);
        lamp->m_levels = {3, 1};
    }
    // Only the root is released. The other pointers lead into the same tree and must not be
    // released on their own.
    ~Tree() { release_tree(root); }

    Object* root;
    Object* left;
    Object* right;
    Object* leaf;
    SerMotor* motor;
    SerLamp* lamp;
};
} // namespace

TEST(ObjectJsonTest, ADefaultObjectIsWrittenWithEveryKey)
{
    // The object has no parent, children or components, which gives 0 for the pointer and null for
    // the two empty lists. Its rotation has the 1 last, as w.
    Object object;
    Json::Value tagged;
    write_tagged(object, tagged);
    EXPECT_EQ(
        json_to_string(tagged),
        text_of("{\"ID\": \"Object\", \"Value\": {\"ArchetypeLinked\": false, \"ArchetypeName\": \"\", "
                "\"Children\": null, \"Components\": null, \"Name\": \"object\", \"Parent\": 0, "
                "\"Position\": [0.0, 0.0, 0.0], \"Rotation\": [0.0, 0.0, 0.0, 1.0], \"Scale\": [1.0, 1.0, "
                "1.0]}}"));
}

TEST(ObjectJsonTest, LeafParticlesWriteNothingAndReadBackAsADefaultObject)
{
    // An object with this name is written as a null value, so its name, components and place are
    // all lost on reading.
    Object* particles = make_object("leaf particles");
    add_fixture_component<SerCamera>(particles);
    const Json::Value document = write_pointer_document(particles);
    // A pointer document is an array of the root's key and a list of entries. The first "Value"
    // belongs to the entry, the second to the tagged object inside it.
    EXPECT_TRUE(document[1][0]["Value"]["Value"].isNull());
    // The camera has no entry either, since an object that writes nothing never refers to its
    // components.
    EXPECT_EQ(document[1].size(), 1u);
    Object* read = read_tree(document);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_name, "object");
    EXPECT_TRUE(read->m_components.empty());
    release_tree(read);
    release_tree(particles);
}

TEST(ObjectJsonTest, MembersOfTheWrongKindOrMissingKeepTheirValues)
{
    ReportCapture reports;
    Object* object = make_object("kept");
    add_fixture_component<SerCamera>(object);
    const Json::Value document = json(
        "[1, [{\"Key\": 1, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": 5, \"Position\": \"x\", "
        "\"Rotation\": [0, 0, 0, 1], \"Scale\": [2], \"Components\": [null, {\"Key\": null, \"Value\": "
        "{\"Key\": 2}}, "
        "{\"Key\": \"Model\"}], \"Children\": {}}}}, {\"Key\": 2, \"Value\": {\"ID\": \"SerCamera\"}}]]");
    Object* read = read_tree(document);
    ASSERT_NE(read, nullptr);
    // A number is acceptable as a string, so the 5 becomes the name and is not reported.
    EXPECT_EQ(read->m_name, "5");
    EXPECT_EQ(read->m_position, glm::vec3(0.0f));
    // The short scale array sets x to 2 and keeps the default 1 for y and z, which is no failure
    // either.
    EXPECT_EQ(read->m_scale, glm::vec3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(read->m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Elements without a component leave no entry; the camera (2) is never read, so never made.
    EXPECT_TRUE(read->m_components.empty());
    // The one camera counted is the one added to "kept" above.
    EXPECT_EQ(SerCamera::count(), 1);
    // Both failures are gathered into a single warning for the document. The unusable elements of
    // "Components" are passed over without being named in it.
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"warning: Parts of test could not be read and were left as they "
                                       "were: the value under \"Position\"; the value under "
                                       "\"Children\""});
    release_tree(read);

    // A "Components" that is not an array keeps the entries an object has.
    read_object_json(*object, json("{\"Components\": {\"Key\": \"SerCamera\"}, \"Children\": 3}"));
    // The entry still there is the camera added at the start of the test.
    EXPECT_EQ(object->m_components.size(), 1u);
    release_tree(object);
}

TEST(ObjectJsonTest, AnObjectTreeReadsBackWithEveryReferenceRestored)
{
    Tree tree;
    const Json::Value document = write_pointer_document(tree.root);
    // Four objects and two components, once each.
    EXPECT_EQ(document[1].size(), 6u);

    Object* root = read_tree(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_name, "root");
    EXPECT_EQ(root->m_position, tree.root->m_position);
    EXPECT_EQ(root->m_scale, tree.root->m_scale);
    EXPECT_EQ(root->m_rotation, tree.root->m_rotation);
    EXPECT_EQ(root->m_archetype_name, "tree");
    EXPECT_TRUE(root->m_archetype_linked);
    // Ids are not carried over: an object read from a document has none yet.
    EXPECT_EQ(root->m_id, no_object_id);
    EXPECT_EQ(root->m_parent, nullptr);
    ASSERT_EQ(root->m_children.size(), 2u);
    Object* left = root->m_children[0];
    Object* right = root->m_children[1];
    EXPECT_EQ(left->m_name, "left");
    EXPECT_EQ(right->m_name, "right");
    EXPECT_EQ(left->m_parent, root);
    ASSERT_EQ(left->m_children.size(), 1u);
    EXPECT_EQ(left->m_children[0]->m_name, "leaf");
    EXPECT_EQ(left->m_children[0]->m_parent, left);

    ASSERT_EQ(left->m_components.size(), 2u);
    EXPECT_EQ(left->m_components[0].m_type_name, "SerMotor");
    // The entry holds the component by its base type. The cast gives null for any other component,
    // so both pointers are asserted before they are used.
    auto* motor = dynamic_cast<SerMotor*>(left->m_components[0].m_component.get());
    auto* lamp = dynamic_cast<SerLamp*>(left->m_components[1].m_component.get());
    ASSERT_NE(motor, nullptr);
    ASSERT_NE(lamp, nullptr);
    // The source tree is still alive here, so a pointer equal to its motor would mean that an
    // address was reused instead of a copy being made.
    EXPECT_NE(motor, tree.motor);
    EXPECT_EQ(motor->m_owner, left);
    EXPECT_EQ(motor->m_speed, 7.0f);
    // The target has to be the new right child, not the one in the source tree.
    EXPECT_EQ(motor->m_target, right);
    EXPECT_EQ(motor->m_settings.m_tag, "fast");
    EXPECT_EQ(lamp->m_owner, left);
    EXPECT_EQ(lamp->m_levels, (std::vector<int>{3, 1}));
    release_tree(root);
}

TEST(ObjectJsonTest, ArchetypesLeaveOutObjectReferencesButKeepTheTree)
{
    Tree tree;
    // The flag is set on the root only, yet it also governs the motor, which sits on the child
    // left.
    tree.root->set_saving_archetype(true);
    const Json::Value document = write_pointer_document(tree.root);
    tree.root->set_saving_archetype(false);
    Object* root = read_tree(document);
    ASSERT_NE(root, nullptr);
    auto* motor = dynamic_cast<SerMotor*>(root->m_children[0]->m_components[0].m_component.get());
    ASSERT_NE(motor, nullptr);
    // The document has no key for the target, so the new motor keeps its initial null.
    EXPECT_EQ(motor->m_target, nullptr);
    // The owner is an object reference as well, but it is restored because the object's component
    // entry settles it.
    EXPECT_EQ(motor->m_owner, root->m_children[0]);
    EXPECT_EQ(motor->m_speed, 7.0f);
    release_tree(root);
}

TEST(ObjectJsonTest, EntriesOwnTheirComponentsWhateverTheComponentsSay)
{
    ReportCapture reports;
    // Remembers how many lamps exist beforehand, so the last check holds whatever other tests left
    // behind.
    const int lamps = SerLamp::count();
    // Object 1 lists a motor whose document names no owner, and a lamp that its child, object 3,
    // lists as well.
    const Json::Value document = json(
        "[1, [{\"Key\": 1, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": \"first\", \"Components\": ["
        "{\"Key\": \"SerMotor\", \"Value\": {\"Key\": 2, \"Value\": 0}}, {\"Key\": \"SerLamp\", \"Value\": "
        "{\"Key\": 4}}], "
        "\"Children\": [3, null, 0]}}},"
        " {\"Key\": 2, \"Value\": {\"ID\": \"SerMotor\", \"Value\": {\"Properties\": {\"owner\": 0}}}},"
        " {\"Key\": 4, \"Value\": {\"ID\": \"SerLamp\", \"Value\": {\"Properties\": {\"owner\": 1}}}},"
        " {\"Key\": 3, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": \"second\", \"Parent\": 1, "
        "\"Components\": [{\"Key\": \"SerLamp\", \"Value\": {\"Key\": 4, \"Value\": 0}}]}}}]]");
    Object* first = read_tree(document);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->m_children.size(), 1u); // null children are left out
    Object* second = first->m_children[0];
    ASSERT_EQ(first->m_components.size(), 2u);
    // The motor's own document says owner 0; being listed by object 1 outweighs that.
    EXPECT_EQ(first->m_components[0].m_component->m_owner, first);
    EXPECT_EQ(first->m_components[1].m_component->m_owner, first);
    // A component can belong to one object only. Here the parent's entry keeps the lamp and the
    // child's entry is dropped, not left with a null component.
    EXPECT_TRUE(second->m_components.empty());
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"warning: Parts of test could not be read and were left as they "
                                       "were: a \"SerLamp\" listed by two objects"});
    release_tree(first);
    // The lamp was listed twice but exists once, and releasing the tree brings the count back to
    // where it began.
    EXPECT_EQ(SerLamp::count(), lamps);
}

TEST(ObjectJsonTest, HierarchiesThatAreNoTreeAreRefused)
{
    // The children of objects 1 and 2 as JSON text, and the reason that has to appear in the
    // report.
    struct Case
    {
        const char* children_of_1;
        const char* children_of_2;
        const char* report;
    };
    // In the first row object 1 lists object 2 twice, in the second the two list each other, and
    // in the third object 1 is its own child.
    const Case cases[] = {
        {"[2, 2]", "null", "the object \"two\" is listed as a child twice"},
        {"[2]", "[1]", "the objects' parent and child links form a cycle"},
        {"[1]", "null", "the objects' parent and child links form a cycle"},
    };
    for (const Case& c : cases)
    {
        // Both objects have an entry in every row, even in the third, where nothing links to
        // object 2.
        const std::string text =
            std::string("[1, [{\"Key\": 1, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": "
                        "\"one\", \"Children\": ") +
            c.children_of_1 +
            "}}}, {\"Key\": 2, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": \"two\", "
            "\"Children\": " +
            c.children_of_2 + "}}}]]";
        // The object reader refuses them itself, before any repair of the whole document.
        for (const bool repair : {false, true})
        {
            ReportCapture reports;
            Object* root = nullptr;
            // The callback gets the element that stands for the root. In the first pass
            // read_member alone sees the hierarchy, so the refusal has to come from there; the
            // second pass must give the very same result.
            const bool read =
                read_pointer_document_with(json(text), "test",
                                           [&](const Json::Value& element)
                                           {
                                               read_member(root, element);
                                               if (repair)
                                                   repair_object_hierarchy(objects_made_by_read());
                                           });
            EXPECT_FALSE(read) << text;
            // Exactly one error is expected, ending in the name passed to the read, with no
            // further warning about the same links.
            EXPECT_EQ(reports.texts(),
                      std::vector<std::string>{std::string("error: Error during pointer deserialization: ") +
                                               c.report + " in test"})
                << text;
        }
    }
}
