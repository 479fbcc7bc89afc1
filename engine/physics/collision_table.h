// The collision table: for every ordered pair of collision groups, how the physics step treats a
// contact between a shape of the first group and a shape of the second (resolve it, skip it, or
// only report it). Tables are saved as ".table" files in "resources/colision_tables/", held by
// the ColTable resource (json_resources.h), which reads and writes them through this class.
//
// Why a plain vector of int rows and not a fixed 17 x 17 array: a file holds whatever the user
// wrote, and reading reshapes it to the groups the engine knows today (missing cells 0, extra
// ones dropped), so a table saved before a group was added still reads.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/resources/resource.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ColTable;
class ResourceManager;

// What a cell of the table asks of the physics step. The values are what the files store.
enum class CollisionResponse : int
{
    resolve = 0,         // "RS": contact test, resolution and collision events
    skip_detection = 1,  // "SD": the pair is skipped: no test, no resolution, no event
    skip_resolution = 2, // "SR": contact test and events, no resolution
    ignore = 3           // "IG": the pair is skipped, as for skip_detection
};
inline constexpr int collision_response_count = 4;

// The editor's two-letter code of a response: "RS", "SD", "SR", "IG"; "??" for any other value.
const char* collision_response_code(CollisionResponse response);
// The editor's legend of the four codes.
inline constexpr std::string_view collision_table_legend =
    "\n    RS: Resolve    \n    SD: Skip detection (Don't send events)    \n    SR: Skip resolution (Only "
    "send events)    \n    IG: Ignore this collision    \n\n";

// Whether the step tests the pair at all (false for skip_detection and ignore; a value that is no
// response counts as resolve, which is what a cell of 0 does).
bool collision_response_detects(CollisionResponse response);
// Whether the step resolves the contact (resolve only, and any value that is no response).
bool collision_response_resolves(CollisionResponse response);

// The collision groups as (name, value) pairs, in enum order, from the enum's generated tables.
std::vector<std::pair<std::string, int>> collision_group_list();

class CollisionTable : public Serializable
{
public:
    // Writes "CollisionTable": one array of integers per row, in order (an empty row as null, as
    // every empty list; no rows at all gives null).
    void to_json(Json::Value& value) const override;
    // Reads "CollisionTable" in place, then reshapes the table to every group: m_size rows of
    // m_size cells, extra rows and cells dropped, missing ones 0. A "CollisionTable" that is not
    // an array keeps the rows; a row that is not an array reads empty (all 0); a cell that is no
    // integer repeats the cell before it (0 at the start of a row); a cell outside 0 to 3 reads
    // 0. Within a document read each of these is noted, so the document's reader warns once.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "CollisionTable"; }

    // Names and size rebuilt, every cell 0 (every pair resolved).
    void init();
    // m_size = the number of collision groups; returns it.
    unsigned count_groups();
    // m_names refilled with the group names in enum order; returns a copy.
    std::vector<std::string> rebuild_names();
    std::vector<std::string> names() const { return m_names; }

    // The response for a first shape of group first_group against a second shape of group
    // second_group: cell [first_group][second_group]; the table need not be symmetric, so the
    // order matters (the step passes the dynamic collider's shape first). A group outside the
    // table, or a cell that is no response, gives resolve.
    CollisionResponse response(int first_group, int second_group) const;
    // The editor's cell button: the cell [row][column] moves to the next response (resolve after
    // ignore) and the mirror cell [column][row] takes the same value, so edited tables stay
    // symmetric. Returns the new value; indices outside the table change nothing and give resolve.
    CollisionResponse cycle_cell(int row, int column);

    std::vector<std::vector<int>> m_table; // m_table[first group][second group], a CollisionResponse
    unsigned m_size = 0;                   // the number of groups (17)
    std::vector<std::string> m_names;      // the group names in enum order
};

// A new table file "name" in the manager's "colision_tables/" folder (made when missing), holding
// a table of zeros, registered in the ColTable table as loaded. An existing name reports the
// error "Already Created" and gives that resource untouched, its file unchanged. A name that is
// no valid file name is refused with the name check's warning and gives a null handle. A file
// that cannot be written is reported by the writer; the resource is registered all the same.
ResourceHandler<ColTable> create_collision_table(ResourceManager& manager, const std::string& name);
