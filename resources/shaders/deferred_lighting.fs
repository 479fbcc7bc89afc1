#version 440 core
// Deferred lighting: every lit pixel of the G-buffer gets the ambient term (dimmed by the
// occlusion) and, for each light of the storage buffer, Lambert diffuse and Blinn-Phong
// specular, attenuated for point and spot lights, faded at a spot's cone, and shadowed by the
// shadow map for directional lights. Background pixels (colour alpha 1) show the sky image.
// The target has the G-buffer's size, so each pixel reads its own G-buffer and occlusion texels
// unfiltered (what a filtered read at the texel centre gives), as images: an image load costs a
// software renderer a third of a texel fetch.
in vec2 frag_uv;
out vec4 frag_color;

layout(binding = 0, rgba8) readonly uniform image2D g_color_shader;
layout(binding = 1, rgba16f) readonly uniform image2D g_position_intensity;
layout(binding = 2, rgba16f) readonly uniform image2D g_normal_shininess;
layout(binding = 3) uniform sampler2D shadow_map;
layout(binding = 3, r8) readonly uniform image2D ssao;
layout(binding = 5) uniform sampler2D sky_projection;

// The pass's uniforms, handed on by the vertex shader as flat inputs: a software renderer reads a
// uniform lane by lane for every pixel, and a flat input once for a block of pixels.
in FrameValues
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

// 64 bytes, tightly packed (std430 keeps float arrays at a 4-byte stride).
struct Light
{
    float position[3];
    float direction[3];
    float color[3];
    float linear;
    float quadratic;
    float cut_off;
    float outer_cut_off;
    int type;
    uint reserved[2];
};
layout(std430, binding = 0) buffer Lights
{
    Light lights[];
};

#ifdef LIGHT_COUNT
// Built with LIGHT_COUNT (1 to 4: the renderer's programs for a scene of that many lights), the
// lights' records come from the vertex shader as flat inputs, four vec4 each in the buffer's
// order of words (the type as a float), since a software renderer reads a storage buffer lane by
// lane for every pixel and a flat input once for a block of pixels.
in LightValues
{
    flat vec4 words[4 * LIGHT_COUNT];
}
light_values;

Light flat_light(int i)
{
    vec4 a = light_values.words[4 * i];
    vec4 b = light_values.words[4 * i + 1];
    vec4 c = light_values.words[4 * i + 2];
    vec4 d = light_values.words[4 * i + 3];
    return Light(float[3](a.x, a.y, a.z), float[3](a.w, b.x, b.y), float[3](b.z, b.w, c.x), c.y, c.z, c.w, d.x,
                 int(d.y), uint[2](0u, 0u));
}
#endif

vec3 triple(float v[3])
{
    return vec3(v[0], v[1], v[2]);
}

// The default filter (3 x 3 taps) at the point p of the shadow map. Taps one texel apart share
// their bilinear weights and overlap: the nine reads (36 texels) are made from the 4 x 4 texels
// under them, each read once and weighted as the filtered read weights it. A point far outside
// the map is moved to just outside it, where every texel is the border as well. The 16 texels are
// four 2 x 2 gathers (one read each instead of four on a software renderer); a gather at whole
// texel coordinate c reads the block whose lower left texel is c - 1, and texels outside the map
// read as its border.
float default_filter_visibility(vec3 p, ivec2 size, vec2 texel, float bias)
{
    vec2 at = clamp(p.xy * vec2(size) - 0.5, vec2(-8.0), vec2(size) + 8.0);
    vec2 corner = floor(at);
    vec2 weight = at - corner;
    // The first tap is one texel below and left of the point: its blocks start at corner - 1.
    vec4 a = textureGather(shadow_map, corner * texel);
    vec4 b = textureGather(shadow_map, (corner + vec2(2.0, 0.0)) * texel);
    vec4 c = textureGather(shadow_map, (corner + vec2(0.0, 2.0)) * texel);
    vec4 d = textureGather(shadow_map, (corner + vec2(2.0, 2.0)) * texel);
    // A gather's (x, y, z, w) are its block's upper left, upper right, lower right, lower left.
    float rows[4][4] = float[4][4](float[4](a.w, a.z, b.w, b.z), float[4](a.x, a.y, b.x, b.y),
                                   float[4](c.w, c.z, d.w, d.z), float[4](c.x, c.y, d.x, d.y));
    float shadowed = 0.0;
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            float bottom = mix(rows[y][x], rows[y][x + 1], weight.x);
            float top = mix(rows[y + 1][x], rows[y + 1][x + 1], weight.x);
            shadowed += p.z - bias > mix(bottom, top, weight.y) ? 1.0 : 0.0;
        }
    }
    return 1.0 - shadowed / 9.0;
}

// The lit fraction of a world point for the directional lights, filtered over n x n taps, each tap
// a bilinear read one texel from the next. Built with DEFAULT_SHADOW_FILTER (the renderer's
// program for the default filter), only the default filter's code is in the program: a software
// renderer runs the other filters' code too, for nothing, when it is there.
float light_visibility(vec3 world_position, vec3 normal)
{
    vec4 light_space = frame.light_matrix * vec4(world_position, 1.0);
    vec3 p = light_space.xyz / light_space.w * 0.5 + 0.5;
    if (p.z > 1.0)
        return 1.0;
    ivec2 size = textureSize(shadow_map, 0);
    vec2 texel = 1.0 / vec2(size);
    float bias = 0.002;
#ifdef DEFAULT_SHADOW_FILTER
    return default_filter_visibility(p, size, texel, bias);
#else
    int taps = clamp(frame.percentage_close_filtering, 1, 9);
    if (taps == 3)
        return default_filter_visibility(p, size, texel, bias);
    int first = -(taps / 2);
    float shadowed = 0.0;
    // The map has one level, filtered the same when magnified or minified: no level to choose.
    for (int x = 0; x < taps; ++x)
    {
        for (int y = 0; y < taps; ++y)
        {
            float depth = textureLod(shadow_map, p.xy + vec2(float(first + x), float(first + y)) * texel, 0.0).r;
            shadowed += p.z - bias > depth ? 1.0 : 0.0;
        }
    }
    return 1.0 - shadowed / float(taps * taps);
#endif
}

// What one light adds to a lit pixel.
vec3 light_contribution(Light light, vec3 albedo, vec3 world_position, vec3 normal, float intensity,
                        float shininess, vec3 to_camera, float visibility)
{
    vec3 color = triple(light.color);
    vec3 direction = triple(light.direction);
    if (dot(direction, direction) < 1e-12)
        direction = vec3(0.0, -1.0, 0.0);
    direction = normalize(direction);
    vec3 to_light;
    float strength = 1.0;
    if (light.type == 0)
    {
        to_light = -direction;
        strength = visibility;
    }
    else
    {
        vec3 offset = triple(light.position) - world_position;
        float distance = length(offset);
        to_light = distance > 0.0 ? offset / distance : vec3(0.0, 1.0, 0.0);
        strength = 1.0 / (1.0 + light.linear * distance + light.quadratic * distance * distance);
        if (light.type == 2)
        {
            float inner = cos(radians(light.cut_off));
            float outer = cos(radians(light.outer_cut_off));
            float theta = dot(to_light, -direction);
            strength *= clamp((theta - outer) / max(inner - outer, 1e-4), 0.0, 1.0);
        }
    }
    float diffuse = max(dot(normal, to_light), 0.0);
    vec3 halfway = normalize(to_light + to_camera);
    float specular = diffuse > 0.0 ? pow(max(dot(normal, halfway), 0.0), max(shininess, 1.0)) * intensity : 0.0;
    return strength * color * (diffuse * albedo + specular);
}

subroutine vec3 Shading(vec3 albedo, vec3 world_position, vec3 normal, float intensity, float shininess);
subroutine(Shading) vec3 lighting(vec3 albedo, vec3 world_position, vec3 normal, float intensity, float shininess)
{
    float occlusion = imageLoad(ssao, ivec2(gl_FragCoord.xy)).r;
    vec3 result = frame.ambient_intensity * albedo * occlusion;
    vec3 to_camera = normalize(frame.camera_position - world_position);
    float visibility = light_visibility(world_position, normal);
#ifdef LIGHT_COUNT
#define ADD_LIGHT(i) \
    result += light_contribution(flat_light(i), albedo, world_position, normal, intensity, shininess, to_camera, visibility);
    ADD_LIGHT(0)
#if LIGHT_COUNT > 1
    ADD_LIGHT(1)
#endif
#if LIGHT_COUNT > 2
    ADD_LIGHT(2)
#endif
#if LIGHT_COUNT > 3
    ADD_LIGHT(3)
#endif
#else
    // Tested after each light, not before: a software rasteriser runs a loop's body once more
    // (with every pixel masked off) to find a test at its top false.
    uint i = 0u;
    if (frame.light_num > 0u)
    {
        do
        {
            result += light_contribution(lights[i], albedo, world_position, normal, intensity, shininess, to_camera,
                                         visibility);
            ++i;
        } while (i < frame.light_num);
    }
#endif
    return result;
}
layout(location = 0) subroutine uniform Shading shade;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 color_shader = imageLoad(g_color_shader, texel);
    if (color_shader.a > 0.5)
    {
        vec3 sky = texture(sky_projection, frag_uv * frame.sky_scale * 0.01 + frame.sky_offset).rgb;
        frag_color = vec4(mix(color_shader.rgb, sky, clamp(frame.sky_blend, 0.0, 1.0)), 1.0);
        return;
    }
    vec4 position_intensity = imageLoad(g_position_intensity, texel);
    vec4 normal_shininess = imageLoad(g_normal_shininess, texel);
    vec3 normal = normal_shininess.xyz;
    normal = dot(normal, normal) > 1e-12 ? normalize(normal) : vec3(0.0, 1.0, 0.0);
    frag_color = vec4(shade(color_shader.rgb, position_intensity.xyz, normal, position_intensity.w,
                            normal_shininess.w), 1.0);
}
