#version 440 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
out vec2 frag_uv;

void main()
{
    frag_uv = uv;
    gl_Position = vec4(position, 1.0);
}
