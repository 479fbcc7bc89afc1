#version 440 core
// The last vertical blur and the composite in one: the lit scene plus its blurred bright parts
// (when "bloom" is on), exposure tone mapping and gamma. The blur is the weighted sum of the
// texels from 12 below the pixel to 12 above, the weights (the "weights" uniform, handed on by
// the vertex shader) indexed by the offset + 12 (only the centre's weight 1: the texel as it
// is). The sum is rounded as an 8-bit target stores it, so the composite adds the very values a
// separate blur target would hold, without that target being written and read again. The target
// has the scene's size, so every tap is a texel of its own, read as an image load (cheaper than a
// texel fetch on a software renderer); taps outside the image load as 0, the blur target's black
// border.
in vec2 frag_uv;
layout(binding = 0, rgba8) readonly uniform image2D scene;
layout(binding = 1, rgba8) readonly uniform image2D bloom_blur;
uniform int bloom;
uniform float exposure;
uniform float gamma;
flat in float tap_weights[25];
out vec4 frag_color;

// The value an 8-bit unsigned normalised channel keeps of c: the nearest of its 256 steps (ties
// to even, as the store rounds), read back as the fetch converts it.
vec3 stored(vec3 c)
{
    return roundEven(clamp(c, 0.0, 1.0) * 255.0) * (1.0 / 255.0);
}

vec3 tap(ivec2 texel)
{
    return imageLoad(bloom_blur, texel).rgb;
}

vec3 blurred(ivec2 centre)
{
    vec3 sum = tap(centre) * tap_weights[12];
    for (int i = 1; i <= 12; ++i)
    {
        sum += tap(centre + ivec2(0, i)) * tap_weights[12 + i];
        sum += tap(centre - ivec2(0, i)) * tap_weights[12 - i];
    }
    return stored(sum);
}

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec3 color = imageLoad(scene, texel).rgb;
    if (bloom != 0)
        color += blurred(texel);
    vec3 mapped = vec3(1.0) - exp(-color * exposure);
    frag_color = vec4(pow(mapped, vec3(1.0 / max(gamma, 1e-3))), 1.0);
}
