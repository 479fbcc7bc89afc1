#version 440 core
// Geometry pass of a model: writes the G-buffer's colour (alpha 0: lit surface; the cleared
// background keeps 1 and shows the sky), world position with specular intensity, and normal with
// shininess.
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

subroutine vec3 DiffuseColor();
subroutine(DiffuseColor) vec3 diffuse_texture()
{
    return material.diffuse_color * texture(material.diffuse_texture, frag_uv).rgb;
}
subroutine(DiffuseColor) vec3 no_diffuse_texture()
{
    return material.diffuse_color;
}

subroutine float SpecularIntensity();
subroutine(SpecularIntensity) float no_specular_texture()
{
    return material.specular_intensity;
}

subroutine vec3 SurfaceNormal();
subroutine(SurfaceNormal) vec3 no_normal_texture()
{
    return normalize(frag_normal);
}

layout(location = 0) subroutine uniform DiffuseColor diffuse;
layout(location = 1) subroutine uniform SpecularIntensity specular;
layout(location = 2) subroutine uniform SurfaceNormal surface_normal;

void main()
{
    g_color_shader = vec4(diffuse(), 0.0);
    g_position_intensity = vec4(frag_position, specular());
    g_normal_shininess = vec4(surface_normal(), material.shininess);
}
