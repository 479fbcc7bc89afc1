#version 440 core
// Flat-colour draws (models drawn in one colour, debug shapes).
layout(location = 0) in vec3 position;
layout(location = 4) in ivec4 bone_ids;
layout(location = 5) in vec4 bone_weights;

layout(std140, binding = 0) uniform Bones
{
    mat4 bones[96];
};

uniform mat4 world;
uniform mat4 projection_view;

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
    gl_Position = projection_view * world * skinning() * vec4(position, 1.0);
}
