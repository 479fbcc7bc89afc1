// Pointer-aware documents: identities, the table, the fix-up of references, and corrupt documents.
#include "serialization_fixtures.h"
#include "support/report_capture.h"

#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Keeps one node in a document of its own, nested in the document that holds the bundle, and
// refers to another node through the outer document.
class SerBundle : public Serializable
{
public:
    // Releases the inner node only. The sibling belongs to whoever created it, so a test that
    // reads a bundle has to delete the sibling itself.
    ~SerBundle() override { engine_delete(m_inner); }
    void to_json(Json::Value& json) const override
    {
        // Runs while the outer document is being written. The nested document's complete [root,
        // table] array becomes a plain value of this object, so the inner node is listed in that
        // table and not in the outer one.
        json["Inner"] = write_pointer_document(m_inner);
        // Comes after the nested document has ended, and its identity has to reach the outer table
        // again; a nested write that did not give the outer document's state back would lose the
        // sibling.
        write_pointer(m_sibling, json["Sibling"]);
    }
    void from_json(const Json::Value& json) override
    {
        read_pointer_document(m_inner, json_member(json, "Inner"), "inner document");
        read_member(m_sibling, json_member(json, "Sibling"));
    }
    std::string type_name() const override { return "SerBundle"; }

    SerNode* m_inner = nullptr; // owned
    // Not owned. While writing it may point at a local node; after reading it points at a node
    // that outlives the bundle.
    SerNode* m_sibling = nullptr;
};
// Reading finds the class of a table entry by the name in its "ID". An entry whose name is not
// registered reads as null.
REGISTER_FACTORY_AS(Serializable, SerBundle, "SerBundle")

namespace
{
Json::Value json(const std::string& text)
{
    Json::Value value;
    // Malformed text fails the test without stopping it, and the failure shows the text.
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

std::uint64_t key_of(const SerNode* node)
{
    return pointer_identity(node);
}

// The identities of a document's table, in table order.
std::vector<std::uint64_t> table_keys(const Json::Value& document)
{
    std::vector<std::uint64_t> keys;
    for (const Json::Value& entry : document[1])
        keys.push_back(entry["Key"].asUInt64());
    return keys;
}

// The tagged value of identity in a document's table (null when absent).
Json::Value entry_of(const Json::Value& document, std::uint64_t identity)
{
    for (const Json::Value& entry : document[1])
    {
        // What is returned is the tagged form, {"ID": class, "Value": members}, so a caller needs
        // one more "Value" to reach the members.
        if (entry["Key"].asUInt64() == identity)
            return entry["Value"];
    }
    return Json::Value();
}

// Reads a SerNode root; the test owns every node it gets (release_graph).
SerNode* read_node_graph(const Json::Value& document, bool expect_ok = true)
{
    // Starts as null, so a failed read, which keeps the root's value, hands null to the caller.
    SerNode* root = nullptr;
    EXPECT_EQ(read_pointer_document(root, document, "test document"), expect_ok);
    return root;
}

// Releases every node reachable from root.
void release_graph(SerNode* root)
{
    // Nodes are collected first and deleted after the walk, since the links of a deleted node can
    // no longer be read. The set makes a shared node count once: in the graph a -> b -> c -> a of
    // the cycle test, c is pushed three times and deleted once.
    std::set<SerNode*> seen;
    std::vector<SerNode*> pending{root};
    while (!pending.empty())
    {
        SerNode* node = pending.back();
        pending.pop_back();
        // insert gives false for a node already seen, which is what ends the walk on a cycle. Null
        // links are dropped before they reach the set.
        if (node == nullptr || !seen.insert(node).second)
            continue;
        pending.push_back(node->m_next);
        pending.push_back(node->m_other);
    }
    for (SerNode* node : seen)
        engine_delete(node);
}
} // namespace

TEST(PointerDocumentTest, ANullRootIsIdentityZeroWithAnEmptyTable)
{
    const SerNode* none = nullptr;
    const Json::Value document = write_pointer_document(none);
    // Identity 0 stands for null, and a table without entries is written as null, not as an empty
    // array.
    EXPECT_EQ(json_to_string(document), "[\n\t0,\n\tnull\n]");
    SerNode* root = nullptr;
    EXPECT_TRUE(read_pointer_document(root, document, "test"));
    EXPECT_EQ(root, nullptr);
}

TEST(PointerDocumentTest, SharedReferencesAndCyclesAreWrittenOnceAndRestored)
{
    // a -> b -> c -> a, and a and b both also refer to c.
    SerNode a, b, c;
    a.m_value = 1;
    b.m_value = 2;
    c.m_value = 3;
    c.m_label = "cycle";
    a.m_next = &b;
    b.m_next = &c;
    c.m_next = &a;
    a.m_other = &c;
    b.m_other = &c;

    const Json::Value document = write_pointer_document(&a);
    EXPECT_EQ(document[0].asUInt64(), key_of(&a));
    // How the identities of three local nodes compare is not known beforehand, so they are sorted
    // to match the ascending table.
    std::vector<std::uint64_t> expected{key_of(&a), key_of(&b), key_of(&c)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(table_keys(document), expected); // once each, ascending
    for (const Json::Value& entry : document[1])
        EXPECT_EQ(entry["Value"]["ID"], Json::Value("SerNode"));

    // Counted while a, b and c are alive, so the read nodes come on top. The root and five links
    // lead to three nodes; a link read as a copy would raise the count further.
    const int live_before = SerNode::count();
    SerNode* root = read_node_graph(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(SerNode::count(), live_before + 3);
    SerNode* second = root->m_next;
    SerNode* third = second->m_next;
    EXPECT_EQ(root->m_value, 1);
    EXPECT_EQ(second->m_value, 2);
    EXPECT_EQ(third->m_value, 3);
    EXPECT_EQ(third->m_label, "cycle");
    EXPECT_EQ(third->m_next, root);
    EXPECT_EQ(root->m_other, third);
    EXPECT_EQ(second->m_other, third);
    // The originals are still alive under the same identities, yet the read has to make new
    // objects and not hand back the old addresses.
    EXPECT_NE(root, &a);
    release_graph(root);
    EXPECT_EQ(SerNode::count(), live_before);
}

TEST(PointerDocumentTest, TableEntriesOfUnknownClassesReadAsNullAndTheFirstDuplicateWins)
{
    ReportCapture reports;
    // Identity 1 is listed twice, and the entry with m_value 1 counts, not the later one with 99.
    // Identity 2 is in the table but its class has no factory, so both links to it become null.
    SerNode* root = read_node_graph(
        json("[1, [{\"Key\": 1, \"Value\": {\"ID\": \"SerNode\", \"Value\": {\"m_value\": 1, \"m_next\": 2, "
             "\"m_other\": 2}}},"
             " {\"Key\": 2, \"Value\": {\"ID\": \"NoSuchClass\", \"Value\": {}}},"
             " {\"Key\": 1, \"Value\": {\"ID\": \"SerNode\", \"Value\": {\"m_value\": 99}}}]]"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_value, 1);
    EXPECT_EQ(root->m_next, nullptr);
    EXPECT_EQ(root->m_other, nullptr);
    // Neither case is reported, unlike an identity that is missing from the table, which is an
    // error.
    EXPECT_EQ(reports.count(), 0u);
    release_graph(root);
}

TEST(PointerDocumentTest, ANullDocumentLeavesTheRootUnchanged)
{
    ReportCapture reports;
    SerNode existing;
    SerNode* root = &existing;
    // A JSON null means there is nothing to read: the call succeeds in silence. An object in place
    // of the array is reported instead, as the corrupt cases show.
    EXPECT_TRUE(read_pointer_document(root, Json::Value(), "test"));
    EXPECT_EQ(root, &existing);
    EXPECT_EQ(reports.count(), 0u);
}

TEST(PointerDocumentTest, AnObjectOfAnotherClassBehindATypedReferenceIsReleasedAndNull)
{
    ReportCapture reports;
    const int leaves = SerLeaf::count();
    SerNode* root = read_node_graph(json(
        "[1, [{\"Key\": 1, \"Value\": {\"ID\": \"SerNode\", \"Value\": {\"m_next\": 2, \"m_other\": 2}}},"
        " {\"Key\": 2, \"Value\": {\"ID\": \"SerLeaf\", \"Value\": {\"m_weight\": 3}}}]]"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_next, nullptr);
    EXPECT_EQ(root->m_other, nullptr);
    // No SerNode link can hold the leaf, so nobody would own it after the read; the count shows
    // that it was released.
    EXPECT_EQ(SerLeaf::count(), leaves);
    // Both rejected links share one report, one part each, and the read as a whole still succeeds.
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_EQ(reports.texts()[0],
              "warning: Parts of test document could not be read and were left as they were: "
              "identity 2 (a \"SerLeaf\"), where another class is expected; identity 2 (a "
              "\"SerLeaf\"), where another class is expected");
    release_graph(root);
}

TEST(PointerDocumentTest, OwningFormsTakeTheirPointeesOnce)
{
    SerTree tree;
    tree.m_first.reset(engine_new<SerNode>());
    tree.m_first->m_value = 1;
    tree.m_rest.emplace_back(engine_new<SerNode>());
    tree.m_rest.emplace_back();
    // A plain link to a node that m_first owns. It must resolve to the owned object without taking
    // ownership.
    tree.m_rest[0]->m_next = tree.m_first.get();
    tree.m_named["b"].reset(engine_new<SerNode>());
    tree.m_named["a"].reset(engine_new<SerNode>());
    tree.m_named["a"]->m_label = "alpha";
    const Json::Value document = write_pointer_document(&tree);
    const Json::Value tree_value = entry_of(document, pointer_identity(&tree))["Value"];
    EXPECT_EQ(tree_value["m_rest"].size(), 2u);
    // A null element keeps its place as identity 0, so positions in the list survive the round
    // trip.
    EXPECT_EQ(tree_value["m_rest"][1], Json::Value(Json::UInt64(0)));
    // The map becomes an array of Key/Value pairs in key order: "a" comes first although "b" was
    // inserted first.
    EXPECT_EQ(tree_value["m_named"][0]["Key"], Json::Value("a"));

    const int nodes = SerNode::count();
    std::unique_ptr<SerTree, ZelkDeleter> read;
    ASSERT_TRUE(read_pointer_document(read, document, "test"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_first->m_value, 1);
    ASSERT_EQ(read->m_rest.size(), 2u);
    EXPECT_EQ(read->m_rest[0]->m_next, read->m_first.get());
    EXPECT_EQ(read->m_rest[1], nullptr);
    EXPECT_EQ(read->m_named.at("a")->m_label, "alpha");
    EXPECT_EQ(read->m_named.size(), 2u);
    // One node in m_first, one in m_rest beside the null, and two in m_named.
    EXPECT_EQ(SerNode::count(), nodes + 4);
    read.reset();
    EXPECT_EQ(SerNode::count(), nodes);
}

TEST(PointerDocumentTest, APointeeListedByTwoOwnersIsTakenByTheFirstOnly)
{
    ReportCapture reports;
    const int nodes = SerNode::count();
    std::unique_ptr<SerTree, ZelkDeleter> read;
    // Node 2 is the tree's first node and again an element of its list; node 3 is in the list and
    // in the map; the map names "x" twice, the second time with node 4, which node 2 refers to.
    ASSERT_TRUE(read_pointer_document(
        read,
        json("[1, [{\"Key\": 1, \"Value\": {\"ID\": \"SerTree\", \"Value\": {\"m_first\": 2, \"m_rest\": [2, "
             "3], "
             "\"m_named\": [{\"Key\": \"x\", \"Value\": 3}, {\"Key\": \"x\", \"Value\": 4}]}}},"
             " {\"Key\": 2, \"Value\": {\"ID\": \"SerNode\", \"Value\": {\"m_other\": 4}}},"
             " {\"Key\": 3, \"Value\": {\"ID\": \"SerNode\", \"Value\": {}}},"
             " {\"Key\": 4, \"Value\": {\"ID\": \"SerNode\", \"Value\": {}}}]]"),
        "test"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->m_first, nullptr);
    ASSERT_EQ(read->m_rest.size(), 2u);
    // m_first is served before the list, and the list before the map. Node 2 is already taken when
    // the list asks for it, which leaves null at index 0; node 3 goes to index 1, which leaves
    // null under "x".
    EXPECT_EQ(read->m_rest[0], nullptr);
    EXPECT_NE(read->m_rest[1], nullptr);
    // The first "x" wins even though its value ended up null. The second adds no report: the two
    // reported parts are nodes 2 and 3.
    EXPECT_EQ(read->m_named.size(), 1u);
    EXPECT_EQ(read->m_named.at("x"), nullptr);
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"warning: Parts of test could not be read and were left as "
                                       "they were: a \"SerNode\" that another owner already holds; a "
                                       "\"SerNode\" that another owner already holds"});
    // Node 4 stays where the document put it, owned by nobody, and is released once, here.
    SerNode* unowned = read->m_first->m_other;
    ASSERT_NE(unowned, nullptr);
    EXPECT_EQ(SerNode::count(), nodes + 3);
    // The pointer to node 4 had to be copied out first, because this deletes node 2, which holds
    // the link to it, together with node 3.
    read.reset();
    engine_delete(unowned);
    EXPECT_EQ(SerNode::count(), nodes);
}

TEST(PointerDocumentTest, VectorRootsRoundTrip)
{
    // vector<bool> hands out proxies, not references to bool, so its elements cannot be read in
    // place through a bool& like those of other vectors.
    const std::vector<bool> visibility{true, false, true};
    // Starts with one element, so a read that appended where it should replace would give four
    // flags and not three.
    std::vector<bool> flags_read{false};
    ASSERT_TRUE(read_pointer_document(flags_read, write_pointer_document(visibility), "test"));
    EXPECT_EQ(flags_read, visibility);

    std::vector<NodePtr> trees;
    trees.emplace_back(engine_new<SerNode>());
    trees.emplace_back(engine_new<SerNode>());
    trees[1]->m_next = trees[0].get();
    std::vector<NodePtr> trees_read;
    ASSERT_TRUE(read_pointer_document(trees_read, write_pointer_document(trees), "test"));
    ASSERT_EQ(trees_read.size(), 2u);
    EXPECT_EQ(trees_read[1]->m_next, trees_read[0].get());
}

// Corrupt documents: each one is reported, nothing crashes, every object the read made is
// released, and the root keeps its value.
TEST(PointerDocumentTest, CorruptDocumentsAreReportedAndLeaveNothingBehind)
{
    // Left open after m_next. A case adds the value and the braces: node + "2}}}" closes the
    // members, the tagged value and the table entry.
    const std::string node = "{\"ID\": \"SerNode\", \"Value\": {\"m_next\": ";
    struct Case
    {
        std::string document;
        std::string report;
    };
    // Errors come from identities the table cannot supply: 1 leads to 2 and 2 to the absent 3; a
    // table that is missing or is an object has no entries; a key that is a string or negative
    // matches nothing. Warnings come from values of the wrong kind: a root that is a string or
    // negative, a document that is no array, a member holding "two".
    const Case cases[] = {
        {"[1, [{\"Key\": 1, \"Value\": " + node + "2}}}, {\"Key\": 2, \"Value\": " + node + "3}}}]]",
         "error: Error during pointer deserialization: identity 3 is not in the document's table in test "
         "document"},
        {"[5]", "error: Error during pointer deserialization: identity 5 is not in the document's table in "
                "test document"},
        {"[1, {\"Key\": 1}]", "error: Error during pointer deserialization: identity 1 is not in the "
                              "document's table in test document"},
        {"[1, [{\"Key\": \"1\", \"Value\": " + node + "0}}}]]",
         "error: Error during pointer deserialization: identity 1 is not in the document's table in test "
         "document"},
        {"[1, [{\"Key\": -1, \"Value\": " + node + "0}}}, 7]]",
         "error: Error during pointer deserialization: identity 1 is not in the document's table in test "
         "document"},
        {"[\"1\", []]",
         "warning: Parts of test document could not be read and were left as they were: the value under "
         "\"root\""},
        {"[-4, []]",
         "warning: Parts of test document could not be read and were left as they were: the value under "
         "\"root\""},
        {"{\"Key\": 1}",
         "warning: Parts of test document could not be read and were left as they were: the document, "
         "which is not an array"},
        {"[1, [{\"Key\": 1, \"Value\": " + node + "\"two\"}}}]]",
         "warning: Parts of test document could not be read and were left as they were: the value under "
         "\"m_next\""},
    };
    SerNode existing;
    for (const Case& c : cases)
    {
        ReportCapture reports;
        const int nodes = SerNode::count();
        // Set anew for each case, because a read that succeeds can replace the root.
        SerNode* root = &existing;
        Json::Value document;
        ASSERT_TRUE(parse_json(c.document, document, "case"));
        const bool ok = read_pointer_document(root, document, "test document");
        // Only a new graph may be released. The local node was not made by engine_new and must not
        // reach release_graph.
        if (ok && root != &existing)
            release_graph(root);
        else
            EXPECT_EQ(root, &existing) << c.document;
        EXPECT_EQ(SerNode::count(), nodes) << c.document;
        ASSERT_GE(reports.count(), 1u) << c.document;
        EXPECT_EQ(reports.texts()[0].substr(0, c.report.size()), c.report) << c.document;
    }
}

TEST(PointerDocumentTest, ChainsDeeperThanTheLimitAreRefusedOnReadingAndCutOnWriting)
{
    // A document whose chain of references is one longer than the limit.
    Json::Value table(Json::arrayValue);
    const int length = pointer_depth_limit + 1;
    for (int i = 1; i <= length; ++i)
    {
        Json::Value& entry = table.append(Json::Value(Json::objectValue));
        entry["Key"] = Json::Value(Json::UInt64(i));
        entry["Value"]["ID"] = "SerNode";
        // Entry i refers to entry i + 1 and the last one to 0, which is null and ends the chain.
        entry["Value"]["Value"]["m_next"] = Json::Value(Json::UInt64(i < length ? i + 1 : 0));
    }
    Json::Value document(Json::arrayValue);
    document.append(Json::Value(Json::UInt64(1)));
    document.append(table);
    const int nodes = SerNode::count();
    {
        ReportCapture reports;
        SerNode* root = nullptr;
        EXPECT_FALSE(read_pointer_document(root, document, "deep document"));
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(SerNode::count(), nodes);
        EXPECT_EQ(reports.texts(),
                  std::vector<std::string>{"error: Error during pointer deserialization: a chain of "
                                           "references is deeper than 2000 objects in deep document"});
    }
    // One shorter fits.
    document[1][length - 1]["Value"]["Value"]["m_next"] = Json::Value(Json::UInt64(0));
    // Index length - 2 holds key 2000, which now ends the chain. Entry 2001 stays in the table,
    // but nothing refers to it, and the count below shows that no object of it remains.
    document[1][length - 2]["Value"]["Value"]["m_next"] = Json::Value(Json::UInt64(0));
    SerNode* root = read_node_graph(document);
    EXPECT_EQ(SerNode::count(), nodes + pointer_depth_limit);

    // Written back with one more link, the chain is cut at the limit and reported.
    SerNode* last = root;
    while (last->m_next != nullptr)
        last = last->m_next;
    SerNode extra;
    last->m_next = &extra;
    ReportCapture reports;
    const Json::Value cut = write_pointer_document(root);
    // The extra node would be entry 2001; the link to it is written as null and it gets no entry.
    EXPECT_EQ(cut[1].size(), static_cast<Json::ArrayIndex>(pointer_depth_limit));
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_EQ(reports.texts()[0],
              "error: A chain of references is deeper than 2000 objects; the references beyond it "
              "are written as null");
    // The extra node is a local, so it has to be unlinked before release_graph deletes everything
    // it can reach.
    last->m_next = nullptr;
    release_graph(root);
}

TEST(PointerDocumentTest, ADocumentInsideAnotherKeepsItsOwnTable)
{
    SerNode sibling;
    sibling.m_label = "outer";
    SerBundle bundle;
    bundle.m_inner = engine_new<SerNode>();
    bundle.m_inner->m_label = "inner";
    bundle.m_sibling = &sibling;
    const Json::Value document = write_pointer_document(&bundle);
    EXPECT_EQ(table_keys(document).size(), 2u); // the bundle and its sibling; the inner node is inside
    // The document is a finished value by now, so dropping the link does not affect what is read
    // back.
    bundle.m_sibling = nullptr;

    ReportCapture reports;
    SerBundle* read = nullptr;
    ASSERT_TRUE(read_pointer_document(read, document, "outer document"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->m_inner, nullptr);
    EXPECT_EQ(read->m_inner->m_label, "inner");
    ASSERT_NE(read->m_sibling, nullptr);
    EXPECT_EQ(read->m_sibling->m_label, "outer");
    EXPECT_EQ(reports.count(), 0u);
    // The sibling goes first, while the bundle that points to it still exists; the bundle's
    // destructor then releases the inner node.
    engine_delete(read->m_sibling);
    engine_delete(read);
}
