#version 440 core
// Bright pass: the part of each pixel's colour above the brightness threshold (by luminance), so
// that only what outshines the threshold glows. The target has the scene's size: each pixel
// reads its own texel, as an image load (cheaper than a texel fetch on a software renderer).
in vec2 frag_uv;
layout(binding = 0, rgba8) readonly uniform image2D deferred_texture;
uniform float brightness_threshold;
out vec4 frag_color;

void main()
{
    vec3 color = imageLoad(deferred_texture, ivec2(gl_FragCoord.xy)).rgb;
    float brightness = dot(color, vec3(0.2126, 0.7152, 0.0722));
    float excess = max(brightness - brightness_threshold, 0.0);
    frag_color = vec4(brightness > 0.0 ? color * (excess / brightness) : vec3(0.0), 1.0);
}
