#version 440 core
// Particle update pass: each particle of the input list ages by "dt"; a living one moves under
// gravity, blends its colour, size and rotation towards their end values and joins the output
// list and the draw count; a dead one goes back to the free list.
layout(local_size_x = 64) in;

struct Particle
{
    vec4 position_life;
    vec4 velocity_age;
    vec4 color_size;
    vec4 start_end;
};

layout(std430, binding = 0) buffer Particles { Particle particles[]; };
layout(std430, binding = 1) buffer AliveIn { uint alive_in[]; };
layout(std430, binding = 2) buffer AliveOut { uint alive_out[]; };
layout(std430, binding = 3) buffer FreeList { uint free_list[]; };
layout(std430, binding = 4) buffer Counters { uint counters[5]; };
layout(std430, binding = 5) buffer DrawArgs { uint draw_args[4]; };
layout(std430, binding = 6) buffer Params { float params[29]; };

uniform float dt;

void main()
{
    uint id = gl_GlobalInvocationID.x;
    if (id >= counters[1])
        return;
    uint index = alive_in[id];
    Particle p = particles[index];
    p.position_life.w -= dt;
    if (p.position_life.w <= 0.0)
    {
        free_list[atomicAdd(counters[0], 1u)] = index;
        return;
    }
    p.velocity_age.w += dt;
    p.velocity_age.y -= params[28] * dt;
    p.position_life.xyz += p.velocity_age.xyz * dt;
    float t = clamp(p.velocity_age.w / max(p.start_end.x, 1e-4), 0.0, 1.0);
    vec3 color_start = vec3(params[12], params[13], params[14]);
    vec3 color_end = vec3(params[15], params[16], params[17]);
    p.color_size.rgb = mix(color_start, color_end, t);
    p.color_size.a = mix(p.start_end.y, p.start_end.z, t);
    p.start_end.w = mix(params[24], params[25], t);
    particles[index] = p;
    alive_out[atomicAdd(counters[2], 1u)] = index;
    atomicAdd(draw_args[0], 1u);
}
