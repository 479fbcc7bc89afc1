#version 440 core
in vec3 direction;
layout(binding = 0) uniform samplerCube sky;
out vec4 frag_color;

void main()
{
    frag_color = vec4(texture(sky, direction).rgb, 1.0);
}
