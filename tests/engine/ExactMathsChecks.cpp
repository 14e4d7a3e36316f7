// Exhaustive checks of the engine's exact shortcuts, over every float they take, with this
// platform's maths library. The same program runs natively and, cross-compiled, under
// Wine for the Windows build, whose C runtime rounds several maths functions differently.
//
//   velunor_exact_maths_checks        exit status 0 when every check holds
//
// - roundHalfAwayFromZero: all 2^32 floats give std::round's bits, or, where the library's
//   rounding is wrong by the definition, the correct rounding.
// - the saturating quantisers of Cold Digital and Sunny Tape: wherever decide() answers,
//   it answers exact()'s bits, for every float of its range.
// - the four-lane Q12 store and read: lane by lane the scalar store and read, for every float.

#include "CharacterShaping.h"
#include "DelayMemoryQ12.h"
#include "FlushDenormalsScope.h"
#include "Rounding.h"
#include "SaturatingQuantiser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
    float floatFromBits (uint32_t bits)
    {
        float value;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }

    uint32_t bitsOf (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    // What a check found over its floats.
    struct Findings
    {
        uint64_t checked = 0;
        uint64_t failures = 0;
        uint64_t noted = 0; // counted for the report, not failures
        double largest = 0.0;
        std::vector<uint32_t> failingExamples;
        std::vector<uint32_t> notedExamples;

        void fail (uint32_t bits)
        {
            if (failures++ < 8)
                failingExamples.push_back (bits);
        }
        void note (uint32_t bits)
        {
            if (noted++ < 8)
                notedExamples.push_back (bits);
        }
        void merge (const Findings& other)
        {
            checked += other.checked;
            failures += other.failures;
            noted += other.noted;
            largest = std::max (largest, other.largest);
            for (uint32_t bits : other.failingExamples)
                if (failingExamples.size() < 8)
                    failingExamples.push_back (bits);
            for (uint32_t bits : other.notedExamples)
                if (notedExamples.size() < 8)
                    notedExamples.push_back (bits);
        }
    };

    enum class FloatingPointMode
    {
        asThePluginRuns, // flush-to-zero and denormals-are-zero on, as block processing sets them
        ieee             // both off
    };

    // Calls check (bits, findings) for every bit pattern in [first, last], split over threads,
    // each running in the given floating-point mode.
    Findings forEachFloat (uint32_t first, uint32_t last, FloatingPointMode mode,
                           const std::function<void (uint32_t, Findings&)>& check)
    {
        const unsigned threads = std::max (1u, std::min (4u, std::thread::hardware_concurrency()));
        const uint64_t total = static_cast<uint64_t> (last) - first + 1;
        std::vector<Findings> found (threads);
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back ([&, t] {
                std::unique_ptr<velunor::testing::FlushDenormalsScope> flushing;
                if (mode == FloatingPointMode::asThePluginRuns)
                    flushing = std::make_unique<velunor::testing::FlushDenormalsScope>();
                const uint64_t from = first + total * t / threads;
                const uint64_t to = first + total * (t + 1) / threads;
                for (uint64_t bits = from; bits < to; ++bits)
                    check (static_cast<uint32_t> (bits), found[t]);
                found[t].checked = to - from;
            });
        for (auto& worker : workers)
            worker.join();
        Findings all;
        for (const auto& f : found)
            all.merge (f);
        return all;
    }

    bool report (const char* name, const Findings& f, const char* notedMeaning = nullptr)
    {
        std::printf ("%s: %" PRIu64 " floats, %" PRIu64 " failing", name, f.checked, f.failures);
        if (notedMeaning != nullptr)
            std::printf (", %" PRIu64 " %s", f.noted, notedMeaning);
        std::printf ("\n");
        for (uint32_t bits : f.failingExamples)
            std::printf ("    failing: 0x%08" PRIx32 " (%.9g)\n", bits, static_cast<double> (floatFromBits (bits)));
        for (uint32_t bits : f.notedExamples)
            std::printf ("    noted: 0x%08" PRIx32 " (%.9g)\n", bits, static_cast<double> (floatFromBits (bits)));
        return f.failures == 0;
    }

    // The correct rounding of x, by the definition: an integer within half of x, a tie going
    // away from zero, with x's sign; an integer, an infinity or a NaN (quieted) as it is.
    bool isCorrectRounding (float x, float rounded)
    {
        if (std::isnan (x))
            return bitsOf (rounded) == (bitsOf (x) | 0x00400000u);
        if (std::isinf (x) || std::fabs (x) >= 8388608.0f)
            return bitsOf (rounded) == bitsOf (x);
        if (std::signbit (rounded) != std::signbit (x) || rounded != std::trunc (rounded))
            return false;
        // Both below 2^24 in magnitude, so the difference is exact in double precision.
        const double away = std::fabs (static_cast<double> (x) - static_cast<double> (rounded));
        return away < 0.5 || (away == 0.5 && std::fabs (rounded) > std::fabs (x));
    }

    bool checkRounding (FloatingPointMode mode, uint32_t first, uint32_t last, const char* name)
    {
        const Findings f = forEachFloat (first, last, mode, [] (uint32_t bits, Findings& found) {
            const float x = floatFromBits (bits);
            const float inline_ = velunor::roundHalfAwayFromZero (x);
            const float library = std::round (x);
            if (bitsOf (library) == bitsOf (inline_))
                return;
            // A NaN may come back quieted or not; any other difference is allowed only where
            // the library's rounding is wrong by the definition and the inline one right.
            const bool sameNaN = std::isnan (x) && std::isnan (library) && ((bitsOf (library) | 0x00400000u) == bitsOf (inline_));
            if (sameNaN)
                return;
            if (isCorrectRounding (x, inline_) && ! isCorrectRounding (x, library))
                found.note (bits);
            else
                found.fail (bits);
        });
        return report (name, f, "where std::round is wrong and the inline rounding right");
    }

    bool checkQuantiser (const char* name, const velunor::character::SaturatingQuantiser& shape)
    {
        using Quantiser = velunor::character::SaturatingQuantiser;
        const uint32_t smallest = bitsOf (Quantiser::smallestDecided);
        const uint32_t limit = bitsOf (Quantiser::decidedLimit);
        bool ok = true;
        for (uint32_t sign : { 0u, 0x80000000u })
        {
            const Findings f = forEachFloat (sign | smallest, sign | (limit - 1), FloatingPointMode::asThePluginRuns,
                                             [&shape] (uint32_t bits, Findings& found) {
                const float x = floatFromBits (bits);
                const float decided = shape.decide (x);
                if (std::isnan (decided))
                    found.note (bits);
                else if (bitsOf (decided) != bitsOf (shape.exact (x)))
                    found.fail (bits);
                // How far the approximated step strays from the exact one, on every 64th float.
                if ((bits & 63u) == 0)
                {
                    const float position = std::fabs (std::tanh (shape.drive * x) / shape.divisor * shape.steps);
                    const double error = std::fabs (static_cast<double> (shape.approximatePosition (std::fabs (x)) - position));
                    found.largest = std::max (found.largest, error);
                }
            });
            std::printf ("%s, %s values: decide() against exact(): %" PRIu64 " floats, %" PRIu64 " failing, %" PRIu64
                         " (%.2f %%) left to exact(); approximated step off by %.6f at most (margin %.6f)\n",
                         name, sign != 0 ? "negative" : "positive", f.checked, f.failures, f.noted,
                         100.0 * static_cast<double> (f.noted) / static_cast<double> (f.checked), f.largest,
                         static_cast<double> (Quantiser::boundaryMargin));
            for (uint32_t bits : f.failingExamples)
                std::printf ("    failing: 0x%08" PRIx32 " (%.9g)\n", bits, static_cast<double> (floatFromBits (bits)));
            ok = ok && f.failures == 0;
        }

        // Zeros are decided with their sign; everything outside the range is left to exact().
        const float outside[] = { 0.0f, -0.0f, std::nextafter (Quantiser::smallestDecided, 0.0f), Quantiser::decidedLimit,
                                  -Quantiser::decidedLimit, 1.0e30f, std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::denorm_min() };
        for (float x : outside)
        {
            const float decided = shape.decide (x);
            const bool expected = x == 0.0f ? bitsOf (decided) == bitsOf (shape.exact (x)) : std::isnan (decided);
            if (! expected)
            {
                std::printf ("%s: decide(%.9g) should %s\n", name, static_cast<double> (x),
                             x == 0.0f ? "keep the zero" : "be undecided");
                ok = false;
            }
        }
        return ok;
    }

    bool checkQ12Lanes()
    {
#if VELUNOR_HAS_SSE2
        using namespace velunor;
        const auto mode = FloatingPointMode::asThePluginRuns;
        const Findings stores = forEachFloat (0, 0x3fffffffu, mode, [] (uint32_t quarter, Findings& found) {
            // Four floats a call: quarter selects them across the four quarters of all patterns.
            float values[4];
            for (uint32_t lane = 0; lane < 4; ++lane)
                values[lane] = floatFromBits (quarter | (lane << 30));
            int16_t words[4] = {};
            q12::storeFourDown (words + 3, _mm_setr_ps (values[0], values[1], values[2], values[3]));
            for (int lane = 0; lane < 4; ++lane)
                if (words[3 - lane] != q12::wordFor (values[lane]))
                    found.fail (quarter | (static_cast<uint32_t> (lane) << 30));
        });
        bool ok = report ("four-lane Q12 store against the scalar store (four floats each)", stores);

        int failures = 0;
        for (int32_t word = -32768; word < 32768; word += 4)
        {
            const int16_t words[4] = { static_cast<int16_t> (word + 3), static_cast<int16_t> (word + 2),
                                       static_cast<int16_t> (word + 1), static_cast<int16_t> (word) };
            float read[4];
            _mm_storeu_ps (read, q12::fourValuesDown (words + 3));
            for (int lane = 0; lane < 4; ++lane)
                if (bitsOf (read[lane]) != bitsOf (q12::valueOf (words[3 - lane])))
                    ++failures;
        }
        std::printf ("four-lane Q12 read against the scalar read: 65536 words, %d failing\n", failures);
        return ok && failures == 0;
#else
        std::printf ("four-lane Q12 store and read: not built on this processor\n");
        return true;
#endif
    }
}

int main()
{
    const auto start = std::chrono::steady_clock::now();
    auto lap = [&start] {
        std::printf ("    (%.1f s so far)\n", std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    };
    bool ok = true;

    ok = checkRounding (FloatingPointMode::asThePluginRuns, 0u, 0xffffffffu,
                        "roundHalfAwayFromZero, every float, flush-to-zero on") && ok;
    // Only subnormal input behaves differently with flush-to-zero off.
    ok = checkRounding (FloatingPointMode::ieee, 0u, 0x007fffffu, "roundHalfAwayFromZero, positive subnormals, IEEE mode") && ok;
    ok = checkRounding (FloatingPointMode::ieee, 0x80000000u, 0x807fffffu,
                        "roundHalfAwayFromZero, negative subnormals, IEEE mode") && ok;
    lap();

    // The shaping runs inside block processing, with flush-to-zero on.
    ok = checkQuantiser ("Cold Digital", velunor::character::coldDigitalShape) && ok;
    ok = checkQuantiser ("Sunny Tape", velunor::character::sunnyTapeShape) && ok;
    lap();

    ok = checkQ12Lanes() && ok;
    lap();

    std::printf ("%s\n", ok ? "all exact" : "FAILED");
    return ok ? 0 : 1;
}
