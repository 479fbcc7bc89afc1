#version 440 core
// Particle draw: vertex i is the particle of entry i of the alive list.
struct Particle
{
    vec4 position_life;
    vec4 velocity_age;
    vec4 color_size;
    vec4 start_end;
};

layout(std430, binding = 0) buffer Particles { Particle particles[]; };
layout(std430, binding = 1) buffer Alive { uint alive[]; };

out vec3 vertex_color;
out float vertex_size;
out float vertex_rotation;

void main()
{
    Particle p = particles[alive[gl_VertexID]];
    vertex_color = p.color_size.rgb;
    vertex_size = p.color_size.a;
    vertex_rotation = p.start_end.w;
    gl_Position = vec4(p.position_life.xyz, 1.0);
}
