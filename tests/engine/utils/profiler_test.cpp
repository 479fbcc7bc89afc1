/*
 * Checks the profiler's arithmetic and text output on hand-built nodes, so the expected numbers do
 * not depend on real timings. Nodes are linked both ways: the children give the nested output, and
 * the parent supplies the total a fraction is measured against. The last test goes through the
 * shared root list and a report file in the working folder instead.
 */
#include "engine/utils/profiler.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
ProfileNode make_node(const std::string& name, uint32_t runs, uint64_t cycles)
{
    ProfileNode node;
    node.m_name = name;
    node.m_runs = runs;
    node.m_total_cycles = cycles;
    return node;
}
} // namespace

TEST(Profiler, WritesNestedNodesWithTabsAndFractions)
{
    ProfileNode outer = make_node("Outer", 10, 50000);
    ProfileNode& inner = outer.m_children.emplace_back(make_node("Inner", 10, 20000));
    inner.m_parent = &outer;
    // Fractions are relative to the direct parent: Inner is 20000 / 50000 = 40%, and Deep is 2000
    // / 20000 = 10%, where the root's total would give 4%.
    ProfileNode& deep = inner.m_children.emplace_back(make_node("Deep", 4, 2000));
    deep.m_parent = &inner;

    std::ostringstream out;
    write_profile_node(outer, "", out);
    EXPECT_EQ(out.str(), "Outer\n"
                         "{\n"
                         ">> Time fraction: 100% of tree's cycles.\n"
                         ">> Average time: 5000 cycles.\n"
                         ">> Runs: 10\n"
                         "\tInner\n"
                         "\t{\n"
                         "\t>> Time fraction: 40% of tree's cycles.\n"
                         "\t>> Average time: 2000 cycles.\n"
                         "\t>> Runs: 10\n"
                         "\t\tDeep\n"
                         "\t\t{\n"
                         "\t\t>> Time fraction: 10% of tree's cycles.\n"
                         "\t\t>> Average time: 500 cycles.\n"
                         "\t\t>> Runs: 4\n"
                         "\t\t}\n"
                         "\t}\n"
                         "}\n");
}

TEST(Profiler, SectionsThatNeverRanHaveNoAverageAndNoFraction)
{
    ProfileNode root = make_node("Root", 0, 0);
    ProfileNode& child = root.m_children.emplace_back(make_node("Child", 3, 300));
    child.m_parent = &root;
    EXPECT_EQ(root.average_cycles(), 0.0);
    EXPECT_EQ(child.tree_fraction(), 0.0);
    EXPECT_EQ(child.average_cycles(), 100.0);

    // Extra runs count in the divisor: 900 / (1 + 2) = 300.
    ProfileNode extra = make_node("Extra", 1, 900);
    extra.m_extra_runs = 2;
    EXPECT_EQ(extra.average_cycles(), 300.0);
}

TEST(Profiler, ReportWithNothingRecordedIsAnEmptyFile)
{
    {
        // This text must be gone afterwards; the scope closes the stream, so it is written out
        // before the report runs.
        std::ofstream old("profile_info.txt");
        old << "stale";
    }
    profiler_roots().clear();
    EXPECT_EQ(write_profile_report(), 0);
    std::ifstream in("profile_info.txt");
    std::stringstream text;
    text << in.rdbuf();
    // A file that failed to open has failbit set without eofbit, which tells it apart from an
    // empty one.
    EXPECT_TRUE(in.good() || in.eof());
    EXPECT_EQ(text.str(), "");
}
