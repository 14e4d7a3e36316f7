#pragma once

// A small check runner for the module hosts: they also run cross-compiled under a
// Windows loader where no test framework is installed. Prints each failure and a
// closing "N passed, N failed" line.

#include <cstdio>
#include <string>

class CheckRunner
{
public:
    void check (bool condition, const std::string& what)
    {
        if (condition)
            ++passed;
        else
        {
            ++failed;
            std::printf ("FAILED: %s\n", what.c_str());
        }
    }

    template <typename Actual, typename Expected>
    void equal (const Actual& actual, const Expected& expected, const std::string& what)
    {
        check (actual == expected, what);
    }

    int finish() const
    {
        std::printf ("%d passed, %d failed\n", passed, failed);
        return failed == 0 && passed > 0 ? 0 : 1;
    }

private:
    int passed = 0;
    int failed = 0;
};
