#version 440 core
// The sky box: a cube around the camera at the far plane (depth 1), seen through the camera's
// rotation only.
layout(location = 0) in vec3 position;
uniform mat4 view;
uniform mat4 projection;
out vec3 direction;

void main()
{
    direction = position;
    gl_Position = (projection * view * vec4(position, 1.0)).xyww;
}
