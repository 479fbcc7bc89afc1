#version 440 core
// The full-screen quad of the SSAO's depth packing, which hands the view matrix to the fragments
// as a flat input: a software renderer reads a uniform lane by lane for every pixel, and a flat
// input once for a block of pixels.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 view;
out PassValues
{
    flat mat4 view;
}
pass;

void main()
{
    pass.view = view;
    gl_Position = vec4(position, 1.0);
}
