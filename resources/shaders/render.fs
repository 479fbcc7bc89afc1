#version 440 core
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D image;
out vec4 frag_color;

void main()
{
    frag_color = texture(image, frag_uv);
}
