#version 440 core
// A HUD sprite: six attribute-less vertices forming the quad with corners (-1, -1) and (1, 1),
// placed by the model matrix at uniform location 0.
layout(location = 0) uniform mat4 model;
out vec2 frag_uv;

const vec2 corners[6] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                               vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));

void main()
{
    vec2 corner = corners[gl_VertexID % 6];
    frag_uv = corner * 0.5 + 0.5;
    gl_Position = model * vec4(corner, 0.0, 1.0);
}
