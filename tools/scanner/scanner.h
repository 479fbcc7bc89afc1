// Header scanner shared by the registration-code generators brannoc, fennick, ostrell and dravik:
// console text, tokens, class recognition, member tags, the folder walk and safe output writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Console text attributes of the generators' output. On a terminal each becomes an ANSI
// escape sequence; when standard output is a pipe or a file no escape is written.
enum ConsoleColor : int
{
    color_normal = 7,  // red | green | blue: the terminal's default colour
    color_cyan = 11,   // intensity | green | blue
    color_yellow = 14, // intensity | red | green
    color_white = 15,  // intensity | red | green | blue
};

// One run of a generator: its command line, its console and the outcome of its file writes.
class Generator
{
public:
    // Verbose mode is on only when the first argument is exactly "--verbose"; every other
    // argument is ignored. Colours are used only when standard output is a terminal.
    Generator(std::string program, int argc, char** argv);

    bool verbose() const { return m_verbose; }
    const std::string& program() const { return m_program; }

    // Console text on standard output.
    void set_color(int attribute);
    void print(std::string_view text);
    void print_line(std::string_view text);
    // The two lines between reading the input and writing the output, in the normal colour.
    void print_parse_complete();

    // A notice on standard error that leaves the exit code alone.
    void notice(const std::string& message);
    // A failure on standard error: the run goes on, but the program exits non-zero so a
    // build never carries on over a stale or half-written file.
    void fail(const std::string& message);

    // Writes an output file only when its text differs from what the file holds now (a
    // missing or unreadable file holds no text), so an unchanged file keeps its
    // modification time. Returns false, after fail(), when the write did not succeed.
    bool write_output(const std::string& path, const std::string& text);

    // 0 when every write succeeded and the input was sound, 1 otherwise.
    int exit_code() const { return m_failed ? 1 : 0; }

private:
    std::string m_program;
    bool m_verbose = false;
    bool m_colors = false;
    bool m_failed = false;
};

// The blanks that separate tokens: space, tab, line feed, carriage return, vertical tab and
// form feed. Header text is treated as bytes; nothing else separates tokens.
bool is_blank(char c);
// The maximal runs of non-blank characters of one line, in order.
std::vector<std::string> split_tokens(std::string_view line);
// The lines of a text, each without its line feed (a carriage return before it is kept). A
// last line without a line feed is a line; a text ending in a line feed has no empty last line.
std::vector<std::string> split_lines(const std::string& text);
// Reads a whole file as bytes; false when it cannot be opened or read.
bool read_file(const std::string& path, std::string& text);

// Replaces a file's contents without ever leaving it half-written: the text goes to a
// temporary file in the same folder, which takes the file's permissions (the default ones
// for a new file) and is then renamed over it. On failure the file is unchanged, the
// temporary file is removed and `error` says what went wrong.
bool replace_file(const std::string& path, const std::string& text, std::string& error);

// Cuts `s` in place before the first occurrence of the first character of `cut_set`, taken
// in order, that occurs in it; at most one cut is made ("m_b[4];" with "[;" gives "m_b").
void clean_name(std::string& s, std::string_view cut_set);

// Walks folders breadth first, starting with `roots` in order: each folder's entries are
// taken in byte order of their names, names beginning with "." and symbolic links are
// skipped, a sub-folder is queued after every folder already listed, and `visit` is called
// with the folder and the name of every regular file whose extension (from the first ".")
// is exactly ".h". A folder that cannot be listed is skipped.
void walk_headers(const std::vector<std::string>& roots,
                  const std::function<void(const std::string& folder, const std::string& name)>& visit);

// Walks the headers of roots as walk_headers does and hands each one's path to parse, after the
// line "parsing " + its name; gives the names of the headers that parse accepted, in walk order.
std::vector<std::string> parse_headers(Generator& generator, const std::vector<std::string>& roots,
                                       const std::function<bool(const std::string& path)>& parse);

// What a generator's class recogniser looks for.
struct ClassRules
{
    std::vector<std::string> base_words; // tested in order; the first found recognises the class
    std::string cut_set;                 // characters of clean_name for the class name
    bool test_class_name = true;         // the class-name token is tested for base words too
                                         // (a ";" or "{" in it ends the class either way)
    std::string marker;                  // marker word a class body must hold ("" for none)
    std::string no_class_message;        // verbose message after a header without a class
};

// Recognises the classes of a header, token by token, with its comment and brace rules:
// "class", then the class name, then a token holding a base word before the body opens. A
// recognised class without its marker word gets an empty line and a tab with the marker
// before the line that closes its body; a body that opens and closes on one line is left
// alone with a notice. Programs add their own member reading and class writing.
class ClassScanner
{
public:
    ClassScanner(Generator& generator, ClassRules rules);
    virtual ~ClassScanner() = default;

    // Scans one header; true when it holds at least one recognised class.
    bool parse_header(const std::string& path);

protected:
    // The name (without folder) of the header being scanned.
    const std::string& header_name() const { return m_header_name; }

    // Called with every token of a recognised class after the one that recognised it.
    virtual void parse_member_token(const std::string& token, const std::string& class_name) {}
    // Called when a recognised class's body closes.
    virtual void write_class_block(const std::string& class_name) = 0;
    // Called with the base word that recognised a class.
    virtual void base_found(const std::string& word) {}
    // Called when a class is abandoned and after a class has ended.
    virtual void class_reset() {}

    Generator& m_generator;

private:
    // Moves a class being named on: a base word recognises it (unless `skip_words`), and a
    // token holding ";" or "{" abandons it.
    void classify_base(const std::string& token, bool skip_words = false);
    void insert_markers(const std::string& path, const std::string& text, const std::vector<int>& lines);

    ClassRules m_rules;
    std::string m_header_name;
    int m_state = 0;
};

// Member lists of one class, in declaration order.
struct ClassMembers
{
    std::vector<std::string> shown;          // "[property]" and "[display]" members
    std::vector<std::string> serialized;     // "[property]" and "[hold]" members
    std::vector<std::string> show_functions; // one entry per "[property]"/"[display]" member
    std::vector<std::string> handlers;       // "[link]" handlers
};

// Reads the annotation tags of a recognised class's tokens. Pending tags apply to the next
// token that begins with "m_", wherever it stands, and survive the end of a class or header.
class AnnotationReader
{
public:
    // Names are cut with `cut_set`. `read_links`: "[link]" tags name event handlers;
    // otherwise they are no tag at all.
    AnnotationReader(Generator& generator, std::string cut_set, bool read_links);

    void parse_member_token(const std::string& token, const std::string& class_name);
    // Returns the lists gathered since the last call and empties them.
    ClassMembers take_members();

private:
    void print_tag(const char* tag);
    void print_name(const std::string& name);

    Generator& m_generator;
    std::string m_cut_set;
    bool m_read_links;
    bool m_pending = false;
    bool m_property = false;
    bool m_display = false;
    bool m_hold = false;
    bool m_custom = false;
    bool m_link_pending = false;
    ClassMembers m_members;
};

// The registration generators' walk: parses the headers under roots with the scanner (as
// parse_headers does), prints the parse-complete line and makes the folder of the generated
// sources ("engine/data/source"); gives the headers that hold a recognised class, in walk order.
std::vector<std::string> scan_class_headers(Generator& generator, ClassScanner& scanner,
                                            const std::vector<std::string>& roots);

// Pieces of the generated text; every line ends with a line feed.
// The include line of a header given by its bare file name.
std::string include_line(const std::string& name);
// macro + "(" + first, then ", " + item_prefix + item for each item, then ")".
std::string macro_line(std::string_view macro, const std::string& first,
                       const std::vector<std::string>& items, std::string_view item_prefix = "");
// The include lines of the headers, last one first.
std::string reversed_include_lines(const std::vector<std::string>& headers);
// The texts, last one first, each followed by a line feed.
std::string reversed_blocks(const std::vector<std::string>& blocks);
// macro + "(" + the items, last one first, separated by ", ", then ")".
std::string reversed_list_line(std::string_view macro, const std::vector<std::string>& items);
