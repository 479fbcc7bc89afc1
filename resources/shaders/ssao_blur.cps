#version 440 core
// The SSAO's 4 x 4 box blur as a compute pass: the same mean as ssao_blur.fs (the 16 texels from
// two left of and below the texel to one right of and above it, summed in the same order, then
// divided by 16), but every invocation makes a block of 16 consecutive texels in each of 8 rows
// and loads the 11 x 19 texels they share once (1.6 loads a texel), where the fragment program
// loads 16 for every texel. Loads outside the image give 0, the border's value, and texels past the image are not
// stored; an image store rounds to 8 bits as a framebuffer write does, so the texels are those of
// the fragment program.
layout(local_size_x = 8) in;
layout(binding = 0, r8) readonly uniform image2D ssao_texture;
layout(binding = 1, r8) writeonly uniform image2D target;

// Texels per invocation along a row, and rows per invocation; the dispatch covers the image with
// as many groups of them as it needs.
const int outputs = 16;
const int rows = 8;

// The loads and sums are written out by macros, so that every texel is a register of its own:
// the shader compiler keeps loops with a constant count (and arrays indexed in them) as they are.
// taps[y][j] is the texel j - 2 along the row y - 2 from the invocation's first texel. Each row of
// outputs is made as soon as its four rows of taps are loaded, so that at most five rows of taps
// are held at once.
#define LOAD(y, j) taps[y][j] = imageLoad(ssao_texture, first + ivec2((j) - 2, (y) - 2)).r;
#define LOAD_ROW(y)                                                                              \
    LOAD(y, 0) LOAD(y, 1) LOAD(y, 2) LOAD(y, 3) LOAD(y, 4) LOAD(y, 5) LOAD(y, 6) LOAD(y, 7)       \
    LOAD(y, 8) LOAD(y, 9) LOAD(y, 10) LOAD(y, 11) LOAD(y, 12) LOAD(y, 13) LOAD(y, 14) LOAD(y, 15) \
    LOAD(y, 16) LOAD(y, 17) LOAD(y, 18)
// The four texels of taps' row y for output o, in ssao_blur.fs's order.
#define SUM_ROW(o, y) sum += taps[y][o]; sum += taps[y][o + 1]; sum += taps[y][o + 2]; sum += taps[y][o + 3];
// Output o of row r, from taps' rows r .. r + 3.
#define OUTPUT(r, o)                                                                \
    {                                                                               \
        float sum = 0.0;                                                            \
        SUM_ROW(o, r) SUM_ROW(o, r + 1) SUM_ROW(o, r + 2) SUM_ROW(o, r + 3)         \
        imageStore(target, first + ivec2(o, r), vec4(sum / 16.0, 0.0, 0.0, 1.0));  \
    }
#define OUTPUT_ROW(r)                                                                                  \
    OUTPUT(r, 0) OUTPUT(r, 1) OUTPUT(r, 2) OUTPUT(r, 3) OUTPUT(r, 4) OUTPUT(r, 5) OUTPUT(r, 6)      \
    OUTPUT(r, 7) OUTPUT(r, 8) OUTPUT(r, 9) OUTPUT(r, 10) OUTPUT(r, 11) OUTPUT(r, 12) OUTPUT(r, 13) \
    OUTPUT(r, 14) OUTPUT(r, 15)

void main()
{
    const ivec2 first = ivec2(gl_GlobalInvocationID.x * outputs, gl_GlobalInvocationID.y * rows);
    float taps[rows + 3][outputs + 3];
    LOAD_ROW(0) LOAD_ROW(1) LOAD_ROW(2) LOAD_ROW(3)
    OUTPUT_ROW(0)
    LOAD_ROW(4)
    OUTPUT_ROW(1)
    LOAD_ROW(5)
    OUTPUT_ROW(2)
    LOAD_ROW(6)
    OUTPUT_ROW(3)
    LOAD_ROW(7)
    OUTPUT_ROW(4)
    LOAD_ROW(8)
    OUTPUT_ROW(5)
    LOAD_ROW(9)
    OUTPUT_ROW(6)
    LOAD_ROW(10)
    OUTPUT_ROW(7)
}
