#version 440 core
// The view-space depths of the G-buffer's positions, packed for the SSAO pass: texel (i, j) holds
// the depths of the pixels (i - 1, j - 1), (i, j - 1), (i - 1, j) and (i, j), each index clamped
// to the image, which are the four texels a filtered, clamped-to-edge read starting at pixel
// (i - 1, j - 1) weights. The view comes as a flat input (see ssao_depth.vs).
layout(binding = 0, rgba16f) readonly uniform image2D g_position;
in PassValues
{
    flat mat4 view;
}
pass;
out vec4 depths;

float depth_at(ivec2 texel, ivec2 size)
{
    return (pass.view * vec4(imageLoad(g_position, clamp(texel, ivec2(0), size - 1)).xyz, 1.0)).z;
}

void main()
{
    ivec2 size = imageSize(g_position);
    ivec2 corner = ivec2(gl_FragCoord.xy) - 1;
    depths = vec4(depth_at(corner, size), depth_at(corner + ivec2(1, 0), size), depth_at(corner + ivec2(0, 1), size),
                  depth_at(corner + ivec2(1, 1), size));
}
