#version 440 core
// The liquid plane: texture coordinates from the world position, drifting with "time".
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 normal;
uniform mat4 world;
uniform mat4 projection_view;
uniform float time;
out vec3 frag_position;
out vec3 frag_normal;
out vec2 frag_uv;

void main()
{
    vec4 world_position = world * vec4(position, 1.0);
    frag_position = world_position.xyz;
    frag_normal = mat3(transpose(inverse(world))) * normal;
    frag_uv = world_position.xz * 0.25 + vec2(time * 0.0005, time * 0.0003);
    gl_Position = projection_view * world_position;
}
