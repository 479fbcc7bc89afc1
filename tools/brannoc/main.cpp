// Brannoc: writes the component registration sources. It walks the component headers under
// engine/components and game/components, reads the annotation tags of every component class
// and writes engine/data/components_data.h, engine/data/source/components_data.cpp and
// engine/data/renderables_data.h. A component class without COMPONENT in its body gets it.
#include "scanner/scanner.h"

namespace
{

const char* const cut_set = "/:[{;(";

class ComponentScanner : public ClassScanner
{
public:
    explicit ComponentScanner(Generator& generator)
        : ClassScanner(generator, {{"Component", "Blueprint", "Renderable"},
                                   cut_set,
                                   true,
                                   "COMPONENT",
                                   "there is no component"}),
          m_annotations(generator, cut_set, true)
    {
    }

    // Per-run lists, in the order of appending; they are written out last-appended first.
    std::vector<std::string> m_registrations;
    std::vector<std::string> m_blocks;
    std::vector<std::string> m_renderables;
    std::vector<std::string> m_renderable_headers;

protected:
    void parse_member_token(const std::string& token, const std::string& class_name) override
    {
        m_annotations.parse_member_token(token, class_name);
    }

    // A class recognised by "Renderable" alone (neither "Component" nor "Blueprint" came
    // first) is drawn by the renderer.
    void base_found(const std::string& word) override
    {
        if (word == "Renderable")
            m_renderable = true;
    }

    void class_reset() override { m_renderable = false; }

    void write_class_block(const std::string& name) override
    {
        const ClassMembers members = m_annotations.take_members();
        m_registrations.push_back("REGISTER_COMPONENT(" + name + ")\n");
        m_blocks.push_back(macro_line("SHOW_FUNCTIONS", name, members.show_functions) +
                           macro_line("SHOW_PROPERTIES_NAMES", name, members.shown) +
                           macro_line("SHOW_PROPERTIES", name, members.shown, "&" + name + "::") +
                           macro_line("SERIALIZE_COMPONENTS", name, members.serialized) +
                           macro_line("ADD_DEPENDENCIES", name, {}) +
                           macro_line("CONNECT_EVENTS", name, members.handlers, "&" + name + "::"));
        if (m_renderable)
        {
            m_renderables.push_back(name);
            m_renderable_headers.push_back(header_name());
        }
    }

private:
    AnnotationReader m_annotations;
    bool m_renderable = false;
};

} // namespace

int main(int argc, char** argv)
{
    Generator generator("brannoc", argc, argv);
    ComponentScanner scanner(generator);

    const std::vector<std::string> headers =
        scan_class_headers(generator, scanner, {"engine/components", "game/components"});

    generator.write_output("engine/data/components_data.h", "#pragma once\n" +
                                                                reversed_include_lines(headers) + "\n" +
                                                                reversed_blocks(scanner.m_registrations));

    const std::string blocks = include_line("components_data.h") + include_line("properties.h") +
                               include_line("events.h") + "\n" + reversed_blocks(scanner.m_blocks);
    generator.write_output("engine/data/source/components_data.cpp", blocks);

    std::string renderables = "#pragma once\n" + include_line("graphics_utils.h") +
                              reversed_include_lines(scanner.m_renderable_headers) + "\n";
    renderables += reversed_list_line("ALL_RENDERABLES", scanner.m_renderables);
    generator.write_output("engine/data/renderables_data.h", renderables);

    generator.print_line("translating complete");
    return generator.exit_code();
}
