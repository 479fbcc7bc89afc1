#version 440 core
// Text: (x, y, u, v) vertices already in normalised device coordinates.
layout(location = 0) in vec4 vertex;
out vec2 frag_uv;

void main()
{
    frag_uv = vertex.zw;
    gl_Position = vec4(vertex.xy, 0.0, 1.0);
}
