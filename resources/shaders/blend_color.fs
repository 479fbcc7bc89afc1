#version 440 core
// The final image, faded towards "color" by "intensity" (0: the image, 1: the colour). When the
// window has the image's size every pixel lies on a texel centre and reads it unfiltered; a
// window of another size samples the image filtered.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D screen_tex;
uniform vec3 color;
uniform float intensity;
out vec4 frag_color;

void main()
{
    vec2 at = frag_uv * vec2(textureSize(screen_tex, 0)) - 0.5;
    vec2 nearest = round(at);
    vec3 image = all(lessThan(abs(at - nearest), vec2(1e-3))) ? texelFetch(screen_tex, ivec2(nearest), 0).rgb
                                                               : textureLod(screen_tex, frag_uv, 0.0).rgb;
    frag_color = vec4(mix(image, color, clamp(intensity, 0.0, 1.0)), 1.0);
}
