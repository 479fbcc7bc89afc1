#version 440 core
// Geometry pass of a model: world-space position, normal and texture coordinate of every vertex,
// rigid (no_animation: the part's node transform in "world") or skinned (animation: up to four
// bone matrices of the palette, already in world space, with "world" the identity).
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 normal;
layout(location = 4) in ivec4 bone_ids;
layout(location = 5) in vec4 bone_weights;

layout(std140, binding = 0) uniform Bones
{
    mat4 bones[96];
};

uniform mat4 world;
uniform mat4 projection_view;

out vec3 frag_position;
out vec3 frag_normal;
out vec2 frag_uv;

subroutine mat4 Skinning();
subroutine(Skinning) mat4 no_animation()
{
    return mat4(1.0);
}
subroutine(Skinning) mat4 animation()
{
    mat4 skin = mat4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        if (bone_ids[i] >= 0 && bone_ids[i] < 96 && bone_weights[i] > 0.0)
        {
            skin += bones[bone_ids[i]] * bone_weights[i];
            total += bone_weights[i];
        }
    }
    return total > 0.0 ? skin : mat4(1.0);
}
layout(location = 0) subroutine uniform Skinning skinning;

void main()
{
    mat4 model = world * skinning();
    vec4 world_position = model * vec4(position, 1.0);
    frag_position = world_position.xyz;
    frag_normal = mat3(transpose(inverse(model))) * normal;
    frag_uv = uv;
    gl_Position = projection_view * world_position;
}
