#version 440 core
// The full-screen quad of the lighting pass, which hands the pass's uniforms to the fragments as
// flat inputs: a software renderer reads a uniform lane by lane for every pixel, and a flat input
// once for a block of pixels.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
uniform int percentage_close_filtering;
uniform float ambient_intensity;
uniform mat4 light_matrix;
uniform vec3 camera_position;
uniform uint light_num;
uniform float sky_scale;
uniform float sky_blend;
uniform vec2 sky_offset;
out vec2 frag_uv;
out FrameValues
{
    flat int percentage_close_filtering;
    flat float ambient_intensity;
    flat mat4 light_matrix;
    flat vec3 camera_position;
    flat uint light_num;
    flat float sky_scale;
    flat float sky_blend;
    flat vec2 sky_offset;
}
frame;

void main()
{
    frag_uv = uv;
    frame.percentage_close_filtering = percentage_close_filtering;
    frame.ambient_intensity = ambient_intensity;
    frame.light_matrix = light_matrix;
    frame.camera_position = camera_position;
    frame.light_num = light_num;
    frame.sky_scale = sky_scale;
    frame.sky_blend = sky_blend;
    frame.sky_offset = sky_offset;
    gl_Position = vec4(position, 1.0);
}
