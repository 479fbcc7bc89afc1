#version 440 core
// A textured quad placed by "world" in normalised device coordinates (the loading screen).
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 world;
out vec2 frag_uv;

void main()
{
    frag_uv = uv;
    gl_Position = world * vec4(position, 1.0);
}
