#include "DemoSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST (DemoSignal, AudibleStereoWithHeadroomAndASilentEnd)
{
    const auto signal = makeDemoSignal (48000.0);
    ASSERT_EQ (signal.left.size(), signal.right.size());
    ASSERT_GT (signal.left.size(), 48000u);

    float peak = 0.0f;
    bool sidesDiffer = false;
    for (size_t i = 0; i < signal.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (signal.left[i]) && std::isfinite (signal.right[i]));
        peak = std::max ({ peak, std::abs (signal.left[i]), std::abs (signal.right[i]) });
        sidesDiffer = sidesDiffer || signal.left[i] != signal.right[i];
    }
    EXPECT_NEAR (peak, 0.5f, 1.0e-6f); // -6 dBFS leaves the reverb headroom
    EXPECT_TRUE (sidesDiffer);

    // The last notes end before the file does, so their own end makes no click.
    const auto last = signal.left.size() - 1;
    EXPECT_EQ (signal.left[last], 0.0f);
    EXPECT_EQ (signal.right[last], 0.0f);
}
