#version 440 core
// The final image, faded towards "color" by "intensity" (0: the image, 1: the colour). When the
// window has the image's size every pixel lies on a texel centre and reads it unfiltered; a
// window of another size samples the image filtered. Built with IMAGE_SIZED_WINDOW (the
// renderer's program for a window of the image's size), only the unfiltered read is in the
// program, as an image load: a software renderer runs a branch not taken as well.
in vec2 frag_uv;
#ifdef IMAGE_SIZED_WINDOW
layout(binding = 0, rgba8) readonly uniform image2D screen_image;
#else
layout(binding = 0) uniform sampler2D screen_tex;
#endif
uniform vec3 color;
uniform float intensity;
out vec4 frag_color;

void main()
{
#ifdef IMAGE_SIZED_WINDOW
    vec3 image = imageLoad(screen_image, ivec2(gl_FragCoord.xy)).rgb;
#else
    vec2 at = frag_uv * vec2(textureSize(screen_tex, 0)) - 0.5;
    vec2 nearest = round(at);
    vec3 image = all(lessThan(abs(at - nearest), vec2(1e-3))) ? texelFetch(screen_tex, ivec2(nearest), 0).rgb
                                                               : textureLod(screen_tex, frag_uv, 0.0).rgb;
#endif
    frag_color = vec4(mix(image, color, clamp(intensity, 0.0, 1.0)), 1.0);
}
