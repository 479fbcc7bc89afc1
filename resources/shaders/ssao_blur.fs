#version 440 core
// A 4 x 4 box blur of the occlusion, which removes the noise's pattern.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D ssao_texture;
out float occlusion;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(ssao_texture, 0));
    float sum = 0.0;
    for (int x = -2; x < 2; ++x)
    {
        for (int y = -2; y < 2; ++y)
            sum += texture(ssao_texture, frag_uv + vec2(float(x), float(y)) * texel).r;
    }
    occlusion = sum / 16.0;
}
