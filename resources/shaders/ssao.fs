#version 440 core
// Screen-space ambient occlusion: for each pixel, how many of the kernel's samples in the
// hemisphere around its normal lie behind the stored geometry (1: open, 0: fully occluded).
// The target has the G-buffer's size: the pixel's own position and normal are its texels, and
// the 4 x 4 noise repeats every four pixels. The G-buffer, the noise and the packed depths are
// read as images (unfiltered loads, a third of a texel fetch's cost on a software renderer).
in vec2 frag_uv;
layout(binding = 0, rgba16f) readonly uniform image2D g_position;
layout(binding = 1, rgba16f) readonly uniform image2D g_normal;
layout(binding = 3, rgba8) readonly uniform image2D g_noise;
// The view-space depth of g_position, packed: texel (i, j) holds the four depths a filtered read
// starting at pixel (i - 1, j - 1) weights (see view_depth).
layout(binding = 2, rgba32f) readonly uniform image2D g_view_depth;

// The kernel: the uniform array the pass sets, of which the first kernel_size samples count.
// Built with SSAO_KERNEL (its 64 samples as vec3 values) and SSAO_KERNEL_SIZE (how many count),
// the samples are constants of the code instead, for a software renderer (see main).
#ifdef SSAO_KERNEL
const vec3 samples[64] = vec3[64](SSAO_KERNEL);
#else
uniform vec3 samples[64];
#endif

// The pass's uniforms, handed on by the vertex shader as flat inputs: a software renderer reads a
// uniform lane by lane for every pixel, and a flat input once for a block of pixels.
// The products that are the same for every pixel are made there once: normal_view turns a stored
// normal into view space; texel_view is the view followed by the projection to g_view_depth's
// texels: a world-space point p gives (x, y, view z, w) with (x, y) / w the texel coordinate of
// its filtered read plus one (the packed texel whose four depths that read weights starts there)
// and z the point's own view depth; texel_steps is that projection's step for a view-space
// offset, scaled by the radius.
in PassValues
{
    flat mat3 normal_view;
    flat mat4 texel_view;
    flat mat3x4 texel_steps;
    flat int kernel_size;
    flat float radius;
    flat float bias;
}
pass;

out float occlusion;

// The view-space depth at the texel coordinate of g_position (plus one) as a filtered,
// clamped-to-edge read of the position gives it: the four texels around the point, weighted by
// the point's place between them. A point beyond an edge reads the edge's texel in all four
// places, as the clamped read does.
float view_depth(vec2 texel, vec2 last)
{
    vec2 corner = floor(texel);
    vec2 weight = texel - corner;
    vec4 d = imageLoad(g_view_depth, ivec2(clamp(corner, vec2(0.0), last)));
    return mix(mix(d.x, d.y, weight.x), mix(d.z, d.w, weight.x), weight.y);
}

// How much one kernel sample occludes the pixel: its point (the pixel's texel-space position
// plus the sample's transformed offset) lies behind the stored geometry by at least the bias,
// weighted by how close that geometry is to the pixel's own depth.
float sample_occlusion(vec3 kernel_sample, vec4 centre, mat3x4 steps, float depth, vec2 last, float reach,
                       float depth_bias)
{
    vec4 at = centre + steps * kernel_sample;
    float sample_depth = view_depth(at.xy * (1.0 / at.w), last);
    float range = smoothstep(0.0, 1.0, reach / max(abs(depth - sample_depth), 1e-4));
    return (sample_depth >= at.z + depth_bias ? 1.0 : 0.0) * range;
}

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 centre = pass.texel_view * vec4(imageLoad(g_position, texel).xyz, 1.0);
    vec3 stored_normal = imageLoad(g_normal, texel).xyz;
    // No normal: the background, which stays open. Its samples are made and not counted, since
    // a software renderer runs both sides of a branch anyway.
    bool background = dot(stored_normal, stored_normal) < 1e-6;
    vec3 normal = normalize(pass.normal_view * stored_normal);
    vec3 random = imageLoad(g_noise, texel & 3).xyz;
    random = dot(random, random) < 1e-6 ? vec3(1.0, 0.0, 0.0) : random;
    vec3 tangent = random - normal * dot(random, normal);
    vec3 across = abs(normal.x) < 0.9 ? cross(normal, vec3(1.0, 0.0, 0.0)) : cross(normal, vec3(0.0, 1.0, 0.0));
    tangent = normalize(dot(tangent, tangent) < 1e-6 ? across : tangent);
    mat3 tbn = mat3(tangent, cross(normal, tangent), normal);

    // A sample's point is position + tbn * sample * radius; its texel-space position is the
    // pixel's (centre) plus the transformed offset, so the product of tbn with the projection's
    // step is made once per pixel and each sample costs one 4 x 3 product (its third row is the
    // view depth).
    float reach = pass.radius;
    float depth_bias = pass.bias;
    mat3x4 steps = pass.texel_steps * tbn;

    vec2 last = vec2(imageSize(g_position));
    float occluded = 0.0;
#ifdef SSAO_KERNEL_SIZE
    // The loop below for a program built for one kernel size, for a software renderer: it reads a
    // sample of a loop's index lane by lane for every pixel (each sample costs about half as much
    // again as in this form), while here every sample is a statement of its own with a constant
    // index, and the samples from SSAO_KERNEL_SIZE on are not in the code at all.
    const int count = clamp(SSAO_KERNEL_SIZE, 0, 64);
#define SAMPLE(i)                                                                                                  \
    if (i < count)                                                                                                 \
        occluded += sample_occlusion(samples[i], centre, steps, centre.z, last, reach, depth_bias);
#define EIGHT_SAMPLES(i) SAMPLE(i) SAMPLE(i + 1) SAMPLE(i + 2) SAMPLE(i + 3) SAMPLE(i + 4) SAMPLE(i + 5) SAMPLE(i + 6) SAMPLE(i + 7)
    EIGHT_SAMPLES(0) EIGHT_SAMPLES(8) EIGHT_SAMPLES(16) EIGHT_SAMPLES(24)
    EIGHT_SAMPLES(32) EIGHT_SAMPLES(40) EIGHT_SAMPLES(48) EIGHT_SAMPLES(56)
#else
    // The samples past kernel_size are not drawn.
    const int count = clamp(pass.kernel_size, 0, 64);
    for (int i = 0; i < count; ++i)
        occluded += sample_occlusion(samples[i], centre, steps, centre.z, last, reach, depth_bias);
#endif
    occlusion = background || count == 0 ? 1.0 : 1.0 - occluded / float(count);
}
