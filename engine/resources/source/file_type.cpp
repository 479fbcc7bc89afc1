/*
 * Maps file names to FileType values by their extension and takes stems from paths. The list of
 * names is split once into a table whose index is the enum value, so the list and the enumerators
 * must keep the same order. A lookup scans that table, and an extension it does not hold becomes
 * FileType::other.
 */
#include "engine/resources/file_type.h"

namespace
{
constexpr const char* file_type_list =
    "png, jpg, tga, obj, fbx, dae, DAE, md5mesh, blend, mp3, ogg, mpeg, wav, "
    "level, arch, ttf, otf, txt, tree, editor_tree, bank, bank_master, other, "
    "animtr, table, session_data";

// Piece i of the list runs from after the (i-1)-th comma to the i-th; every blank in a piece
// is removed, not only those at its ends.
std::array<std::string, file_type_count> split_type_list()
{
    std::array<std::string, file_type_count> names;
    size_t index = 0;
    for (const char* c = file_type_list; *c && index < names.size(); ++c)
    {
        if (*c == ',')
            ++index;
        else if (*c != ' ')
            names[index] += *c;
    }
    return names;
}
} // namespace

const std::array<std::string, file_type_count>& file_type_names()
{
    static const std::array<std::string, file_type_count> names = split_type_list();
    return names;
}

FileType file_type_of(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return FileType::other;
    const std::string_view extension = name.substr(dot + 1);
    const auto& names = file_type_names();
    // The comparison is case-sensitive: "a.PNG" gives other, while dae and DAE have an entry each.
    for (int value = 0; value < file_type_count; ++value)
    {
        if (names[value] == extension)
            return static_cast<FileType>(value);
    }
    return FileType::other;
}

// Cuts at the first dot, so "models/hero.anim.walk.fbx" and "models/hero.fbx" both give "hero";
// mesh loading pairs animation files with their mesh this way.
std::string file_stem(std::string_view path)
{
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.substr(0, name.find('.')));
}

bool is_mesh_file(std::string_view name, FileType type)
{
    // Animation files can carry mesh extensions too, so the name is tested before the type.
    if (name.find(".anim") != std::string_view::npos)
        return false;
    switch (type)
    {
    case FileType::obj:
    case FileType::fbx:
    case FileType::dae:
    case FileType::DAE:
    case FileType::md5mesh:
    case FileType::blend:
        return true;
    default:
        return false;
    }
}
