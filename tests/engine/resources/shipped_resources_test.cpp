// The repository's own resources/ tree: in a real window every texture and mesh it ships loads
// with its data and without a report, and the materials of the meshes find their textures.
#include "engine/resources/mesh.h"
#include "engine/resources/texture.h"

#include "gl_window.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <filesystem>

namespace
{
const std::filesystem::path repository = source_root;

class ShippedResources : public GlResourceTest
{
};
} // namespace

TEST_F(ShippedResources, EveryTextureAndMeshLoadsWithoutReports)
{
    ResourceManager shipped((repository / "resources").string());
    shipped.scan_resources();
    set_current_resource_manager(&shipped);
    ReportCapture capture;
    ASSERT_FALSE(shipped.table<Texture>().empty());
    ASSERT_FALSE(shipped.table<Mesh>().empty());
    for (auto& [name, texture] : shipped.table<Texture>())
    {
        EXPECT_TRUE(texture.load()) << name;
        EXPECT_GT(texture.m_width, 0) << name;
        EXPECT_GT(texture.m_height, 0) << name;
    }
    for (auto& [name, mesh] : shipped.table<Mesh>())
    {
        EXPECT_TRUE(mesh.load()) << name;
        EXPECT_FALSE(mesh.m_parts.empty()) << name;
        for (const MeshPart& part : mesh.m_parts)
            EXPECT_GT(part.m_index_count, 0u) << name << " " << part.m_name;
        EXPECT_NE(mesh.m_half_extents, glm::vec3(0.0f)) << name;
        for (const Material& material : mesh.m_materials)
            EXPECT_TRUE(material.m_diffuse && material.m_specular && material.m_normal) << name;
    }
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
    set_current_resource_manager(&m_manager);
}
