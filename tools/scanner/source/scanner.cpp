/*
 * Finds classes in C++ headers by their text alone and provides the console, file and text helpers
 * used around that. In scan_class_headers, walk_headers finds the headers and
 * ClassScanner::parse_header runs a small state machine over the tokens of each one, passing the
 * tokens of a recognised class to overridable hooks. An AnnotationReader can take those tokens and
 * gather member names, which the text helpers turn into macro lines. Both write_output and the
 * insertion of missing markers save through replace_file, so generated files and edited headers
 * are replaced in the same way. Nothing is preprocessed or parsed as C++, so the blanks between
 * tokens decide what is seen.
 */
#include "scanner/scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Plain case-sensitive substring test. An empty part is found in every text, so callers must rule
// out empty words themselves.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Writes all of `text` to `fd`, retrying short writes.
bool write_all(int fd, const std::string& text)
{
    // Counts the bytes already accepted; write() may take fewer than asked, and the next call
    // continues from there.
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
        {
            // A signal interrupted the call before anything was written, so the same range is
            // tried again.
            if (errno == EINTR)
                continue;
            // errno still holds the cause here; replace_file reads it for its message.
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Generator

Generator::Generator(std::string program, int argc, char** argv) : m_program(std::move(program))
{
    // argc is tested first because argv[1] is no argument string when the program is started
    // without one.
    m_verbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
    m_colors = ::isatty(STDOUT_FILENO) == 1;
}

void Generator::set_color(int attribute)
{
    // Keeps escape bytes out of redirected output, so callers can set colours without asking where
    // the text goes.
    if (!m_colors)
        return;
    switch (attribute)
    {
    case color_cyan:
        // Each sequence starts with 0, which resets earlier attributes, so a colour replaces the
        // last one instead of adding to it.
        print("\x1b[0;96m");
        break;
    case color_yellow:
        print("\x1b[0;93m");
        break;
    case color_white:
        print("\x1b[0;97m");
        break;
    // color_normal and any value without a case of its own return the terminal to its default.
    default:
        print("\x1b[0m");
        break;
    }
}

void Generator::print(std::string_view text)
{
    // Written by length because a string_view need not end in a null character.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Generator::print_line(std::string_view text)
{
    print(text);
    print("\n");
}

void Generator::print_parse_complete()
{
    set_color(color_normal);
    print_line("parse complete");
    print_line("translating into code...");
}

void Generator::notice(const std::string& message)
{
    // Standard output may be buffered while standard error is not; flushing first keeps the
    // message after the progress lines that led to it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: notice: %s\n", m_program.c_str(), message.c_str());
}

void Generator::fail(const std::string& message)
{
    // Nothing resets this flag, so one failure makes exit_code() return 1 for the rest of the run,
    // even if later writes succeed.
    m_failed = true;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: error: %s\n", m_program.c_str(), message.c_str());
}

bool Generator::write_output(const std::string& path, const std::string& text)
{
    std::string current;
    // A failed read counts as a difference even when text is empty, so a missing output file is
    // still created.
    if (read_file(path, current) && current == text)
        return true;
    std::string error;
    if (!replace_file(path, text, error))
    {
        fail("cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text and files

bool is_blank(char c)
{
    // Compares bytes directly, so the result does not depend on the locale and bytes above 127 are
    // never blanks.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> split_tokens(std::string_view line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        // Trailing blanks bring i to the end with no token begun; this test keeps an empty token
        // out. A line "  a b " gives "a" and "b".
        if (i > start)
            tokens.emplace_back(line.substr(start, i - start));
    }
    return tokens;
}

// Works from one line feed to the next: "a\n\n" gives "a" and "", while "a\nb" gives "a" and "b".
// An empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool read_file(const std::string& path, std::string& text)
{
    // Cleared first, and again after a read error, so a false result leaves text empty and never
    // partly filled.
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Opening a folder for reading can succeed, so the type is checked on the open descriptor and
    // anything but a regular file is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;)
    {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ::close(fd);
            text.clear();
            return false;
        }
        // Zero bytes mean the end of the file; a short read does not, so the loop goes on until
        // then.
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Works in a fixed order: create, write, set permissions, flush, close, rename. The target is
// untouched until the rename, so a failure at any earlier step leaves the old text in place.
bool replace_file(const std::string& path, const std::string& text, std::string& error)
{
    fs::path target(path);
    // The temporary file must share the target's folder because rename() cannot move a file
    // between file systems. The leading dot also makes walk_headers skip it if a run is cut short.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    std::string pattern = folder + "/." + target.filename().string() + ".XXXXXX";
    // mkstemp() overwrites the six X characters in place, so it needs a writable, null-terminated
    // buffer; temp then holds the real name.
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');

    int fd = ::mkstemp(temp.data());
    if (fd < 0)
    {
        error = "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
        return false;
    }

    // The new file takes the permissions of the one it replaces; a new file gets the mode an
    // ordinary creation would give it.
    mode_t mode;
    struct stat info;
    // st_mode holds the file type as well; the mask keeps the permission bits with set-user-ID,
    // set-group-ID and sticky.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        mode = info.st_mode & 07777;
    else
    {
        // The mask can be read only by setting it, so it is set to 0 and put back at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022 this gives 0644. mkstemp() creates the file as 0600, which would
        // otherwise stay.
        mode = 0666 & ~mask;
    }

    // Serves as both the failure flag and the verb of the error message; it stays null while every
    // step has succeeded.
    const char* step = nullptr;
    if (!write_all(fd, text))
        step = "write";
    else if (::fchmod(fd, mode) != 0)
        step = "set the permissions of";
    else if (::fsync(fd) != 0)
        step = "flush";
    // Kept before close() can overwrite errno. A later failure of close or rename stores its own
    // value.
    int saved = errno;
    // Closed whether or not an earlier step failed, so the descriptor is not leaked; the first
    // failure is the one reported.
    if (::close(fd) != 0 && !step)
    {
        step = "close";
        saved = errno;
    }
    // The rename swaps the file in one step, so a reader finds either the whole old text or the
    // whole new one.
    if (!step && ::rename(temp.data(), path.c_str()) != 0)
    {
        step = "rename";
        saved = errno;
    }
    if (step)
    {
        ::unlink(temp.data());
        error = std::string("cannot ") + step + " the temporary file " + temp.data() + ": " +
                std::strerror(saved);
        return false;
    }
    return true;
}

void clean_name(std::string& s, std::string_view cut_set)
{
    // The order of cut_set decides, not the position in s: "a;b[" with "[;" is cut at "[" and
    // gives "a;b". A cut at the first character leaves an empty name.
    for (char c : cut_set)
    {
        size_t at = s.find(c);
        if (at != std::string::npos)
        {
            s.erase(at);
            return;
        }
    }
}

std::vector<std::string> parse_headers(Generator& generator, const std::vector<std::string>& roots,
                                       const std::function<bool(const std::string& path)>& parse)
{
    // Holds bare names without folders, as include_line expects; equal names from different
    // folders appear once for each.
    std::vector<std::string> accepted;
    walk_headers(roots,
                 [&](const std::string& folder, const std::string& name)
                 {
                     generator.set_color(color_normal);
                     generator.print_line("parsing " + name);
                     if (parse(folder + "/" + name))
                         accepted.push_back(name);
                 });
    return accepted;
}

std::vector<std::string> scan_class_headers(Generator& generator, ClassScanner& scanner,
                                            const std::vector<std::string>& roots)
{
    const std::vector<std::string> headers =
        parse_headers(generator, roots, [&](const std::string& path) { return scanner.parse_header(path); });
    generator.print_parse_complete();
    std::error_code ec;
    // The path is relative to the working directory, and an existing folder is no error. A failure
    // is not reported here; later writes into the missing folder fail in replace_file.
    fs::create_directories("engine/data/source", ec);
    return headers;
}

void walk_headers(const std::vector<std::string>& roots,
                  const std::function<void(const std::string& folder, const std::string& name)>& visit)
{
    struct Entry
    {
        std::string name;
        fs::file_type type;
    };

    // Serves as the queue: sub-folders are appended while the loop runs, hence the index, since
    // iterators would not survive the growth.
    std::vector<std::string> folders = roots;
    for (size_t i = 0; i < folders.size(); ++i)
    {
        // A copy, because push_back below may reallocate folders and leave a reference dangling.
        const std::string folder = folders[i];
        std::error_code ec;
        // symlink_status does not follow links, so a root that is itself a symbolic link is
        // skipped, as is one that does not exist.
        if (!fs::is_directory(fs::symlink_status(folder, ec)))
            continue;
        fs::directory_iterator it(folder, ec);
        if (ec)
            continue;

        // Directory iteration has no defined order; entries are gathered and sorted first so the
        // output is the same on every machine.
        std::vector<Entry> entries;
        for (; it != fs::directory_iterator(); it.increment(ec))
        {
            if (ec)
                break;
            // Separate from ec, so an entry whose type cannot be read becomes unknown and is
            // passed over without ending the listing.
            std::error_code status_ec;
            fs::file_type type = it->symlink_status(status_ec).type();
            entries.push_back({it->path().filename().string(), status_ec ? fs::file_type::unknown : type});
        }
        // std::string compares bytes as unsigned characters, so this is byte order.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });

        for (const Entry& entry : entries)
        {
            if (entry.name.empty() || entry.name[0] == '.' || entry.type == fs::file_type::symlink)
                continue;
            if (entry.type == fs::file_type::directory)
                folders.push_back(folder + "/" + entry.name);
            else if (entry.type == fs::file_type::regular)
            {
                // A file without a "." in its name (a README, a Makefile) is no header.
                const size_t dot = entry.name.find('.');
                // Compares everything from the first dot: "types.h" matches, while "types.gen.h"
                // yields ".gen.h" and does not.
                if (dot != std::string::npos && entry.name.compare(dot, std::string::npos, ".h") == 0)
                    visit(folder, entry.name);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ClassScanner

ClassScanner::ClassScanner(Generator& generator, ClassRules rules)
    : m_generator(generator), m_rules(std::move(rules))
{
}

// States: 0 looks for "class", 1 takes the name, 2 waits for a base word, 3 is inside a recognised
// class. With base word "Object", "class Foo : public Object { int m_a; };" reaches 3 at "Object",
// has depth 1 at "{" and depth 0 at "};", where the class is written.
bool ClassScanner::parse_header(const std::string& path)
{
    std::string text;
    if (!read_file(path, text))
        return false;

    m_header_name = fs::path(path).filename().string();
    m_state = 0;
    std::string class_name;
    int depth = 0;
    bool open_seen = false;
    bool class_end = false;
    bool report = true;
    bool class_found = false;
    bool in_comment = false;
    bool marker_found = false;
    int open_line = 0; // the line on which the current class body opened
    std::vector<int> marker_lines;
    // An empty marker would be found in every token, so marker work is switched off as a whole
    // instead.
    const bool markers = !m_rules.marker.empty();

    const std::vector<std::string> lines = split_lines(text);
    for (size_t index = 0; index < lines.size(); ++index)
    {
        // Counted from 1, as in the notice text and as insert_markers expects.
        const int line = static_cast<int>(index) + 1;
        for (const std::string& token : split_tokens(lines[index]))
        {
            // A block comment hides only the tokens that open and close it; a line comment
            // hides the rest of its line.
            if (in_comment && contains(token, "*/"))
            {
                in_comment = false;
                continue;
            }
            if (contains(token, "//"))
                break;
            if (contains(token, "/*"))
            {
                in_comment = true;
                continue;
            }

            // Braces count once per token, and only once a class is being read.
            if (m_state != 0)
            {
                if (contains(token, "{"))
                {
                    ++depth;
                    if (!open_seen)
                        open_line = line;
                    open_seen = true;
                }
                // Tested after the opening brace, so a token "{}" leaves depth unchanged. Braces
                // of nested bodies raise depth above 1, and only the return to 0 ends the class.
                if (contains(token, "}"))
                    --depth;
                if (depth == 0 && open_seen)
                    class_end = true;
                // The marker is sought inside single tokens, so it must hold no blank. Once
                // inserted it is found on the next run and not added again.
                if (markers && contains(token, m_rules.marker))
                    marker_found = true;
            }

            // The report comes with the token after the one that recognised the class.
            if (m_state == 3 && report)
            {
                // Set here and not on recognition, so a token such as "Object{", which recognises
                // and abandons a class at once, does not count.
                class_found = true;
                report = false;
                if (m_generator.verbose())
                {
                    m_generator.set_color(color_cyan);
                    m_generator.print("Class: ");
                    m_generator.set_color(color_yellow);
                    m_generator.print_line(class_name);
                }
            }

            switch (m_state)
            {
            case 0:
                if (token == "class")
                    m_state = 1;
                else
                {
                    open_seen = false;
                    report = true;
                }
                break;
            case 1:
            case 2:
            {
                const bool class_name_token = m_state == 1;
                if (m_state == 1)
                {
                    class_name = token;
                    clean_name(class_name, m_rules.cut_set);
                    m_state = 2;
                }
                // A name token that is not tested for base words still ends a declaration
                // without a body ("class Object;"), which would otherwise lend its name to the
                // next class recognised.
                classify_base(token, class_name_token && !m_rules.test_class_name);
                // The brace count above has already seen this token, so "class Foo {" arrives here
                // with depth 1. Braces are not counted in state 0, and without the reset the next
                // class would start one level too deep.
                if (m_state == 0)
                {
                    // Abandoned: a declaration without a body, or a body before any base word.
                    depth = 0;
                    open_seen = false;
                    marker_found = false;
                    class_reset();
                    report = true;
                }
                break;
            }
            case 3:
                // Receives the opening and closing brace tokens as well. The closing token comes
                // here before write_class_block, so a member written directly against it is still
                // seen.
                parse_member_token(token, class_name);
                break;
            }

            if (class_end)
            {
                class_end = false;
                open_seen = false;
                report = true;
                if (m_state == 3)
                {
                    // Must come before class_reset(), which may clear what a derived scanner
                    // gathered for this class.
                    write_class_block(class_name);
                    if (markers && !marker_found)
                    {
                        // The marker line goes before the closing line; when the body also
                        // opened there, that would put it outside the class.
                        if (open_line == line)
                            m_generator.notice(path + ":" + std::to_string(line) + ": class " + class_name +
                                               " needs its " + m_rules.marker +
                                               " marker: its body opens and closes on this line, so the "
                                               "header is left as it is; add " +
                                               m_rules.marker + " to the class body");
                        else
                            marker_lines.push_back(line);
                    }
                }
                m_state = 0;
                marker_found = false;
                class_reset();
            }
        }
    }

    // Done after the whole scan, so the stored line numbers still refer to the text that was read.
    if (!marker_lines.empty())
        insert_markers(path, text, marker_lines);

    if (!class_found && m_generator.verbose() && !m_rules.no_class_message.empty())
    {
        m_generator.set_color(color_white);
        m_generator.print_line(m_rules.no_class_message);
    }
    return class_found;
}

void ClassScanner::classify_base(const std::string& token, bool skip_words)
{
    for (const std::string& word : skip_words ? std::vector<std::string>() : m_rules.base_words)
    {
        // A substring match, so "Object" also recognises "GameObject" or "Object,". The first word
        // in base_words wins, wherever it stands in the token.
        if (contains(token, word))
        {
            m_state = 3;
            base_found(word);
            break;
        }
    }
    // Runs after the word test and overrides it: base_found may already have been called for a
    // class dropped here, and parse_header then calls class_reset().
    if (contains(token, ";") || contains(token, "{"))
        m_state = 0;
}

void ClassScanner::insert_markers(const std::string& path, const std::string& text,
                                  const std::vector<int>& lines)
{
    const std::vector<std::string> source = split_lines(text);
    std::string edited;
    // Room for the added lines is estimated up front to avoid regrowth; the string still grows if
    // it needs more.
    edited.reserve(text.size() + lines.size() * (m_rules.marker.size() + 4));
    for (size_t index = 0; index < source.size(); ++index)
    {
        const std::string& line = source[index];
        // lines holds numbers counted from 1, while index starts at 0.
        if (std::find(lines.begin(), lines.end(), static_cast<int>(index) + 1) != lines.end())
        {
            // An empty line and a tab with the marker, with the line ends of the closing line.
            const char* end = !line.empty() && line.back() == '\r' ? "\r\n" : "\n";
            edited += end;
            edited += "\t" + m_rules.marker + end;
        }
        edited += line;
        // split_lines removed the line feeds, so each is put back; a last line that had none gains
        // one.
        edited += "\n";
    }
    std::string error;
    if (!replace_file(path, edited, error))
        m_generator.fail("cannot insert the " + m_rules.marker + " marker into " + path + ": " + error);
}

// ---------------------------------------------------------------------------------------------
// AnnotationReader

AnnotationReader::AnnotationReader(Generator& generator, std::string cut_set, bool read_links)
    : m_generator(generator), m_cut_set(std::move(cut_set)), m_read_links(read_links)
{
}

void AnnotationReader::parse_member_token(const std::string& token, const std::string& class_name)
{
    // Returns at once, so other tags in the same token are not read and the tag is not taken for
    // its own handler.
    if (m_read_links && contains(token, "[link]"))
    {
        m_link_pending = true;
        print_tag("[link] ");
        return;
    }
    // The tag tests are independent, so tags written together in one token, such as
    // "[property][custom]", all take effect.
    if (contains(token, "[property]"))
    {
        m_pending = m_property = true;
        print_tag("[property] ");
    }
    if (contains(token, "[hold]"))
    {
        m_pending = m_hold = true;
        print_tag("[hold] ");
    }
    if (contains(token, "[display]"))
    {
        m_pending = m_display = true;
        print_tag("[display] ");
    }
    if (contains(token, "[custom]"))
    {
        m_pending = m_custom = true;
        print_tag("[custom] ");
    }

    // A handler is the first token after "[link]" that is not "void".
    if (m_link_pending && token != "void")
    {
        std::string handler = token;
        clean_name(handler, m_cut_set);
        print_name(handler);
        m_members.handlers.push_back(handler);
        m_link_pending = false;
    }

    // Pending tags wait for the next token that begins with "m_".
    if (m_pending && token.find("m_") == 0)
    {
        std::string member = token;
        clean_name(member, m_cut_set);
        print_name(member);
        if (m_display)
            m_members.shown.push_back(member);
        if (m_hold)
            m_members.serialized.push_back(member);
        if (m_property)
        {
            m_members.shown.push_back(member);
            m_members.serialized.push_back(member);
        }
        // A member with just "[hold]" is stored but not shown, so it gets no entry here.
        if (m_property || m_display)
            m_members.show_functions.push_back(m_custom ? "&" + class_name + "::show_" + member
                                                        : "ShowAsDefault");
        // Cleared together, so tags apply to one member and do not reach the next.
        m_pending = m_property = m_display = m_hold = m_custom = false;
    }
}

ClassMembers AnnotationReader::take_members()
{
    ClassMembers members = std::move(m_members);
    // A moved-from object has unspecified contents, so a new one guarantees empty lists. Pending
    // tag flags are left alone.
    m_members = ClassMembers();
    return members;
}

void AnnotationReader::print_tag(const char* tag)
{
    if (!m_generator.verbose())
        return;
    m_generator.set_color(color_cyan);
    m_generator.print(tag);
}

void AnnotationReader::print_name(const std::string& name)
{
    if (!m_generator.verbose())
        return;
    m_generator.set_color(color_yellow);
    m_generator.print_line(name);
}

// ---------------------------------------------------------------------------------------------
// Generated text

std::string include_line(const std::string& name)
{
    return "#include \"" + name + "\"\n";
}

// "ENUM_NAMES", "Color" and the items "red" and "blue" give "ENUM_NAMES(Color, red, blue)";
// without items the result is "ENUM_NAMES(Color)".
std::string macro_line(std::string_view macro, const std::string& first,
                       const std::vector<std::string>& items, std::string_view item_prefix)
{
    std::string line(macro);
    line += "(" + first;
    for (const std::string& item : items)
    {
        line += ", ";
        line += item_prefix;
        line += item;
    }
    line += ")\n";
    return line;
}

std::string reversed_include_lines(const std::vector<std::string>& headers)
{
    std::string lines;
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        lines += include_line(*it);
    return lines;
}

// A block that already ends in a line feed, as macro_line's text does, is therefore followed by an
// empty line.
std::string reversed_blocks(const std::vector<std::string>& blocks)
{
    std::string text;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        text += *it + "\n";
    return text;
}

std::string reversed_list_line(std::string_view macro, const std::vector<std::string>& items)
{
    std::string line(macro);
    line += "(";
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        // No separator before the first item written, which is the last in the list: "A", "B", "C"
        // become "(C, B, A)", and an empty list gives "()".
        if (it != items.rbegin())
            line += ", ";
        line += *it;
    }
    line += ")\n";
    return line;
}
