#version 440 core
// The full-screen quad of the SSAO pass, which hands the pass's uniforms to the fragments as flat
// inputs (a software renderer reads a uniform lane by lane for every pixel, and a flat input once
// for a block of pixels), with the products of them that ssao.fs would otherwise make for every
// pixel: the view's rotation for normals, the view followed by texel_projection, and
// texel_projection's step for an offset of the radius.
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
    flat mat3 normal_view;
    flat mat4 texel_view;
    flat mat3x4 texel_steps;
    flat int kernel_size;
    flat float radius;
    flat float bias;
}
pass;

void main()
{
    frag_uv = uv;
    pass.normal_view = mat3(view);
    pass.texel_view = texel_projection * view;
    pass.texel_steps = mat3x4(texel_projection) * radius;
    pass.kernel_size = kernel_size;
    pass.radius = radius;
    pass.bias = bias;
    gl_Position = vec4(position, 1.0);
}
