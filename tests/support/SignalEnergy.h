#pragma once

#include "StereoFrame.h"

#include <cstddef>
#include <vector>

namespace velunor::testing
{
    // Sum of the squares of both channels over frames [from, to), in double precision.
    inline double energy (const std::vector<StereoFrame>& signal, std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t i = from; i < to && i < signal.size(); ++i)
        {
            const double left = signal[i].left;
            const double right = signal[i].right;
            sum += left * left + right * right;
        }
        return sum;
    }

    // The same from frame `from` to the end.
    inline double energy (const std::vector<StereoFrame>& signal, std::size_t from)
    {
        return energy (signal, from, signal.size());
    }
}
