#version 440 core
// A 4 x 4 box blur of the occlusion, which removes the noise's pattern: the mean of the 16 texels
// from two left of and below the pixel to one right of and above it. The target has the texture's
// size. The texels are read as an image (unfiltered loads, cheaper than texel fetches or gathers
// on a software renderer); a load outside the image gives 0, the border's value.
in vec2 frag_uv;
layout(binding = 0, r8) readonly uniform image2D ssao_texture;
out float occlusion;

void main()
{
    ivec2 corner = ivec2(gl_FragCoord.xy) - 2;
    float sum = 0.0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += imageLoad(ssao_texture, corner + ivec2(x, y)).r;
    occlusion = sum / 16.0;
}
