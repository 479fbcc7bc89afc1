#version 440 core
// The composite: the lit scene plus its blurred bright parts (when "bloom" is on), exposure tone
// mapping and gamma. The target has the scene's size: each pixel reads its own texels.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D scene;
layout(binding = 1) uniform sampler2D bloom_blur;
uniform int bloom;
uniform float exposure;
uniform float gamma;
out vec4 frag_color;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec3 color = texelFetch(scene, texel, 0).rgb;
    if (bloom != 0)
        color += texelFetch(bloom_blur, texel, 0).rgb;
    vec3 mapped = vec3(1.0) - exp(-color * exposure);
    frag_color = vec4(pow(mapped, vec3(1.0 / max(gamma, 1e-3))), 1.0);
}
