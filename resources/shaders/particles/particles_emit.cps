#version 440 core
// Particle emit pass: each invocation below the frame's emission count takes a free particle,
// starts it at the emitter (or on a random point of the emission shape) with a random life,
// speed, direction, colour, size and rotation from the parameters and the frame's random
// numbers, and appends it to the input list of the update pass.
layout(local_size_x = 64) in;

struct Particle
{
    vec4 position_life;  // xyz, seconds left
    vec4 velocity_age;   // xyz, seconds lived
    vec4 color_size;     // rgb, size
    vec4 start_end;      // life at birth, start size, end size, rotation
};

layout(std430, binding = 0) buffer Particles { Particle particles[]; };
layout(std430, binding = 1) buffer AliveIn { uint alive_in[]; };
layout(std430, binding = 2) buffer FreeList { uint free_list[]; };
layout(std430, binding = 3) buffer Counters { uint counters[5]; };
layout(std430, binding = 4) buffer Params { float params[29]; };
layout(std430, binding = 5) buffer Random { float random_values[100]; };
layout(std430, binding = 6) buffer ShapeVertices { float shape_vertices[]; };
layout(std430, binding = 7) buffer ShapeIndices { uint shape_indices[]; };

uniform uint index_num;

float random_value(uint n)
{
    return random_values[(gl_GlobalInvocationID.x * 7u + n * 13u) % 100u];
}
// A value around base, up to variance away on either side.
float around(float base, float variance, uint n)
{
    return base + (random_value(n) * 2.0 - 1.0) * variance;
}
vec3 vec3_at(uint word)
{
    return vec3(params[word], params[word + 1u], params[word + 2u]);
}
vec3 shape_vertex(uint index)
{
    return vec3(shape_vertices[index * 3u], shape_vertices[index * 3u + 1u], shape_vertices[index * 3u + 2u]);
}

void main()
{
    uint id = gl_GlobalInvocationID.x;
    if (id >= counters[3])
        return;
    uint free_slot = atomicAdd(counters[0], uint(-1)) - 1u;
    uint index = free_list[free_slot];

    vec3 origin = vec3_at(0u);
    if (index_num >= 3u)
    {
        uint triangle = uint(random_value(0u) * float(index_num / 3u)) % (index_num / 3u);
        vec3 a = shape_vertex(shape_indices[triangle * 3u]);
        vec3 b = shape_vertex(shape_indices[triangle * 3u + 1u]);
        vec3 c = shape_vertex(shape_indices[triangle * 3u + 2u]);
        float u = random_value(1u);
        float v = random_value(2u);
        if (u + v > 1.0)
        {
            u = 1.0 - u;
            v = 1.0 - v;
        }
        origin += (a + (b - a) * u + (c - a) * v) * params[27] * 0.01;
    }
    float yaw = radians(around(params[8], params[10], 3u));
    float pitch = radians(around(params[9], params[11], 4u));
    vec3 direction = vec3(cos(pitch) * sin(yaw), sin(pitch), cos(pitch) * cos(yaw));
    float life = max(around(params[4], params[5], 5u), 0.0);
    float speed = around(params[6], params[7], 6u);
    vec3 color_variance = vec3_at(18u) * (random_value(7u) * 2.0 - 1.0);
    float size_variance = around(0.0, params[23], 8u);

    Particle p;
    p.position_life = vec4(origin, life);
    p.velocity_age = vec4(direction * speed, 0.0);
    p.color_size = vec4(vec3_at(12u) + color_variance, params[21] + size_variance);
    p.start_end = vec4(life, params[21] + size_variance, params[22] + size_variance,
                       around(params[24], params[26], 9u));
    particles[index] = p;
    alive_in[atomicAdd(counters[1], 1u)] = index;
}
