// File types: a resource's kind is decided by its file's extension alone. The scan of
// resources/ uses them to pick the tables a file goes into.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The 26 extensions the resource system knows, values 0 to 25. "other" (22) is the type of every
// name without an extension or with one not in the list; its value, not the end of the list,
// marks an unknown type.
enum class FileType
{
    png,
    jpg,
    tga,
    obj,
    fbx,
    dae,
    DAE,
    md5mesh,
    blend,
    mp3,
    ogg,
    mpeg,
    wav,
    level,
    arch,
    ttf,
    otf,
    txt,
    tree,
    editor_tree,
    bank,
    bank_master,
    other,
    animtr,
    table,
    session_data
};

inline constexpr int file_type_count = 26;

// The type of a file name: the text after its last '.', compared exactly and with case against
// the 26 names ("DAE" and "dae" are two types, "PNG" is "other"). A bare extension with its dot
// (".png") gives the same type as a whole name.
FileType file_type_of(std::string_view name);

// The name of each type, by value ("png" ... "session_data"), built once from the list literal.
const std::array<std::string, file_type_count>& file_type_names();

// The file name of a path without its folders and without everything from its first '.' on:
// "folder/x.anim.walk.fbx" gives "x"; a path ending in '/' gives "".
std::string file_stem(std::string_view path);

// Whether a scanned file is a mesh: a mesh extension ("obj", "fbx", "dae", "DAE", "md5mesh",
// "blend") and no ".anim" in its name (animation files are found by their mesh instead).
bool is_mesh_file(std::string_view name, FileType type);
