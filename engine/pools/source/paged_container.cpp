/*
 * Zero-fills storage, words the pools' error reports and numbers calls from one program-wide
 * counter.
 */
#include "engine/pools/paged_container.h"

#include "engine/base/report.h"

void zero_storage(void* p, std::size_t size)
{
    std::memset(p, 0, size);
}

void report_freeing_not_owned_memory()
{
    report_error("Freeing not owned memory");
}

void report_double_free()
{
    report_error("Double free");
}

void report_double_allocate()
{
    report_error("Double allocate");
}

void report_no_more_memory()
{
    report_error("No more memory available");
}

std::size_t next_page_colour()
{
    // The first call returns 0, the next 1; unsigned overflow wraps to 0.
    static std::size_t colour = 0;
    return colour++;
}
