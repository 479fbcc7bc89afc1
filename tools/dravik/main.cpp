// Dravik: writes the event list. It reads engine/core/events.h, recognises every class whose
// base list names an event and writes engine/data/events_data.h with one ALL_EVENTS line.
#include "scanner/scanner.h"

namespace
{

class EventScanner : public ClassScanner
{
public:
    // The class-name token is not tested, so the base class Event itself is not listed.
    explicit EventScanner(Generator& generator)
        : ClassScanner(generator, {{"Event"}, "/:[{;", false, "", "there is no event"})
    {
    }

    // The event classes, in the order they ended.
    std::vector<std::string> m_events;

protected:
    void write_class_block(const std::string& name) override { m_events.push_back(name); }
};

} // namespace

int main(int argc, char** argv)
{
    Generator generator("dravik", argc, argv);
    EventScanner scanner(generator);

    generator.set_color(color_normal);
    generator.print_line("parsing events.h");
    scanner.parse_header("engine/core/events.h");

    generator.print_parse_complete();

    // The output folder is made by the generators that run first; a missing one is a
    // failed write.
    std::string text = "#pragma once\n" + include_line("events.h") + "\n";
    text += reversed_list_line("ALL_EVENTS", scanner.m_events);
    generator.write_output("engine/data/events_data.h", text);

    generator.print_line("translating complete");
    return generator.exit_code();
}
