/*
 * Turns timed sections into averages and percentages and writes them as an indented text report.
 * Sections form trees: the report starts at the nodes in profiler_roots and recurses through
 * m_children, while percentages climb m_parent to the root.
 */
#include "engine/utils/profiler.h"

#include <fstream>
#include <ostream>

double ProfileNode::average_cycles() const
{
    const uint64_t runs = static_cast<uint64_t>(m_runs) + m_extra_runs;
    if (runs == 0)
        return 0.0; // a section that never ran has no average (and must not divide by zero)
    return static_cast<double>(m_total_cycles) / static_cast<double>(runs);
}

double ProfileNode::tree_fraction() const
{
    const ProfileNode* root = this;
    while (root->m_parent)
        root = root->m_parent;
    const double root_average = root->average_cycles();
    if (root_average == 0.0)
        return 0.0;
    // Compares averages per run, not totals: a child averaging 50 cycles under a root averaging
    // 200 gives 25, however often it ran.
    return average_cycles() * 100.0 / root_average;
}

std::list<ProfileNode>& profiler_roots()
{
    // Built on the first call, so static initialisers elsewhere can use it; a list keeps node
    // addresses stable as roots are added.
    static std::list<ProfileNode> roots;
    return roots;
}

std::deque<ProfileNode*>& profiler_stack()
{
    static std::deque<ProfileNode*> stack;
    return stack;
}

void write_profile_node(const ProfileNode& node, const std::string& indent, std::ostream& out)
{
    out << indent << node.m_name << '\n';
    out << indent << "{\n";
    out << indent << ">> Time fraction: " << node.tree_fraction() << "% of tree's cycles.\n";
    out << indent << ">> Average time: " << node.average_cycles() << " cycles.\n";
    out << indent << ">> Runs: " << node.m_runs << '\n';
    for (const ProfileNode& child : node.m_children)
        write_profile_node(child, indent + '\t', out);
    out << indent << "}\n";
}

int write_profile_report()
{
    std::ofstream out("profile_info.txt", std::ios::trunc);
    for (const ProfileNode& root : profiler_roots())
        write_profile_node(root, "", out);
    return 0;
}
