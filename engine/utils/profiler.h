// The profiler tree of named code sections and its text report "profile_info.txt", written
// when the program ends. Nothing records sections yet, so the report is written empty.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <list>
#include <string>

struct ProfileNode
{
    std::string m_name;
    uint32_t m_runs = 0;
    uint32_t m_extra_runs = 0;
    uint64_t m_total_cycles = 0;
    ProfileNode* m_parent = nullptr;
    std::list<ProfileNode> m_children;

    // Total cycles over (runs + extra runs); 0 for a section that never ran.
    double average_cycles() const;
    // This node's average as a percentage of its tree root's; 0 when the root never ran.
    double tree_fraction() const;
};

std::list<ProfileNode>& profiler_roots();
std::deque<ProfileNode*>& profiler_stack();

// Writes one node and its children, each line prefixed by the indentation.
void write_profile_node(const ProfileNode& node, const std::string& indent, std::ostream& out);
// Writes "profile_info.txt" in the working folder (replacing it) and returns 0.
int write_profile_report();
