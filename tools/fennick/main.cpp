// Fennick: writes the behaviour-node registration source. It walks the node headers under
// engine/nodes and game/nodes, reads the annotation tags of every node class and writes
// engine/data/source/nodes_data.cpp. A node class without NODE in its body gets it.
#include "scanner/scanner.h"

namespace
{

const char* const cut_set = "/:[{;(";

class NodeScanner : public ClassScanner
{
public:
    explicit NodeScanner(Generator& generator)
        : ClassScanner(generator,
                       {{"Node", "Composite", "Decorator"}, cut_set, true, "NODE", "there is no node"}),
          m_annotations(generator, cut_set, false)
    {
    }

    // One five-line block per node class, in the order the classes ended.
    std::vector<std::string> m_blocks;

protected:
    void parse_member_token(const std::string& token, const std::string& class_name) override
    {
        m_annotations.parse_member_token(token, class_name);
    }

    void write_class_block(const std::string& name) override
    {
        const ClassMembers members = m_annotations.take_members();
        m_blocks.push_back(macro_line("REGISTER_NODE", name, {}) +
                           macro_line("SHOW_FUNCTIONS", name, members.show_functions) +
                           macro_line("SHOW_PROPERTIES_NAMES", name, members.shown) +
                           macro_line("SHOW_PROPERTIES_NODES", name, members.shown, "&" + name + "::") +
                           macro_line("SERIALIZE_NODES", name, members.serialized));
    }

private:
    AnnotationReader m_annotations;
};

} // namespace

int main(int argc, char** argv)
{
    Generator generator("fennick", argc, argv);
    NodeScanner scanner(generator);

    const std::vector<std::string> headers =
        scan_class_headers(generator, scanner, {"engine/nodes", "game/nodes"});

    const std::string text = include_line("properties.h") + reversed_include_lines(headers) + "\n" +
                             reversed_blocks(scanner.m_blocks);
    generator.write_output("engine/data/source/nodes_data.cpp", text);

    generator.print_line("translating complete");
    return generator.exit_code();
}
