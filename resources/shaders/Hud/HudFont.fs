#version 440 core
// The glyph texture's red channel is the coverage, coloured with "color".
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D glyph;
uniform vec3 color;
out vec4 frag_color;

void main()
{
    frag_color = vec4(color, texture(glyph, frag_uv).r);
}
