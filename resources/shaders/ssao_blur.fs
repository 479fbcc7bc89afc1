#version 440 core
// A 4 x 4 box blur of the occlusion, which removes the noise's pattern. The target has the
// texture's size, so the taps lie on texel centres and are read with texelFetch; taps outside
// the texture count as the border's 0, as a clamped-to-border read gives.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D ssao_texture;
out float occlusion;

void main()
{
    ivec2 size = textureSize(ssao_texture, 0);
    ivec2 centre = ivec2(gl_FragCoord.xy);
    float sum = 0.0;
    for (int x = -2; x < 2; ++x)
    {
        for (int y = -2; y < 2; ++y)
        {
            ivec2 texel = centre + ivec2(x, y);
            if (all(greaterThanEqual(texel, ivec2(0))) && all(lessThan(texel, size)))
                sum += texelFetch(ssao_texture, texel, 0).r;
        }
    }
    occlusion = sum / 16.0;
}
