#version 440 core
// The full-screen quad of the lighting pass, which hands the pass's uniforms (and, built with
// LIGHT_COUNT, the lights' records) to the fragments as flat inputs: a software renderer reads a
// uniform lane by lane for every pixel, and a flat input once for a block of pixels.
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

#ifdef LIGHT_COUNT
// The lights' records handed on as flat inputs (see the fragment shader), each four vec4 of the
// buffer's words; the type, an integer, as a float.
layout(std430, binding = 0) readonly buffer LightWords
{
    vec4 light_words[];
};
out LightValues
{
    flat vec4 words[4 * LIGHT_COUNT];
}
light_values;
#endif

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
#ifdef LIGHT_COUNT
    for (int i = 0; i < 4 * LIGHT_COUNT; ++i)
    {
        vec4 word = light_words[i];
        light_values.words[i] = i % 4 == 3 ? vec4(word.x, float(floatBitsToInt(word.y)), word.zw) : word;
    }
#endif
    gl_Position = vec4(position, 1.0);
}
