#version 440 core
// The full-screen quad of the SSAO pass, which hands the pass's uniforms to the fragments as flat
// inputs: a software renderer reads a uniform lane by lane for every pixel, and a flat input once
// for a block of pixels.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform mat4 view;
uniform mat4 texel_projection;
uniform int kernel_size;
uniform float radius;
uniform float bias;
out vec2 frag_uv;
out PassValues
{
    flat mat4 view;
    flat mat4 texel_projection;
    flat int kernel_size;
    flat float radius;
    flat float bias;
}
pass;

void main()
{
    frag_uv = uv;
    pass.view = view;
    pass.texel_projection = texel_projection;
    pass.kernel_size = kernel_size;
    pass.radius = radius;
    pass.bias = bias;
    gl_Position = vec4(position, 1.0);
}
