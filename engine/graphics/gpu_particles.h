// GpuParticles: the renderer's particle stage. Once a frame it runs three compute passes over
// every live emitter of the scene's ParticleSystem (start: emission count and the indirect
// arguments; emit: new particles; update: ageing, movement, the alive list and the draw count),
// then, after the deferred lighting, draws every emitter's alive particles as camera-facing point
// sprites from the indirect arguments the passes wrote. Dispatch sizes and draw counts stay on
// the GPU; the processor only refills a shared buffer of 100 random floats per frame.
#pragma once

#include <cstdint>
#include <random>

class Camera;
class ParticleSystem;

// The number of random floats the emit pass reads each frame.
inline constexpr int particle_random_count = 100;

struct GpuParticles
{
    // After the shader table is loaded: copies the four particle programs from shaders (indexed
    // by ShaderId), makes the empty vertex array and the random buffer.
    void init(const std::uint32_t* shaders);
    // Releases the vertex array and the random buffer and forgets the programs.
    void shutdown();
    // The frame's releases (dt: the scaled time step), the alive-list swap, the random refill and
    // the start, emit and update passes, each over all emitters before the next.
    void simulate(ParticleSystem& system, float dt);
    // Every emitter's particles into the bound framebuffer, as the camera sees them.
    void draw(Camera& camera, const ParticleSystem& system);

    std::uint32_t m_vao = 0;
    std::uint32_t m_random_buffer = 0;
    // Default seed, never reset: every run draws the same sequence.
    std::mt19937 m_random_engine;
    std::uint32_t m_start_program = 0;
    std::uint32_t m_emit_program = 0;
    std::uint32_t m_update_program = 0;
    std::uint32_t m_draw_program = 0;

private:
    void fill_random_buffer();
};
