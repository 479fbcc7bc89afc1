#include "engine/pools/paged_container.h"

void zero_storage(void* p, std::size_t size)
{
    std::memset(p, 0, size);
}

std::size_t next_page_colour()
{
    static std::size_t colour = 0;
    return colour++;
}
