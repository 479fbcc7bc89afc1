#version 440 core
// Shows one texture over the whole target.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D screen_texture;
out vec4 frag_color;

void main()
{
    frag_color = texture(screen_texture, frag_uv);
}
