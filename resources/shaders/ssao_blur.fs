#version 440 core
// A 4 x 4 box blur of the occlusion, which removes the noise's pattern: the mean of the 16 texels
// from two left of and below the pixel to one right of and above it. The target has the texture's
// size. The 16 texels are read as four 2 x 2 gathers, one read each instead of four (a gather
// costs about what one texel read does on a software renderer); the texture is clamped to its
// border, whose 0 is what taps outside the texture count as.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D ssao_texture;
out float occlusion;

void main()
{
    // A gather at texel coordinate c (in texels) reads the 2 x 2 texels whose lower left one is
    // c - 1 when c is a whole number: the lower left blocks start at the pixel's texel - 2.
    vec2 to_uv = 1.0 / vec2(textureSize(ssao_texture, 0));
    vec2 corner = floor(gl_FragCoord.xy) - 1.0;
    vec4 sum = textureGather(ssao_texture, corner * to_uv) +
               textureGather(ssao_texture, (corner + vec2(2.0, 0.0)) * to_uv) +
               textureGather(ssao_texture, (corner + vec2(0.0, 2.0)) * to_uv) +
               textureGather(ssao_texture, (corner + vec2(2.0, 2.0)) * to_uv);
    occlusion = (sum.x + sum.y + sum.z + sum.w) / 16.0;
}
