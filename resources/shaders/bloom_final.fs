#version 440 core
// The composite: the lit scene plus its blurred bright parts (when "bloom" is on), exposure tone
// mapping and gamma.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D scene;
layout(binding = 1) uniform sampler2D bloom_blur;
uniform int bloom;
uniform float exposure;
uniform float gamma;
out vec4 frag_color;

void main()
{
    vec3 color = texture(scene, frag_uv).rgb;
    if (bloom != 0)
        color += texture(bloom_blur, frag_uv).rgb;
    vec3 mapped = vec3(1.0) - exp(-color * exposure);
    frag_color = vec4(pow(mapped, vec3(1.0 / max(gamma, 1e-3))), 1.0);
}
