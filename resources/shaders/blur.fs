#version 440 core
// One direction of a separable 9-tap Gaussian blur.
in vec2 frag_uv;
layout(binding = 0) uniform sampler2D texture_to_blur;
out vec4 frag_color;

const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

subroutine vec2 BlurDirection();
subroutine(BlurDirection) vec2 blur_horizontal()
{
    return vec2(1.0, 0.0);
}
subroutine(BlurDirection) vec2 blur_vertical()
{
    return vec2(0.0, 1.0);
}
layout(location = 0) subroutine uniform BlurDirection blur_direction;

void main()
{
    vec2 step = blur_direction() / vec2(textureSize(texture_to_blur, 0));
    vec3 sum = texture(texture_to_blur, frag_uv).rgb * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += texture(texture_to_blur, frag_uv + step * float(i)).rgb * weights[i];
        sum += texture(texture_to_blur, frag_uv - step * float(i)).rgb * weights[i];
    }
    frag_color = vec4(sum, 1.0);
}
