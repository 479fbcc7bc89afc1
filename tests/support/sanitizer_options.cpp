// The AddressSanitizer options built into the sanitized test program, read before the
// environment's ASAN_OPTIONS (which adds to them and can override them).
#if defined(__SANITIZE_ADDRESS__)

// intercept_tls_get_addr=0: the sanitizer's own record of each thread's dynamic TLS blocks is
// wrong with this C library, and the leak checker crashes on it at exit ("Tracer caught signal 11"
// after a test passed). To size a block it does not know, the sanitizer reads the 16 bytes before
// it as the block header of old C libraries whenever the block starts 16 bytes into a page. The C
// library now allocates the blocks with malloc, so those bytes are the allocator's chunk header,
// read as a range such as {0x65a6, 0x1800001102}, which the exit scan then reads. The OpenGL
// driver's blocks land there or not by the order of the process's allocations, so one build
// crashed in one test every run and the next build in none. Without the record the blocks are
// still scanned: they are heap allocations that the thread's TLS vector points to.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

#endif
