// Particle values: the parameters of one GPU particle emitter (ParticleEmitterData) and the
// handle of a live emitter (ParticleID, particle_id.h). The scene's table of live emitters is in
// particle_system.h, the renderer's passes over them in gpu_particles.h.
#pragma once

#include "engine/graphics/particle_id.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

// The block copied to the emitter's parameter buffer on the GPU: 116 bytes, no padding, in this
// order (offsets in the comments).
struct EmitterParams
{
    glm::vec3 position{0.0f};               //   0: world position; never saved
    std::uint32_t emit_rate = 10;           //  12: emission rate; 0 stops emission
    float life_time = 1.0f;                 //  16: particle life, seconds
    float life_time_variance = 0.5f;        //  20
    float speed = 10.0f;                    //  24: start speed
    float speed_variance = 5.0f;            //  28
    glm::vec2 dir{0.0f};                    //  32: emission direction, two angles in degrees
    glm::vec2 dir_variance{180.0f, 180.0f}; //  40
    glm::vec3 color_start{0.0f};            //  48
    glm::vec3 color_end{0.0f};              //  60
    glm::vec3 color_variance{0.0f};         //  72
    float size_start = 0.5f;                //  84
    float size_end = 0.5f;                  //  88
    float size_variance = 0.0f;             //  92
    float rot_start = 0.0f;                 //  96: radians
    float rot_end = 0.0f;                   // 100: radians
    float rot_variance = 0.0f;              // 104: radians
    float m_shape_size = 100.0f;            // 108: size of the emission shape
    float m_gravity = 0.0f;                 // 112
};
static_assert(sizeof(EmitterParams) == 116, "the GPU reads the emitter block as 116 packed bytes");

// Declared as a struct, so its registry name (get_type_name) is "struct ParticleEmitterData"
// while files tag it "ParticleEmitterData" (type_name).
struct ParticleEmitterData : public Serializable
{
    // Copies count one more reference on the texture and the mesh; a move copies too.
    ParticleEmitterData() = default;
    ParticleEmitterData(const ParticleEmitterData& other) = default;
    ParticleEmitterData& operator=(const ParticleEmitterData& other) = default;
    ~ParticleEmitterData() override = default;

    // The keys "m_max_particle_amount", "m_emitter.<field>" for every field but the position,
    // "m_texture" and "m_mesh" (resource references).
    void to_json(Json::Value& value) const override;
    // The same keys; an absent key, or one of the wrong kind, keeps its field.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "ParticleEmitterData"; }
    // The inspector's editor of the fields, drawn in place (no title): the rotations are edited
    // in degrees and stored back in radians on every call. Edits apply at once; it reports no
    // change, so they record no undo step.
    bool show();

    std::uint32_t m_max_particle_amount = 1000; // capacity: sizes the GPU buffers
    EmitterParams m_emitter;
    ResourceHandler<Texture> m_texture; // sprite texture
    ResourceHandler<Mesh> m_mesh;       // "Emit Shape"
};
SPELL_STRUCT(ParticleEmitterData)
