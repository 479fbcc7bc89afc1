#version 440 core
// Turns each particle point into a camera-facing quad of its size, turned by its rotation.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in vec3 vertex_color[];
in float vertex_size[];
in float vertex_rotation[];

uniform mat4 projection_view;
uniform vec3 cam_rigth;
uniform vec3 cam_up;

out vec3 frag_color;
out vec2 frag_uv;

void main()
{
    vec3 center = gl_in[0].gl_Position.xyz;
    float half_size = vertex_size[0] * 0.5;
    float c = cos(vertex_rotation[0]);
    float s = sin(vertex_rotation[0]);
    vec3 right = (cam_rigth * c + cam_up * s) * half_size;
    vec3 up = (cam_up * c - cam_rigth * s) * half_size;
    const vec2 corners[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i)
    {
        frag_color = vertex_color[0];
        frag_uv = corners[i] * 0.5 + 0.5;
        gl_Position = projection_view * vec4(center + right * corners[i].x + up * corners[i].y, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
