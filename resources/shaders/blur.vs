#version 440 core
// The full-screen quad of the bloom's blurs, which hands the kernel's weights ("weights", set per
// draw) to the fragments as flat inputs: a software renderer reads a uniform lane by lane for
// every pixel, and a flat input once for a block of pixels.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform float weights[25];
out vec2 frag_uv;
flat out float tap_weights[25];

void main()
{
    frag_uv = uv;
    for (int i = 0; i < 25; ++i)
        tap_weights[i] = weights[i];
    gl_Position = vec4(position, 1.0);
}
