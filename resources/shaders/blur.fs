#version 440 core
// One direction of a separable 9-tap Gaussian blur. The target has the texture's size, so every
// tap lies on a texel centre: the taps are read with texelFetch (the same texel a filtered read
// returns there, without the four-texel filter), and taps outside the texture count as the
// border's black, as a clamped-to-border read gives.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D texture_to_blur;
out vec4 frag_color;

const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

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

vec3 tap(ivec2 texel, ivec2 size)
{
    return all(greaterThanEqual(texel, ivec2(0))) && all(lessThan(texel, size)) ? texelFetch(texture_to_blur, texel, 0).rgb
                                                                                  : vec3(0.0);
}

void main()
{
    ivec2 size = textureSize(texture_to_blur, 0);
    ivec2 step = ivec2(blur_direction());
    ivec2 centre = ivec2(gl_FragCoord.xy);
    vec3 sum = texelFetch(texture_to_blur, centre, 0).rgb * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += tap(centre + step * i, size) * weights[i];
        sum += tap(centre - step * i, size) * weights[i];
    }
    frag_color = vec4(sum, 1.0);
}
