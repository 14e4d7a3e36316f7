#pragma once

#include <cstdint>

namespace velunor
{
    // The slot after index in a ring of length slots. A compare instead of a modulo: an
    // index only ever steps by one.
    inline int32_t nextSlot (int32_t index, int32_t length) noexcept
    {
        return index + 1 == length ? 0 : index + 1;
    }
}
