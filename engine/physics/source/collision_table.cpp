/*
 * Holds the square table that gives a response for each pair of collision groups, and moves it to
 * and from JSON and resource files. The number of groups comes from the enum tables, never from
 * the file, so reading cuts or pads whatever it finds to that size and notes each kind of
 * mismatch. Lookups outside the table fall back to resolve. The resource functions at the end
 * start from a table of zeros, which is what a caller gets when a file cannot be used.
 */
#include "engine/physics/collision_table.h"

#include "engine/base/report.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/enum_tables.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/name_check.h"

#include <json/value.h>

#include <filesystem>
#include <system_error>

// ---- Responses ---------------------------------------------------------------------------------

namespace
{
// Every int that becomes a CollisionResponse here passes this test first; the upper bound is
// exclusive.
bool is_response(int value)
{
    return value >= 0 && value < collision_response_count;
}
} // namespace

const char* collision_response_code(CollisionResponse response)
{
    switch (response)
    {
    case CollisionResponse::resolve:
        return "RS";
    case CollisionResponse::skip_detection:
        return "SD";
    case CollisionResponse::skip_resolution:
        return "SR";
    case CollisionResponse::ignore:
        return "IG";
    }
    return "??";
}

bool collision_response_detects(CollisionResponse response)
{
    return response != CollisionResponse::skip_detection && response != CollisionResponse::ignore;
}

// Differs from collision_response_detects only for skip_resolution, where the pair is tested but
// the bodies are not pushed apart.
bool collision_response_resolves(CollisionResponse response)
{
    return response != CollisionResponse::skip_detection && response != CollisionResponse::ignore &&
           response != CollisionResponse::skip_resolution;
}

// Pairs name i with value i, so the two enum lists must run in parallel.
std::vector<std::pair<std::string, int>> collision_group_list()
{
    const auto& names = get_enum_names<CollisionGroup>();
    const auto& values = get_enum_values<CollisionGroup>();
    std::vector<std::pair<std::string, int>> list;
    list.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        list.emplace_back(names[i], values[i]);
    return list;
}

// ---- The table -----------------------------------------------------------------------------------

namespace
{
std::string row_label(Json::ArrayIndex row)
{
    return "row " + std::to_string(row) + " of \"CollisionTable\"";
}

// One row from its JSON element: empty unless the element is an array; a cell that is no
// integer repeats the last one read (0 before the first), a cell outside the responses reads 0.
std::vector<int> read_table_row(const Json::Value& json, Json::ArrayIndex row)
{
    std::vector<int> cells;
    if (!json.isArray())
    {
        note_read_problem(row_label(row) + ", which is not an array (its cells read as 0)");
        return cells;
    }
    cells.reserve(json.size());
    int last = 0;
    for (Json::ArrayIndex i = 0; i < json.size(); ++i)
    {
        int cell = last;
        // The scalar test comes first, so that an array or object in a cell is never handed to
        // read_member.
        if (!is_json_scalar(json[i]) || !read_member(cell, json[i]))
        {
            // Puts the previous cell back, whatever the failed read left in the variable.
            cell = last;
            note_read_problem("cell " + std::to_string(i) + " of " + row_label(row) +
                              ", which is not an integer (it repeats the cell before it)");
        }
        else if (!is_response(cell))
        {
            note_read_problem("cell " + std::to_string(i) + " of " + row_label(row) + ", which is " +
                              std::to_string(cell) + ", not a response from 0 to 3 (it reads as 0)");
            cell = 0;
        }
        cells.push_back(cell);
        // Keeps the corrected cell, not the one in the file: [2, [], 7, []] reads as 2, 2, 0, 0,
        // because the 7 became 0 before the last element repeated it.
        last = cell;
    }
    return cells;
}

// The rows from "CollisionTable": nothing unless it is an array, else one row per element.
void read_table_rows(std::vector<std::vector<int>>& rows, const Json::Value& json)
{
    if (!json.isArray())
    {
        note_read_problem(std::string("\"CollisionTable\", which is ") +
                          (json.isNull() ? "missing" : "not an array"));
        // The rows stay as they were, so from_json goes on to fit the table's earlier rows to the
        // group count.
        return;
    }
    rows.clear();
    rows.reserve(json.size());
    for (Json::ArrayIndex i = 0; i < json.size(); ++i)
        rows.push_back(read_table_row(json[i], i));
}
} // namespace

void CollisionTable::to_json(Json::Value& value) const
{
    // Starts as null and becomes an array at the first append, so a table without rows is written
    // as null, which from_json reports as missing.
    Json::Value rows;
    for (const std::vector<int>& row : m_table)
        write_member(row, rows.append(Json::Value()));
    json_member_to_write(value, "CollisionTable") = std::move(rows);
}

void CollisionTable::from_json(const Json::Value& value)
{
    const Json::Value& rows = json_member(value, "CollisionTable");
    read_table_rows(m_table, rows);
    // m_size has to be current before the checks below, which measure both the rows and their
    // cells against it.
    count_groups();
    rebuild_names();
    const std::string expected = std::to_string(m_size);
    if (m_table.size() != m_size)
        note_read_problem("\"CollisionTable\", which has " + std::to_string(m_table.size()) + " of " +
                          expected + " rows (missing rows read as 0, extra ones are dropped)");
    // Rows added here are empty; the resize at the end of the loop fills them with zeros.
    m_table.resize(m_size);
    // Rows of the wrong length are noted once, by the first of them and their number.
    std::size_t first_wrong = m_table.size();
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < m_table.size(); ++i)
    {
        std::vector<int>& row = m_table[i];
        // Rows that are not arrays were noted as such, rows added here with the row count.
        if (json_element(rows, static_cast<Json::ArrayIndex>(i)).isArray() && row.size() != m_size)
        {
            if (wrong++ == 0)
                first_wrong = i;
            // True for one row at most, since first_wrong starts at the row count, which i never
            // reaches. With 5 groups and rows of 4, 5 and 4 cells, row 0 is described in full, row
            // 2 is only counted, and the total below says 2 rows.
            if (i == first_wrong)
                note_read_problem(row_label(static_cast<Json::ArrayIndex>(i)) + ", which has " +
                                  std::to_string(row.size()) + " of " + expected + " cells");
        }
        row.resize(m_size, 0);
    }
    if (wrong > 0)
        note_read_problem(std::to_string(wrong) + (wrong == 1 ? " row" : " rows") +
                          " of the wrong length (missing cells read as 0, extra ones are dropped)");
}

void CollisionTable::init()
{
    rebuild_names();
    count_groups();
    // Needs the size from count_groups, which gives both the rows and the cells of each.
    m_table.assign(m_size, std::vector<int>(m_size, 0));
}

// The table is indexed by group value but sized by the number of names, so a group whose value
// reaches that number has no row and always gets resolve.
unsigned CollisionTable::count_groups()
{
    m_size = static_cast<unsigned>(collision_group_list().size());
    return m_size;
}

std::vector<std::string> CollisionTable::rebuild_names()
{
    // Cleared first, so that calling this again does not list the names twice.
    m_names.clear();
    for (auto& group : collision_group_list())
        m_names.push_back(std::move(group.first));
    return m_names;
}

// Reads only the cell in the first group's row. Rows from a file are not mirrored, so the answer
// can depend on the order of the groups when the file's two cells differ. Before init or from_json
// has filled the table, every pair gets resolve.
CollisionResponse CollisionTable::response(int first_group, int second_group) const
{
    if (first_group < 0 || second_group < 0 || static_cast<std::size_t>(first_group) >= m_table.size())
        return CollisionResponse::resolve;
    const std::vector<int>& row = m_table[first_group];
    if (static_cast<std::size_t>(second_group) >= row.size() || !is_response(row[second_group]))
        return CollisionResponse::resolve;
    return static_cast<CollisionResponse>(row[second_group]);
}

CollisionResponse CollisionTable::cycle_cell(int row, int column)
{
    const auto inside = [&](int first, int second)
    {
        return first >= 0 && second >= 0 && static_cast<std::size_t>(first) < m_table.size() &&
               static_cast<std::size_t>(second) < m_table[first].size();
    };
    // Both the cell and its mirror must exist before either is written; otherwise nothing changes
    // and resolve is returned.
    if (!inside(row, column) || !inside(column, row))
        return CollisionResponse::resolve;
    const int current = m_table[row][column];
    // Steps to the next response and wraps, so with four responses 3 becomes (3 + 1) % 4 = 0; a
    // cell holding no response restarts at 0.
    const int next = is_response(current) ? (current + 1) % collision_response_count : 0;
    m_table[row][column] = next;
    // The mirror cell takes the same value instead of advancing from its own, so two cells that
    // differed agree after one call.
    m_table[column][row] = next;
    return static_cast<CollisionResponse>(next);
}

// ---- Table files ---------------------------------------------------------------------------------

CollisionTable ColTable::get_table()
{
    CollisionTable table;
    table.init();
    // A file that could not be read has been reported by the loader; the table stays all 0.
    if (!is_loaded() && !load())
        return table;
    // Reading goes into a copy, so a document that fails partway leaves the zeros in table
    // untouched.
    CollisionTable read = table;
    const bool ok =
        read_pointer_document_with(m_document, "collision table " + m_name,
                                   [&](const Json::Value& root)
                                   {
                                       // A root without an "ID" is accepted; only a different one
                                       // is turned away.
                                       const Json::Value& id = json_member(root, "ID");
                                       if (!id.isNull() && id != Json::Value("CollisionTable"))
                                       {
                                           note_read_problem("the root, which is no collision table (its "
                                                             "\"ID\" is not \"CollisionTable\"); every "
                                                             "cell reads as 0");
                                           // Leaves read at its zeros, so the result is the same
                                           // whether or not the document counts as read.
                                           return;
                                       }
                                       read_tagged(read, root);
                                   });
    if (ok)
        table = std::move(read);
    return table;
}

bool ColTable::save_table(const CollisionTable& table)
{
    const Json::Value document =
        write_pointer_document_with([&](Json::Value& root) { write_tagged(table, root); });
    return save_json_resource(*this, document);
}

ResourceHandler<ColTable> create_collision_table(ResourceManager& manager, const std::string& name)
{
    if (!check_file_name(name))
        return {};
    auto [table, inserted] =
        manager.table<ColTable>().insert(name, manager.root() + "/colision_tables/", FileType::table, true);
    ResourceHandler<ColTable> handle(table);
    // The name is already in the manager: the caller gets the existing table, and nothing is
    // written to its file.
    if (!inserted)
    {
        report_error("Already Created");
        return handle;
    }
    // The folder does not ship with the game: the first table made creates it. A folder that
    // cannot be made shows up as the writer's failure below.
    std::error_code ignored;
    // The error_code overload reports failure through its argument instead of throwing, so the
    // save below is still tried.
    std::filesystem::create_directories(table->m_folder, ignored);
    CollisionTable zeros;
    zeros.init();
    table->save_table(zeros);
    return handle;
}
