// The physics' internal invariants. A broken one is a programming error, not a user's: it is
// reported as an error naming the expression, the source and the line, once per place for the
// run (a broken invariant inside the step would otherwise report on every pass of every
// frame), and the caller goes on with its safe fallback.
#pragma once

// Reports "Assertion failed: <expression>, file <file>, line <line>" as an error, the first
// time that place fails.
void report_internal_error(const char* expression, const char* file, int line);
