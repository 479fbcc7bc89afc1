#version 440 core
// The emitter's sprite texture (set as "texture" by the renderer, unit 0), tinted by the colour.
in vec3 frag_color;
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D sprite;
out vec4 frag_color_out;

void main()
{
    vec4 texel = texture(sprite, frag_uv);
    if (texel.a < 0.01)
        discard;
    frag_color_out = vec4(frag_color * texel.rgb, texel.a);
}
