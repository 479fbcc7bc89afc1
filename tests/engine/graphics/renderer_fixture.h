// Test fixture for the renderer: a small real window, a resources/ tree holding the repository's
// shaders, the default mesh and the default textures, an initialised Graphics drawing 16 x 16
// targets, and a scene to fill with cameras, lights and models.
#pragma once

#include "engine/components/camera.h"
#include "engine/components/camera_movement_free.h"
#include "engine/components/light.h"
#include "engine/components/model.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/graphics/graphics.h"
#include "engine/resources/gl_window.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <imgui.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline const std::filesystem::path repository_root = source_root;

class RendererTest : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        const fs::path resources(m_tree.path("resources"));
        fs::create_directories(resources / "textures");
        fs::create_directories(resources / "meshes");
        fs::copy(repository_root / "resources" / "shaders", resources / "shaders",
                 fs::copy_options::recursive);
        for (const char* texture : {"default.png", "white.png", "normal.png", "error.png"})
            fs::copy_file(repository_root / "resources" / "textures" / texture,
                          resources / "textures" / texture);
        fs::copy_file(repository_root / "resources" / "meshes" / "cube.obj",
                      resources / "meshes" / "cube.obj");
        extra_resources(resources);
        scan();
        m_reports.emplace();
        m_graphics.init();
        m_graphics.m_render_size = glm::vec2(16.0f, 16.0f);
        m_graphics.m_shadow_size = glm::vec2(64.0f, 64.0f);
        m_graphics.recreate_render_targets();
        m_scene.reset(new Scene);
    }
    void TearDown() override
    {
        m_scene.reset();
        if (window_open())
            m_graphics.shutdown();
        m_reports.reset();
        GlResourceTest::TearDown();
    }
    // Files a test adds to the tree before it is scanned.
    virtual void extra_resources(const std::filesystem::path& resources) {}

    Object* add_object(const glm::vec3& position)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_position = position;
        object->invalidate_transform();
        return object;
    }
    // A camera at position looking along -Z, made the scene's editor and play camera.
    Camera* add_camera(const glm::vec3& position)
    {
        Camera* camera = add_object(position)->add_component<Camera>();
        m_scene->m_object_manager->m_camera_editor = camera;
        m_scene->m_object_manager->m_camera_play = camera;
        return camera;
    }
    Light* add_light(const glm::vec3& direction, const glm::vec4& color = glm::vec4(1.0f))
    {
        Light* light = add_object(glm::vec3(0.0f))->add_component<Light>();
        light->m_direction = direction;
        light->m_diffuse = color;
        return light;
    }
    // A "cube.obj" model whose one material is the untextured colour.
    Model* add_cube(const glm::vec3& position, const glm::vec3& color)
    {
        Model* model = add_object(position)->add_component<Model>();
        model->reset_materials();
        model->m_materials.at(0).m_diffuse = m_manager.get<Texture>("white.png");
        model->m_materials.at(0).m_diffuse_color = glm::vec4(color, 1.0f);
        return model;
    }

    // One frame without bloom (its blur spreads colour over the whole 16 x 16 image). The
    // ImGui frame is begun as the frame loop does; the renderer closes it.
    void render_frame()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(16.0f, 16.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        m_graphics.m_bloom = false;
        m_graphics.render(*m_scene);
    }
    // A frame drawn with one of the renderer's program slots (or arrays of them) holding value
    // instead of its own programs, which it holds again afterwards.
    template <typename Slot>
    void render_frame_with(Slot& slot, const Slot& value)
    {
        const Slot own = slot;
        slot = value;
        render_frame();
        slot = own;
    }
    // A pixel of the final composite (the image the present step shows), 0..255 per channel.
    std::array<int, 3> composite_pixel(int x, int y) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_graphics.m_framebuffers[framebuffer_bright].m_fbo);
        unsigned char pixel[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return {pixel[0], pixel[1], pixel[2]};
    }
    // Every channel of the 16 x 16 composite, row by row from the bottom.
    std::vector<int> composite_channels() const
    {
        std::vector<int> channels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (const int channel : composite_pixel(x, y))
                    channels.push_back(channel);
        return channels;
    }

    // The reports made so far, without the warnings about the frame's own resources ("water.png"
    // and "sky.jpg"), which this tree leaves out so that the background stays black.
    std::vector<std::string> reports_besides_missing() const
    {
        std::vector<std::string> texts;
        for (const std::string& text : m_reports->texts())
        {
            if (text.rfind("warning: Missing resource ", 0) != 0)
                texts.push_back(text);
        }
        return texts;
    }

    std::optional<ReportCapture> m_reports;
    Graphics m_graphics;
    std::unique_ptr<Scene, ZelkDeleter> m_scene;
};
