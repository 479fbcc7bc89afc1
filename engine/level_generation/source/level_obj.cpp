/*
 * Turns OBJ text into an ObjMesh and an ObjMesh back into OBJ text. Reading fills a local mesh
 * line by line and hands it over only after the last line has parsed, so a failed read leaves the
 * caller's mesh untouched. Faces are stored as triangles of nine numbers, a position, texture
 * coordinate and normal index for each corner, counted from 1 with 0 for an absent part. Indices
 * are not compared with the list sizes here, so code that looks them up has to do that first.
 */
#include "engine/level_data/level_obj.h"

#include "engine/base/report.h"
#include "engine/utils/file_writer.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// The whole token must be used up: "1.5x" stops at the x and fails, as does a number too large for
// a float.
bool parse_float(const std::string& token, float& value)
{
    const char* end = token.data() + token.size();
    const auto [rest, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && rest == end;
}

// One corner group "p", "p/t", "p//n" or "p/t/n": each present part a base-10 unsigned integer.
bool parse_corner(const std::string& group, unsigned corner[3])
{
    // For "5//7" the first pass reads 5, the second finds empty text between the slashes and
    // leaves 0, and the third reads 7. The third part takes all remaining text, so "1/2/3/4" fails
    // on "3/4". A minus sign fails too, which rules out OBJ's relative indices.
    std::size_t start = 0;
    for (int part = 0; part < 3; ++part)
    {
        const std::size_t slash = part < 2 ? group.find('/', start) : std::string::npos;
        const std::string text =
            group.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        corner[part] = 0;
        if (!text.empty())
        {
            const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), corner[part]);
            if (error != std::errc() || rest != text.data() + text.size())
                return false;
        }
        if (slash == std::string::npos)
        {
            for (int later = part + 1; later < 3; ++later)
                corner[later] = 0;
            // Rejects a wholly empty group, while an empty part after a slash counts as absent.
            return part > 0 || !text.empty();
        }
        start = slash + 1;
    }
    return true;
}

std::string number(float value)
{
    // %g keeps six significant digits, so 1234.5678 becomes "1234.57"; even with sign and exponent
    // that fits the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}
} // namespace

bool read_level_obj(const std::string& path, ObjMesh& mesh)
{
    std::ifstream file(path);
    // A file that can't be opened fails without a warning, unlike a malformed one.
    if (!file)
        return false;
    ObjMesh read;
    std::string line;
    int line_number = 0;
    while (std::getline(file, line))
    {
        ++line_number;
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        bool good = true;
        if (keyword == "v" || keyword == "vt" || keyword == "vn")
        {
            glm::vec3 value(0.0f);
            std::string token;
            int count = 0;
            // After a bad token count stops rising, and the loop ends when the words run out.
            // Words after a third good number are ignored.
            while (count < 3 && words >> token)
                good = good && parse_float(token, value[count++]);
            // Texture coordinates may leave out the third number; positions and normals need all three.
            good = good && (count == 3 || (keyword == "vt" && count == 2));
            if (good)
                (keyword == "v"    ? read.m_positions
                 : keyword == "vt" ? read.m_texcoords
                                   : read.m_normals)
                    .push_back(value);
        }
        else if (keyword == "f")
        {
            std::vector<std::array<unsigned, 3>> corners;
            std::string group;
            while (good && words >> group)
            {
                std::array<unsigned, 3> corner{};
                good = parse_corner(group, corner.data());
                corners.push_back(corner);
            }
            good = good && corners.size() >= 3;
            // Fans the polygon out from its first corner, keeping the winding: corners 0 1 2 3
            // give triangles 0 1 2 and 0 2 3.
            for (std::size_t i = 1; good && i + 1 < corners.size(); ++i)
            {
                std::array<unsigned, 9> face{};
                for (int part = 0; part < 3; ++part)
                {
                    face[part] = corners[0][part];
                    face[3 + part] = corners[i][part];
                    face[6 + part] = corners[i + 1][part];
                }
                read.m_faces.push_back(face);
            }
        }
        // Lines with other keywords, comments included, arrive here still good and are passed
        // over.
        if (!good)
        {
            report_warning("Malformed OBJ line " + std::to_string(line_number) + " in " + path +
                           ", the file is skipped");
            return false;
        }
    }
    mesh = std::move(read);
    return true;
}

std::string level_obj_text(const ObjMesh& mesh)
{
    // Appended piece by piece: g++ 12 warns falsely about `"literal" + std::string&&`.
    std::string text = "# Master Mesh\n\n# ";
    auto line3 = [&text](const char* keyword, const glm::vec3& v)
    {
        text.append(keyword).append(" ").append(number(v.x)).append(" ").append(number(v.y));
        text.append(" ").append(number(v.z)).append("\n");
    };
    text.append(std::to_string(mesh.m_positions.size())).append(" vertex\n");
    for (const glm::vec3& p : mesh.m_positions)
        line3("v", p);
    text.append("\n# ").append(std::to_string(mesh.m_texcoords.size())).append(" uv coords\n");
    for (const glm::vec3& t : mesh.m_texcoords)
        line3("vt", t);
    text.append("\n# ").append(std::to_string(mesh.m_normals.size())).append(" normal\n");
    for (const glm::vec3& n : mesh.m_normals)
        line3("vn", n);
    text.append("\ng MasterPiece\n# ").append(std::to_string(mesh.m_faces.size())).append(" faces\n");
    for (const std::array<unsigned, 9>& face : mesh.m_faces)
    {
        text.append("f");
        for (int corner = 0; corner < 3; ++corner)
        {
            // All three parts are written even when absent, as in "5/0/7", which parse_corner
            // reads back to the same zeros.
            text.append(" ").append(std::to_string(face[corner * 3])).append("/");
            text.append(std::to_string(face[corner * 3 + 1]))
                .append("/")
                .append(std::to_string(face[corner * 3 + 2]));
        }
        text.append("\n");
    }
    return text;
}

bool write_level_obj(const std::string& path, const ObjMesh& mesh)
{
    return write_file(path, level_obj_text(mesh));
}
