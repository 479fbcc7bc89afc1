/*
 * Tests resources whose content is a JSON document, from loading through the manager to saving,
 * unloading and creating them. The fixture writes a small tree and scans it, which registers the
 * files by name without loading them; get() then loads on demand and returns a handle that counts
 * as one reference. Each test has its own temporary tree, so it can delete, break or overwrite
 * files without affecting another. Warnings are checked as part of the behaviour: a ReportCapture
 * stands before the calls under test, and its texts are compared afterwards.
 */
#include "engine/resources/json_resources.h"

#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"

#include "support/report_capture.h"
#include "temp_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testing::HasSubstr;

namespace
{
// Mixes nested objects, arrays and numbers that suffer in a careless writer: 1e-30, for example,
// would come back as 0 from fixed notation with a few decimals, and the equality checks would
// fail.
Json::Value level_document()
{
    Json::Value document;
    document["version"] = 1;
    Json::Value& scene = document["Level"][0];
    scene["ID"] = "Scene";
    scene["Value"]["Objects"][0]["name"] = "player";
    scene["Value"]["Objects"][0]["position"].append(1.5);
    scene["Value"]["Objects"][0]["position"].append(-0.1);
    scene["Value"]["Objects"][0]["position"].append(1e-30);
    // Assigning index 1 extends the array to two elements, so a trailing null has to survive
    // writing and reading as well.
    document["Level"][1] = Json::Value();
    return document;
}

// A resources tree with one document of each class, scanned.
class DocumentTest : public testing::Test
{
protected:
    // The files are written before the scan because the manager finds resources by listing the
    // tree; a file added later has no entry unless a test inserts or creates one.
    void SetUp() override
    {
        m_tree.write("resources/levels/hub.level", json_to_string(level_document()));
        m_tree.write("resources/archetypes/coin.arch", "[{\"name\": \"coin\"}, null]");
        m_tree.write("resources/sessions/one.session_data", "{\"Current Level\": \"hub.level\"}");
        m_tree.write("resources/colision_tables/t.table", "{\"Table\": [[true]]}");
        m_tree.write("resources/blueprints/enemy.tree", "{\"Root\": null}");
        m_tree.write("resources/blueprints/editor/enemy.editor_tree", "{}");
        m_tree.write("resources/animation_data/door.animtr", "{\"KeyPos\": null}");
        m_tree.write("resources/levels/number.level", "42");
        // The text stops inside an open array. The scan still registers the name, and the parse
        // error is reported when get() loads the file.
        m_tree.write("resources/levels/broken.level", "{\"version\": 1, \"Level\": [");
        m_manager.scan_resources();
    }
    std::string root() const { return m_tree.path("resources"); }

    // Must stay above m_manager: members are constructed in declaration order, and the manager's
    // initializer calls m_tree.path().
    TempTree m_tree;
    ResourceManager m_manager{m_tree.path("resources")};
};
} // namespace

TEST_F(DocumentTest, EveryDocumentClassLoadsItsFile)
{
    EXPECT_EQ(m_manager.get<Level>("hub.level")->m_document, level_document());
    EXPECT_EQ(m_manager.get<Archetype>("coin.arch")->m_document[0]["name"], "coin");
    EXPECT_EQ(m_manager.get<SessionDataResource>("one.session_data")->m_document["Current Level"],
              "hub.level");
    EXPECT_TRUE(m_manager.get<ColTable>("t.table")->m_document["Table"][0][0].asBool());
    EXPECT_TRUE(m_manager.get<BehaviourTree>("enemy.tree")->m_document.isMember("Root"));
    EXPECT_TRUE(m_manager.get<BehaviourTree_Editor>("enemy.editor_tree")->m_document.isObject());
    EXPECT_TRUE(m_manager.get<TransformAnimationResource>("door.animtr")->m_document.isMember("KeyPos"));
}

TEST_F(DocumentTest, SavedUnloadedAndLoadedAgainIsEqual)
{
    ResourceHandler<Level> level = m_manager.get<Level>("hub.level");
    Json::Value changed = level_document();
    changed["Level"][0]["Value"]["Objects"][0]["name"] = "hero";
    // This double needs 17 significant digits. Written with 15 or 16 it would read back as 0.3,
    // and the comparison after the reload would fail.
    changed["comment-free"] = 0.30000000000000004;
    ASSERT_TRUE(save_json_resource(*level, changed));
    EXPECT_EQ(level->m_document, changed);
    EXPECT_EQ(m_tree.read("resources/levels/hub.level"), json_to_string(changed));

    // The handle stays valid across the unload: the content goes, but the resource object remains
    // and can be loaded again through the same handle.
    level->unload();
    EXPECT_FALSE(level->is_loaded());
    // An unloaded object document is emptied but keeps its JSON type, so it is {} here and not
    // null.
    EXPECT_TRUE(level->m_document.isObject());
    EXPECT_EQ(level->m_document.size(), 0u);
    ASSERT_TRUE(level->load());
    EXPECT_EQ(level->m_document, changed);
    // The exact listing also proves that saving leaves no additional file beside the document.
    EXPECT_EQ(m_tree.list("resources/levels"),
              (std::vector<std::string>{"broken.level", "hub.level", "number.level"}));
}

TEST_F(DocumentTest, ALoadSeesEditsMadeOnDiskSinceTheUnload)
{
    ResourceHandler<Archetype> coin = m_manager.get<Archetype>("coin.arch");
    // Without the unload the resource would still hold the old text; load() afterwards has to go
    // back to the disk and not to a kept copy.
    coin->unload();
    m_tree.write("resources/archetypes/coin.arch", "[{\"name\": \"gold coin\"}, null]");
    coin->load();
    EXPECT_EQ(coin->m_document[0]["name"], "gold coin");
}

TEST_F(DocumentTest, ASingleValueDocumentUnloadsToNull)
{
    ResourceHandler<Level> number = m_manager.get<Level>("number.level");
    ASSERT_TRUE(number->is_loaded());
    EXPECT_EQ(number->m_document, 42);
    number->unload(); // jsoncpp's clear() would throw here
    EXPECT_FALSE(number->is_loaded());
    EXPECT_TRUE(number->m_document.isNull());
}

TEST_F(DocumentTest, DeletedOrBrokenFilesFailToLoadAndAreTriedAgain)
{
    // Removed after the scan, so the manager still knows the name. get() therefore returns a
    // handle to an entry that is not loaded, with a null document and one reference, and not an
    // empty handle.
    std::filesystem::remove(m_tree.path("resources/levels/hub.level"));
    ReportCapture capture;
    ResourceHandler<Level> hub = m_manager.get<Level>("hub.level");
    EXPECT_FALSE(hub->is_loaded());
    EXPECT_TRUE(hub->m_document.isNull());
    EXPECT_EQ(hub->references(), 1);
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Could not open file: " + root() + "/levels/hub.level"});

    // Drops the warning about hub.level, so the count of one below belongs to the broken file
    // alone.
    capture.clear();
    ResourceHandler<Level> broken = m_manager.get<Level>("broken.level");
    EXPECT_FALSE(broken->is_loaded());
    EXPECT_TRUE(broken->m_document.isNull());
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_THAT(capture.texts()[0], HasSubstr("Could not parse file: " + root() + "/levels/broken.level\n"));
    EXPECT_THAT(capture.texts()[0], HasSubstr("Syntax error: value, object or array expected."));

    m_tree.write("resources/levels/hub.level", "{\"version\": 2}");
    // A failed load is not remembered: the entry is still unloaded, so another get() reads the
    // file that now exists.
    hub = m_manager.get<Level>("hub.level");
    EXPECT_TRUE(hub->is_loaded());
    EXPECT_EQ(hub->m_document["version"], 2);
    EXPECT_EQ(hub->references(), 1); // the old handle's reference went to the new one
}

TEST_F(DocumentTest, AFailedSaveKeepsTheNewDocumentAndTheOldFile)
{
    // The session's folder is a regular file, which no process, root included, can write into.
    m_tree.write("blocked", "not a folder");
    // Inserting straight into the table gives the session a folder of the test's choosing. The
    // path is folder plus name, here "blocked/two.session_data", and opening it fails because
    // "blocked" is a file.
    auto [session, inserted] = m_manager.table<SessionDataResource>().insert(
        "two.session_data", m_tree.path("blocked/"), FileType::session_data, true);
    ASSERT_TRUE(inserted);
    Json::Value document;
    document["Current Level"] = "hub.level";
    ReportCapture capture;
    EXPECT_FALSE(save_json_resource(*session, document));
    // The new document is held in memory although the write failed, so the caller can try the save
    // again without losing the change.
    EXPECT_EQ(session->m_document, document);
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Could not open file for writing: " +
                                       m_tree.path("blocked/two.session_data") + " (Not a directory)"});
    EXPECT_EQ(m_tree.read("blocked"), "not a folder");
}

TEST_F(DocumentTest, NewSessionsAreLoadedAndWriteNothing)
{
    ReportCapture capture;
    ResourceHandler<SessionDataResource> session = create_session_data(m_manager, "two.session_data");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->m_folder, root() + "/sessions/");
    EXPECT_EQ(session->m_path, root() + "/sessions/two.session_data");
    EXPECT_EQ(session->m_type, FileType::session_data);
    // Loaded with a null document: the loaded state is separate from the content, so a null
    // document does not by itself mean that loading failed.
    EXPECT_TRUE(session->is_loaded());
    EXPECT_TRUE(session->m_document.isNull());
    EXPECT_EQ(session->references(), 1);
    // get() finds the created entry already loaded and does not read the disk. Had it tried, the
    // absent file would have produced a warning and the count of zero below would fail.
    EXPECT_EQ(m_manager.get<SessionDataResource>("two.session_data").get(), session.get());
    EXPECT_FALSE(m_tree.exists("resources/sessions/two.session_data"));
    EXPECT_EQ(capture.count(), 0u);

    ResourceHandler<SessionDataResource> existing = create_session_data(m_manager, "one.session_data");
    // find() returns the entry without loading it, which the next check relies on.
    EXPECT_EQ(existing.get(), m_manager.table<SessionDataResource>().find("one.session_data"));
    EXPECT_FALSE(existing->is_loaded()); // unchanged: still as the scan left it
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Resource one.session_data already exists"});
}

TEST_F(DocumentTest, NewEditorLayoutsAreSavedAtOnceAndReplaceAnExistingOne)
{
    Json::Value layout;
    layout["Nodes"][0]["Position"].append(10);
    ReportCapture capture;
    ResourceHandler<BehaviourTree_Editor> created = create_editor_tree(m_manager, "boss.editor_tree", layout);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->m_path, root() + "/blueprints/editor/boss.editor_tree");
    EXPECT_TRUE(created->is_loaded());
    EXPECT_EQ(created->m_document, layout);
    EXPECT_EQ(m_tree.read("resources/blueprints/editor/boss.editor_tree"), json_to_string(layout));
    EXPECT_EQ(capture.count(), 0u);

    // The layout now holds [10, 20], so it differs from what was saved for the boss as well as
    // from the {} on disk for the enemy.
    layout["Nodes"][0]["Position"].append(20);
    ResourceHandler<BehaviourTree_Editor> replaced =
        create_editor_tree(m_manager, "enemy.editor_tree", layout);
    // The entry from the scan is reused and given the new document, unlike an existing session,
    // which is returned untouched. The same warning is reported in both cases.
    EXPECT_EQ(replaced.get(), m_manager.table<BehaviourTree_Editor>().find("enemy.editor_tree"));
    EXPECT_EQ(replaced->m_document, layout);
    EXPECT_EQ(m_tree.read("resources/blueprints/editor/enemy.editor_tree"), json_to_string(layout));
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Resource enemy.editor_tree already exists"});
}

TEST_F(DocumentTest, CreatorsRefuseNamesThatAreNoFileNames)
{
    ReportCapture capture;
    // A refused name gives an empty handle, which converts to false, and one warning that states
    // the reason.
    EXPECT_FALSE(create_session_data(m_manager, "../escape.session_data"));
    EXPECT_FALSE(create_editor_tree(m_manager, "..", Json::Value(1)));
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                   "warning: Invalid file name \"../escape.session_data\": it contains '/'",
                                   "warning: Invalid file name \"..\": it names a folder"}));
    // The one entry in each table is the file found by the scan, so a refused name leaves nothing
    // registered.
    EXPECT_EQ(m_manager.table<SessionDataResource>().size(), 1u);
    EXPECT_EQ(m_manager.table<BehaviourTree_Editor>().size(), 1u);
}
