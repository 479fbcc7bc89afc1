#version 440 core
// Shadow pass: only the depth is written.
void main()
{
}
