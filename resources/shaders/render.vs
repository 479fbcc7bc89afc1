#version 440 core
// A textured mesh at "world", seen through "projection_view".
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 world;
uniform mat4 projection_view;
out vec2 frag_uv;

void main()
{
    frag_uv = uv;
    gl_Position = projection_view * world * vec4(position, 1.0);
}
