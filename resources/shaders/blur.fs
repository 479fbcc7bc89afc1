#version 440 core
// One direction of the bloom's separable Gaussian blur: the weighted sum of the texels from 12
// before to 12 after the pixel along the direction, the weights (the "weights" uniform, handed on
// by the vertex shader) indexed by the offset + 12. One 9-tap blur reaches 4 texels (its other
// weights are 0); up to three blurs in a row of the same direction are made as one, with the
// weights of their combined kernel. The target has the texture's size, so every tap lies on a
// texel centre: the taps are image loads (the same texel a filtered read returns there, without
// the filter, at a third of a texel fetch's cost on a software renderer), and taps outside the
// image load as 0, the black of the clamped-to-border read. The taps are a fixed count so that
// every weight is read at a fixed place, once for all the pixels.
in vec2 frag_uv;
layout(binding = 0, rgba8) readonly uniform image2D texture_to_blur;
flat in float tap_weights[25];
out vec4 frag_color;

subroutine vec2 BlurDirection();
subroutine(BlurDirection) vec2 blur_horizontal()
{
    return vec2(1.0, 0.0);
}
subroutine(BlurDirection) vec2 blur_vertical()
{
    return vec2(0.0, 1.0);
}
layout(location = 0) subroutine uniform BlurDirection blur_direction;

vec3 tap(ivec2 texel)
{
    return imageLoad(texture_to_blur, texel).rgb;
}

void main()
{
    ivec2 step = ivec2(blur_direction());
    ivec2 centre = ivec2(gl_FragCoord.xy);
    vec3 sum = tap(centre) * tap_weights[12];
    for (int i = 1; i <= 12; ++i)
    {
        sum += tap(centre + step * i) * tap_weights[12 + i];
        sum += tap(centre - step * i) * tap_weights[12 - i];
    }
    frag_color = vec4(sum, 1.0);
}
