#version 440 core
// The liquid plane in the G-buffer, like a textured model, with a small ripple in its normal.
in vec3 frag_position;
in vec3 frag_normal;
in vec2 frag_uv;

layout(location = 0) out vec4 g_color_shader;
layout(location = 1) out vec4 g_position_intensity;
layout(location = 2) out vec4 g_normal_shininess;

struct Material
{
    vec3 diffuse_color;
    float shininess;
    float specular_intensity;
    sampler2D diffuse_texture;
};
uniform Material material;
uniform float time;

void main()
{
    vec3 ripple = vec3(sin(frag_uv.x * 6.2831853 + time * 0.02), 0.0, cos(frag_uv.y * 6.2831853 + time * 0.02)) * 0.05;
    g_color_shader = vec4(material.diffuse_color * texture(material.diffuse_texture, frag_uv).rgb, 0.0);
    g_position_intensity = vec4(frag_position, material.specular_intensity);
    g_normal_shininess = vec4(normalize(normalize(frag_normal) + ripple), material.shininess);
}
