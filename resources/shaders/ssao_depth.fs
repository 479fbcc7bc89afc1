#version 440 core
// The view-space depth of each G-buffer position, which the SSAO pass reads under its samples.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D g_position;
uniform mat4 view;
out float depth;

void main()
{
    depth = (view * vec4(texelFetch(g_position, ivec2(gl_FragCoord.xy), 0).xyz, 1.0)).z;
}
