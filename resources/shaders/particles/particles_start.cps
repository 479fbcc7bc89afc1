#version 440 core
// Particle start pass, one invocation per emitter and frame: the particles that last frame's
// update kept become this frame's input, the number to emit is fixed (the emission rate plus a
// pending burst, at most the free particles), and the dispatch sizes of the emit and update
// passes and the draw's arguments are written.
//
// Counter words: 0 free particles, 1 input list size, 2 output list size, 3 particles emitted
// this frame, 4 burst requested by the program.
layout(local_size_x = 1) in;

layout(std430, binding = 0) buffer Counters { uint counters[5]; };
layout(std430, binding = 1) buffer EmitArgs { uint emit_args[3]; };
layout(std430, binding = 2) buffer UpdateArgs { uint update_args[3]; };
layout(std430, binding = 3) buffer DrawArgs { uint draw_args[4]; };
// The emitter's 116-byte parameter block, read word by word (word 3: the emission rate).
layout(std430, binding = 4) buffer Params { float params[29]; };

const uint group_size = 64u;

void main()
{
    counters[1] = counters[2];
    counters[2] = 0u;
    uint wanted = floatBitsToUint(params[3]) + counters[4];
    counters[4] = 0u;
    uint emitted = min(wanted, counters[0]);
    counters[3] = emitted;
    emit_args[0] = (emitted + group_size - 1u) / group_size;
    emit_args[1] = 1u;
    emit_args[2] = 1u;
    update_args[0] = (counters[1] + emitted + group_size - 1u) / group_size;
    update_args[1] = 1u;
    update_args[2] = 1u;
    draw_args[0] = 0u;
    draw_args[1] = 1u;
    draw_args[2] = 0u;
    draw_args[3] = 0u;
}
