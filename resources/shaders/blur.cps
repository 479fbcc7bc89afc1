#version 440 core
// The bloom's blur of one direction as a compute pass: the same weighted sum as blur.fs (the
// "weights" uniform at offsets -12 .. 12, summed in the same order), but every invocation makes
// 16 consecutive texels of a line along the direction and loads the 40 taps they share once,
// where the fragment program loads 25 taps for every texel: 40% of blur.fs's time on a software
// renderer (the composite: 70% of bloom_final.fs's, whose tone mapping stays). Taps outside the
// image load as 0, the black of the blur target's border, and texels past the image are not
// stored. The renderer builds it with definitions: VERTICAL blurs along the columns (else along
// the rows); COMPOSITE (with VERTICAL) is the last vertical blur and the composite of
// bloom_final.fs in one, into the bright target, with the blur rounded as an 8-bit target stores
// it; EDGE_LINES makes the lines near the edges instead, one texel per invocation, each line with
// its own kernel. An image store rounds to 8 bits as a framebuffer write does, so the texels are
// those of the fragment programs.
layout(local_size_x = 8) in;
layout(binding = 0, rgba8) readonly uniform image2D scene;
layout(binding = 1, rgba8) readonly uniform image2D texture_to_blur;
layout(binding = 2, rgba8) writeonly uniform image2D target;
uniform float weights[25];
uniform int bloom;
uniform float exposure;
uniform float gamma;

// Texels per invocation; the dispatch covers a line with as many groups of them as it needs.
const int outputs = 16;
#ifdef VERTICAL
const ivec2 along = ivec2(0, 1);
#else
const ivec2 along = ivec2(1, 0);
#endif

// The value an 8-bit unsigned normalised channel keeps of c: the nearest of its 256 steps (ties
// to even, as the store rounds), read back as the fetch converts it.
vec3 stored(vec3 c)
{
    return roundEven(clamp(c, 0.0, 1.0) * 255.0) * (1.0 / 255.0);
}

void write(ivec2 texel, vec3 blurred)
{
#ifdef COMPOSITE
    vec3 color = imageLoad(scene, texel).rgb;
    if (bloom != 0)
        color += stored(blurred);
    vec3 mapped = vec3(1.0) - exp(-color * exposure);
    imageStore(target, texel, vec4(pow(mapped, vec3(1.0 / max(gamma, 1e-3))), 1.0));
#else
    imageStore(target, texel, vec4(blurred, 1.0));
#endif
}

#ifdef EDGE_LINES
// The lines (columns of the horizontal blur, rows of the vertical one) that lost part of their
// sum to an earlier blur's black border, one per row of invocations, and their kernels, the
// weights of "edge_lines"[n] at "edge_weights"[25 * n + offset + 12].
uniform int edge_lines[16];
uniform float edge_weights[16 * 25];

void main()
{
    const int slot = int(gl_GlobalInvocationID.y);
    const int line = edge_lines[slot];
#ifdef VERTICAL
    const ivec2 texel = ivec2(gl_GlobalInvocationID.x, line);
#else
    const ivec2 texel = ivec2(line, gl_GlobalInvocationID.x);
#endif
    const int centre = 25 * slot + 12;
    vec3 sum = imageLoad(texture_to_blur, texel).rgb * edge_weights[centre];
    for (int i = 1; i <= 12; ++i)
    {
        sum += imageLoad(texture_to_blur, texel + along * i).rgb * edge_weights[centre + i];
        sum += imageLoad(texture_to_blur, texel - along * i).rgb * edge_weights[centre - i];
    }
    write(texel, sum);
}
#else
// The loads and sums are written out by macros, so that every tap is a register of its own and
// every weight is read at a fixed place: the shader compiler keeps loops with a constant count
// (and arrays indexed in them) as they are, at three times the cost. taps[j] is the texel
// j - 12 along the line from the invocation's first texel.
#define LOAD(j) taps[j] = imageLoad(texture_to_blur, first + along * ((j) - 12)).rgb;
#define LOAD8(j) LOAD(j) LOAD(j + 1) LOAD(j + 2) LOAD(j + 3) LOAD(j + 4) LOAD(j + 5) LOAD(j + 6) LOAD(j + 7)
// Offsets +i and -i about tap c, in blur.fs's order.
#define PAIR(c, i)                          \
    sum += taps[c + i] * weights[12 + i]; \
    sum += taps[c - i] * weights[12 - i];
#define OUTPUT(o)                                                                                       \
    {                                                                                                   \
        vec3 sum = taps[o + 12] * weights[12];                                                          \
        PAIR(o + 12, 1) PAIR(o + 12, 2) PAIR(o + 12, 3) PAIR(o + 12, 4) PAIR(o + 12, 5) PAIR(o + 12, 6) \
        PAIR(o + 12, 7) PAIR(o + 12, 8) PAIR(o + 12, 9) PAIR(o + 12, 10) PAIR(o + 12, 11)               \
        PAIR(o + 12, 12) write(first + along * (o), sum);                                               \
    }
#define OUTPUT4(o) OUTPUT(o) OUTPUT(o + 1) OUTPUT(o + 2) OUTPUT(o + 3)

void main()
{
    // The lanes of a group are 8 neighbouring invocations along x: for the vertical blur 8
    // columns side by side, for the horizontal one 8 runs of a row.
    const ivec2 id = ivec2(gl_GlobalInvocationID.xy);
#ifdef VERTICAL
    const ivec2 first = ivec2(id.x, id.y * outputs);
#else
    const ivec2 first = ivec2(id.x * outputs, id.y);
#endif
    vec3 taps[outputs + 24];
    LOAD8(0) LOAD8(8) LOAD8(16) LOAD8(24) LOAD8(32)
    OUTPUT4(0) OUTPUT4(4) OUTPUT4(8) OUTPUT4(12)
}
#endif
