#version 440 core
// The final image, faded towards "color" by "intensity" (0: the image, 1: the colour).
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D screen_tex;
uniform vec3 color;
uniform float intensity;
out vec4 frag_color;

void main()
{
    vec3 image = texture(screen_tex, frag_uv).rgb;
    frag_color = vec4(mix(image, color, clamp(intensity, 0.0, 1.0)), 1.0);
}
