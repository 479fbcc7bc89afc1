/*
 * Checks the table that decides how two collision groups react to each other, first in memory and
 * then as a ".table" resource on disk. The in-memory tests fill cells directly and then look them
 * up, cycle them or pass them through JSON. The file tests use a fresh temporary tree with a
 * resource manager over it, and compare file texts, directory listings and captured reports as
 * well as cells. A manager knows an existing file only after a scan, so those tests write the
 * file, scan, and only then fetch or create the table.
 */
#include "engine/physics/collision_table.h"

#include "engine/physics/physics_settings.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"

#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/value.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using testing::HasSubstr;

namespace
{
using Cells = std::vector<std::vector<int>>;

// The position in this list is the group's number, which the tests use as row and column: 2 is
// "player", 13 is "enemy" and 16, the last, is "platform". Adding or moving a group changes those
// indices and the 17 used throughout.
const std::vector<std::string> group_names = {"basic",        "_derived_from_parent",
                                              "player",       "sword_attack",
                                              "arrow_attack", "hazard_low",
                                              "hazard_mid",   "hazard_high",
                                              "hazard_huge",  "hazard_kill",
                                              "drop",         "player_dashing",
                                              "player_fall",  "enemy",
                                              "enemy_wall",   "bush",
                                              "platform"};

// Zero is the code of resolve, so this is also the table that init gives. Other sizes serve to
// build tables that do not match the number of groups.
Cells zeros(std::size_t size = 17)
{
    return Cells(size, std::vector<int>(size, 0));
}

// A full table whose cells differ from row to row and column to column, asymmetric on purpose.
Cells patterned()
{
    // Each cell is a valid response from 0 to 3, so reading the table back changes none. Cell (0,
    // 1) is 1 while (1, 0) is 3, so swapping rows and columns would be noticed.
    Cells cells = zeros();
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            cells[i][j] = (i * 3 + j) % 4;
    return cells;
}

CollisionTable table_of(const Cells& cells)
{
    // init comes first because it fills the names and the size; only the cells are then replaced.
    // With cells of another size, m_size therefore stays 17.
    CollisionTable table;
    table.init();
    table.m_table = cells;
    return table;
}

// The text of a ".table" file as the engine's JSON writer lays it out (one tab per level, one
// cell per line).
std::string table_file_text(const Cells& cells)
{
    // The comparison with this text is byte for byte, so the spaces after "Value" and
    // "CollisionTable" colons count, as does the missing newline at the end. Only the last cell of
    // a row and the last row go without a comma.
    std::string rows;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        rows += "\t\t\t\t[\n";
        for (std::size_t j = 0; j < cells[i].size(); ++j)
            rows += "\t\t\t\t\t" + std::to_string(cells[i][j]) + (j + 1 == cells[i].size() ? "\n" : ",\n");
        rows += i + 1 == cells.size() ? "\t\t\t\t]\n" : "\t\t\t\t],\n";
    }
    return "[\n\t{\n\t\t\"ID\" : \"CollisionTable\",\n\t\t\"Value\" : \n\t\t{\n\t\t\t\"CollisionTable\" : "
           "\n\t\t\t[\n" +
           rows + "\t\t\t]\n\t\t}\n\t},\n\tnull\n]";
}

ino_t inode_of(const std::string& path)
{
    // A path that cannot be read gives 0 instead of failing the test here.
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A temporary resources tree and a manager over it.
class TableFileTest : public testing::Test
{
protected:
    std::string table_path(const std::string& name) const
    {
        return m_tree.path("resources/colision_tables/" + name);
    }

    // The tree must be declared before the manager: members are initialized in declaration order,
    // and the manager's initializer asks the tree for its path.
    TempTree m_tree;
    ResourceManager m_manager{m_tree.path("resources")};
};
} // namespace

TEST(CollisionTable, InitGivesEveryGroupInEnumOrderAndEveryPairResolved)
{
    Physics physics;
    EXPECT_TRUE(physics.m_collision_table.m_table.empty());
    EXPECT_EQ(physics.m_collision_table.m_size, 0u);
    // The empty table the engine holds before its start answers resolve, never out of bounds.
    EXPECT_EQ(physics.m_collision_table.response(2, 13), CollisionResponse::resolve);

    // One call must fill cells, names and size together; the names the physics object hands out
    // are expected to be the same list.
    physics.m_collision_table.init();
    const CollisionTable& table = physics.m_collision_table;
    EXPECT_EQ(table.m_size, 17u);
    EXPECT_EQ(table.m_names, group_names);
    EXPECT_EQ(physics.collision_group_names(), group_names);
    EXPECT_EQ(table.m_table, zeros());
    const std::vector<std::pair<std::string, int>> list = collision_group_list();
    ASSERT_EQ(list.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(list[i], std::make_pair(group_names[i], i));

    // init on a table read from a larger, edited table puts it back to zeros.
    CollisionTable edited = table_of(zeros(20));
    // The table is 20 x 20 here, so init has to shrink it as well as clear the edited cell.
    edited.m_table[3][4] = 2;
    edited.init();
    EXPECT_EQ(edited.m_table, zeros());
}

TEST(CollisionTable, ResponsesHaveTheirCodesAndEffects)
{
    struct Case
    {
        int value;
        const char* code;
        bool detects;
        bool resolves;
    };
    // A value that is no response behaves as a cell of 0 does.
    for (const Case& c : {Case{0, "RS", true, true}, Case{1, "SD", false, false}, Case{2, "SR", true, false},
                          Case{3, "IG", false, false}, Case{7, "??", true, true}})
    {
        const auto response = static_cast<CollisionResponse>(c.value);
        EXPECT_STREQ(collision_response_code(response), c.code) << c.value;
        EXPECT_EQ(collision_response_detects(response), c.detects) << c.value;
        EXPECT_EQ(collision_response_resolves(response), c.resolves) << c.value;
    }
    // The text is compared whole, including the spaces that end each line.
    EXPECT_EQ(collision_table_legend,
              "\n    RS: Resolve    \n    SD: Skip detection (Don't send events)    \n"
              "    SR: Skip resolution (Only send events)    \n"
              "    IG: Ignore this collision    \n\n");
}

TEST(CollisionTable, LookupReadsTheFirstGroupsRowAndNeverLeavesTheTable)
{
    CollisionTable table = table_of(zeros());
    // The two orders of the same pair get different values, so a lookup that swapped its arguments
    // or read only half of the table would fail.
    table.m_table[2][13] = 2; // player against enemy: only events
    table.m_table[13][2] = 1; // enemy against player: skipped
    table.m_table[5][6] = 9;  // no response: resolved
    EXPECT_EQ(table.response(2, 13), CollisionResponse::skip_resolution);
    EXPECT_EQ(table.response(13, 2), CollisionResponse::skip_detection);
    EXPECT_EQ(table.response(16, 16), CollisionResponse::resolve);
    EXPECT_EQ(table.response(5, 6), CollisionResponse::resolve);
    // Each pair breaks one bound: -1 lies just before the table and 17 just past its last index,
    // 16, for the row and then for the column.
    for (const auto& [first, second] :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {17, 0}, {0, 17}, {1000, 2}})
        EXPECT_EQ(table.response(first, second), CollisionResponse::resolve) << first << " " << second;

    // A ragged table (a hand-edited one before reading) is checked row by row.
    table.m_table[4].resize(3);
    // Column 10 is below m_size but row 4 now holds 3 cells, so the check has to use the length of
    // the row itself and not the number of groups.
    EXPECT_EQ(table.response(4, 10), CollisionResponse::resolve);
}

TEST(CollisionTable, CyclingACellWritesItAndItsMirror)
{
    CollisionTable table = table_of(zeros());
    table.m_table[13][2] = 3; // a hand-made asymmetric cell: the mirror takes the new value
    // Starting from 0, five calls go 1, 2, 3, wrap to 0 and reach 1 again. The first call sets the
    // mirror to 1; advancing the mirror by itself would have turned its 3 into 0.
    for (const int expected : {1, 2, 3, 0, 1})
    {
        EXPECT_EQ(table.cycle_cell(2, 13), static_cast<CollisionResponse>(expected));
        EXPECT_EQ(table.m_table[2][13], expected);
        EXPECT_EQ(table.m_table[13][2], expected);
    }
    // A cell on the diagonal is its own mirror and must advance once: a second step for the mirror
    // would leave 2.
    EXPECT_EQ(table.cycle_cell(7, 7), CollisionResponse::skip_detection);
    EXPECT_EQ(table.m_table[7][7], 1);
    // A value outside the responses restarts at 0. Plain wrapping would give (9 + 1) % 4 = 2, and
    // treating 9 as resolve would step on to 1.
    table.m_table[8][9] = 9;
    EXPECT_EQ(table.cycle_cell(8, 9), CollisionResponse::resolve);
    EXPECT_EQ(table.m_table[9][8], 0);

    // A pair outside the table returns resolve, the same value a real cell may return, so only
    // comparing the whole table with this copy shows that nothing was written.
    const Cells before = table.m_table;
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 17}, {17, 17}})
        EXPECT_EQ(table.cycle_cell(row, column), CollisionResponse::resolve);
    EXPECT_EQ(table.m_table, before);
}

TEST(CollisionTable, JsonHoldsOneArrayPerRowAndReadsBack)
{
    const CollisionTable table = table_of(patterned());
    Json::Value json;
    table.to_json(json);
    // The cells are the only member written; names and size are not stored and have to be restored
    // on reading.
    ASSERT_EQ(json.getMemberNames(), std::vector<std::string>{"CollisionTable"});
    const Json::Value& rows = json["CollisionTable"];
    ASSERT_TRUE(rows.isArray());
    ASSERT_EQ(rows.size(), 17u);
    for (Json::ArrayIndex i = 0; i < 17; ++i)
    {
        ASSERT_EQ(rows[i].size(), 17u);
        for (Json::ArrayIndex j = 0; j < 17; ++j)
        {
            EXPECT_TRUE(rows[i][j].isInt());
            EXPECT_EQ(rows[i][j].asInt(), static_cast<int>(i * 3 + j) % 4);
        }
    }
    // Not initialized on purpose: from_json alone must supply the names and the size along with
    // the cells.
    CollisionTable read;
    read.from_json(json);
    EXPECT_EQ(read.m_table, patterned());
    EXPECT_EQ(read.m_size, 17u);
    EXPECT_EQ(read.m_names, group_names);

    // A "CollisionTable" that is not an array keeps the rows read before.
    Json::Value wrong;
    wrong["CollisionTable"] = "rows";
    read.from_json(wrong);
    EXPECT_EQ(read.m_table, patterned());

    // A table without rows writes null, as every empty list.
    Json::Value empty;
    // A default table has no rows because init was not called. The key is still written, with null
    // as its value.
    CollisionTable().to_json(empty);
    EXPECT_TRUE(empty.isMember("CollisionTable"));
    EXPECT_TRUE(empty["CollisionTable"].isNull());
}

TEST_F(TableFileTest, CreatedAndSavedFilesHaveTheExactLayoutAndReadBack)
{
    // Capturing starts before the creation, so the final count of 0 covers creating, saving and
    // the second manager's reading.
    ReportCapture capture;
    // The table folder does not ship with the game: creating the first table makes it.
    ResourceHandler<ColTable> walls = create_collision_table(m_manager, "walls.table");
    ASSERT_TRUE(walls);
    // The handle must refer to the entry the manager registered, so that later lookups by name
    // reach the same table.
    EXPECT_EQ(walls.get(), m_manager.table<ColTable>().find("walls.table"));
    EXPECT_EQ(walls->m_path, m_tree.path("resources") + "/colision_tables/walls.table");
    EXPECT_EQ(walls->m_type, FileType::table);
    EXPECT_TRUE(walls->is_loaded());
    EXPECT_EQ(m_tree.read("resources/colision_tables/walls.table"), table_file_text(zeros()));

    // Saving replaces the file through the shared writer: a new file renamed over the old one
    // (a new inode), with no leftover beside it.
    const ino_t before = inode_of(table_path("walls.table"));
    // Saving takes a separate table, writes it and then holds it, which is why get_table returns
    // the new cells below without reading the file again.
    ASSERT_TRUE(walls->save_table(table_of(patterned())));
    EXPECT_NE(inode_of(table_path("walls.table")), before);
    EXPECT_EQ(m_tree.read("resources/colision_tables/walls.table"), table_file_text(patterned()));
    EXPECT_EQ(m_tree.list("resources/colision_tables"), std::vector<std::string>{"walls.table"});
    EXPECT_EQ(walls->get_table().m_table, patterned());

    // Another run finds the file in its scan and reads the same cells.
    ResourceManager next_run(m_tree.path("resources"));
    next_run.scan_resources();
    EXPECT_EQ(next_run.get<ColTable>("walls.table")->get_table().m_table, patterned());
    EXPECT_EQ(capture.count(), 0u);
}

TEST_F(TableFileTest, CreatingAnExistingOrUnsafeNameChangesNoFile)
{
    // The 2 x 2 table, the key order and the single line all differ from the writer's layout, so
    // any rewriting of the file would show in its text.
    const std::string hand_made =
        "[{\"Value\": {\"CollisionTable\": [[1, 2], [3, 0]]}, \"ID\": \"CollisionTable\"}, null]";
    m_tree.write("resources/colision_tables/walls.table", hand_made);
    m_manager.scan_resources();
    ColTable* existing = m_manager.table<ColTable>().find("walls.table");
    {
        // The inner scope ends this capture before the next begins, so the second half counts only
        // the report about the rejected name.
        ReportCapture capture;
        ResourceHandler<ColTable> again = create_collision_table(m_manager, "walls.table");
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: Already Created"});
        EXPECT_EQ(again.get(), existing);
        // Finding the name taken is enough to refuse; the existing table is handed back without
        // being read.
        EXPECT_FALSE(existing->is_loaded());
    }
    EXPECT_EQ(m_tree.read("resources/colision_tables/walls.table"), hand_made);

    ReportCapture capture;
    // This name would lead out of the table folder into "resources". The checks below show that no
    // file appeared there and that the manager still holds one table.
    EXPECT_FALSE(create_collision_table(m_manager, "../walls.table"));
    EXPECT_EQ(capture.count(), 1u);
    EXPECT_EQ(m_manager.table<ColTable>().size(), 1u);
    EXPECT_EQ(m_tree.list("resources"), std::vector<std::string>{"colision_tables"});
    EXPECT_EQ(m_tree.read("resources/colision_tables/walls.table"), hand_made);
}

TEST_F(TableFileTest, BadFilesWarnOnceAndGiveAFullTable)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::vector<int>> corner; // the expected top-left cells; the rest are 0
        std::vector<std::string> warned;      // parts of the one warning
    };
    // Wraps the rows in the outer shape of a saved file: an array with one object and a closing
    // null. Both arguments are raw JSON text, so the identifier brings its own quotes.
    const auto document = [](const std::string& rows, const std::string& id = "\"CollisionTable\"")
    { return "[{\"Value\": {\"CollisionTable\": " + rows + "}, \"ID\": " + id + "}, null]"; };
    const std::string long_row = "[1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]";
    std::string long_rows = "[" + long_row;
    // Starts at 1 because the first row is already in the text, giving 20 rows of 20 cells.
    for (int i = 1; i < 20; ++i)
        long_rows += ", " + long_row;
    long_rows += "]";

    // In the second case the row 2, null, [1], {"a": 1}, "3", 1e30, true, 2.9, 7, -1 reads as 2,
    // 2, 2, 2, 2, 2, 1, 2, 0, 0. The five values after the first are no integers and repeat the
    // cell before, true counts as 1, 2.9 is cut to 2, and 7 and -1 fall outside 0 to 3 and become
    // 0. Cells beyond the end of a row are 0, not repeats. Rows of the wrong length are counted
    // among those kept: 3 in the short table, 17 of the 20 in the long one.
    const std::vector<Case> cases = {
        {"a hand-made 3 x 3 table",
         document("[[1, 2, 3], [3, 2, 1], [2, 2, 2]]"),
         {{1, 2, 3}, {3, 2, 1}, {2, 2, 2}},
         {"\"CollisionTable\", which has 3 of 17 rows",
          "row 0 of \"CollisionTable\", which has 3 of 17 cells", "3 rows of the wrong length"}},
        {"cells that are no integer repeat the cell before",
         document("[[2, null, [1], {\"a\": 1}, \"3\", 1e30, true, 2.9, 7, -1]]"),
         {{2, 2, 2, 2, 2, 2, 1, 2, 0, 0}},
         {"cell 1 of row 0 of \"CollisionTable\", which is not an integer",
          "cell 4 of row 0 of \"CollisionTable\", which is not an integer",
          "cell 8 of row 0 of \"CollisionTable\", which is 7, not a response from 0 to 3"}},
        {"extra rows and cells are dropped",
         document(long_rows),
         Cells(17, std::vector<int>(17, 1)),
         {"which has 20 of 17 rows", "row 0 of \"CollisionTable\", which has 20 of 17 cells",
          "17 rows of the wrong length"}},
        {"rows that are not arrays",
         document("[5, [1, 1]]"),
         {{0, 0}, {1, 1}},
         {"row 0 of \"CollisionTable\", which is not an array"}},
        {"rows that are not an array",
         document("\"rows\""),
         {},
         {"\"CollisionTable\", which is not an array"}},
        {"an object, not a table document",
         "{\"Table\": [[true]]}",
         {},
         {"the document, which is not an array", "\"CollisionTable\", which is missing"}},
        {"a document of another kind", document("[[1, 1], [1, 1]]", "\"Level\""), {}, {"no collision table"}},
        {"a cut-off file", "[{\"Value\": {\"CollisionTable\": [[1, 2", {}, {"Could not parse file: "}},
        {"an empty file", "", {}, {"Could not parse file: "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A tree and manager for each case keep an earlier load or file from affecting the next.
        TempTree tree;
        ResourceManager manager(tree.path("resources"));
        tree.write("resources/colision_tables/t.table", c.text);
        manager.scan_resources();
        ReportCapture capture;
        // Found, not fetched with get: the table's own load is the one try to read the file.
        const CollisionTable table = manager.table<ColTable>().find("t.table")->get_table();

        // The corner is laid over zeros, so an empty corner expects the whole table to be 0.
        Cells expected = zeros();
        for (std::size_t i = 0; i < c.corner.size(); ++i)
            for (std::size_t j = 0; j < c.corner[i].size(); ++j)
                expected[i][j] = c.corner[i][j];
        EXPECT_EQ(table.m_table, expected);
        EXPECT_EQ(table.m_size, 17u);
        EXPECT_EQ(table.m_names, group_names);
        // All faults of one file are gathered in a single report. The assertion also guards the
        // access to the first text below.
        ASSERT_EQ(capture.count(), 1u);
        const std::string warning = capture.texts()[0];
        EXPECT_THAT(warning, testing::StartsWith("warning: "));
        EXPECT_THAT(warning, HasSubstr("t.table"));
        for (const std::string& part : c.warned)
            EXPECT_THAT(warning, HasSubstr(part));
        // Reading writes nothing.
        EXPECT_EQ(tree.read("resources/colision_tables/t.table"), c.text);
        EXPECT_EQ(tree.list("resources/colision_tables"), std::vector<std::string>{"t.table"});
    }
}

TEST_F(TableFileTest, AMissingFileWarnsAndGivesZeros)
{
    // The file has to exist during the scan to be registered, and must be gone before the first
    // read.
    m_tree.write("resources/colision_tables/gone.table", "");
    m_manager.scan_resources();
    std::filesystem::remove(table_path("gone.table"));
    ReportCapture capture;
    EXPECT_EQ(m_manager.get<ColTable>("gone.table")->get_table().m_table, zeros());
    // get found the resource unloaded and tried once; get_table tries again and fails the same way,
    // which is not told twice.
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Could not open file: " + table_path("gone.table")});
    // A failed read must not create the file in place of the missing one.
    EXPECT_FALSE(m_tree.exists("resources/colision_tables/gone.table"));
}

TEST_F(TableFileTest, AFailedSaveKeepsTheOldFileAndTheEditedTable)
{
    // The limit of 64 bytes is far below the length of this text, so no table of this size can be
    // written whole.
    const std::string old_text = table_file_text(zeros());
    const CollisionTable edited = table_of(patterned());
    m_tree.write("resources/colision_tables/walls.table", old_text);
    m_manager.scan_resources();
    ColTable& table = *m_manager.get<ColTable>("walls.table");
    // The child process may only write files of a few bytes, so the writer's write fails (the
    // signal of the limit ignored); the child reports what it found as bits of its exit code.
    const auto save_under_limit = [&]
    {
        // By default this signal ends the process when the limit is passed. With it ignored, the
        // write returns an error instead, the "File too large" in the expected warning. It is set
        // before the limit so that no write can meet the limit unprepared.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{64, 64};
        setrlimit(RLIMIT_FSIZE, &tiny);
        ReportCapture capture;
        // Each check owns one bit, so the exit code tells which ones failed: 5 would mean that the
        // save claimed success (1) and that the old file changed (4).
        int faults = 0;
        if (table.save_table(edited))
            faults |= 1;
        if (capture.texts() != std::vector<std::string>{"warning: Could not open file for writing: " +
                                                        table_path("walls.table") + " (File too large)"})
            faults |= 2;
        if (m_tree.read("resources/colision_tables/walls.table") != old_text)
            faults |= 4;
        // A partly written new file must be removed again, leaving only the old one in the folder.
        if (m_tree.list("resources/colision_tables") != std::vector<std::string>{"walls.table"})
            faults |= 8;
        if (table.get_table().m_table != patterned()) // the edit is still held, to be saved again
            faults |= 16;
        // Ends the child at once without running destructors or exit handlers, so the objects
        // copied from the parent are not torn down here.
        std::_Exit(faults);
    };
    // The lambda runs in a child process, so the ignored signal and the file limit do not reach
    // the other tests. Code 0 means that all five checks held.
    EXPECT_EXIT(save_under_limit(), testing::ExitedWithCode(0), "");
}
