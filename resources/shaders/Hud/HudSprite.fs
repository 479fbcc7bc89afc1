#version 440 core
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D sprite;
uniform vec4 color;
out vec4 frag_color;

void main()
{
    frag_color = texture(sprite, frag_uv) * color;
}
