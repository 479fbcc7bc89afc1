// The model component with the renderer's programs: its default mesh, the material list kept
// in step with the mesh at draw time, the "error.png" fallback, the billboard turn and the
// scene's model list.
#include "renderer_fixture.h"

#include "engine/editor/editor.h"
#include "engine/graphics/shader.h"

#include <glm/geometric.hpp>

namespace
{
class ModelTest : public RendererTest
{
protected:
    // A draw as the geometry pass makes it: the model program current with a projection-view.
    void draw(Model& model)
    {
        const GLuint program = m_graphics.m_shaders[static_cast<int>(ShaderId::model)];
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "projection_view"), 1, GL_FALSE,
                           &glm::mat4(1.0f)[0][0]);
        model.draw();
    }
};
} // namespace

TEST_F(ModelTest, AModelKeepsACubeAndAsManyMaterialsAsItsMesh)
{
    Model* model = add_object(glm::vec3(0.0f))->add_component<Model>();
    ASSERT_TRUE(model->m_mesh);
    EXPECT_EQ(model->m_mesh->m_name, "cube.obj");
    EXPECT_EQ(model->shader_ids(),
              (std::array<ShaderId, 3>{ShaderId::model, ShaderId::model_shadow, ShaderId::model_picking}));
    ASSERT_EQ(model->m_mesh->m_materials.size(), 1u);
    // Surplus materials go at the next draw; a cleared mesh is the cube again.
    model->m_materials.resize(3);
    model->m_mesh.clear();
    draw(*model);
    ASSERT_TRUE(model->m_mesh);
    EXPECT_EQ(model->m_mesh->m_name, "cube.obj");
    EXPECT_EQ(model->m_materials.size(), 1u);
    // A material without a diffuse texture is drawn with "error.png", which it keeps.
    model->m_materials[0].m_diffuse.clear();
    draw(*model);
    ASSERT_TRUE(model->m_materials[0].m_diffuse);
    EXPECT_EQ(model->m_materials[0].m_diffuse->m_name, "error.png");
    EXPECT_TRUE(m_reports->texts().empty());
}

TEST_F(ModelTest, ABillboardFacesTheActiveCameraEveryFrame)
{
    const int mode = editor().m_mode;
    editor().m_mode = editor_mode_editing;
    add_camera(glm::vec3(4.0f, 0.0f, 0.0f));
    Model* model = add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    model->on_logic_update_always(LogicUpdateAlways{});
    EXPECT_EQ(model->m_owner->m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "not a billboard";
    model->m_billboard = true;
    model->on_logic_update_always(LogicUpdateAlways{});
    // Its Z axis points from the camera to the model.
    const glm::vec3 z = model->m_owner->get_world_z_axis();
    EXPECT_NEAR(glm::dot(z, glm::vec3(-1.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);
    editor().m_mode = mode;
}

TEST_F(ModelTest, LeavingTheSceneMovesTheLastModelIntoTheGap)
{
    Model* first = add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    Model* second = add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    Model* third = add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    EXPECT_TRUE(first->ModelFlagWord::has_flags(model_entered));
    first->m_owner->remove_component<Model>();
    EXPECT_EQ(m_scene->m_models, (std::vector<Model*>{third, second}));
    m_scene->m_models.pop_back();
    second->leave_scene();
    EXPECT_EQ(m_scene->m_models, std::vector<Model*>{third});
}
