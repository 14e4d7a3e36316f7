/*
 * Runs isWellFormedUtf8 over a table of byte strings and compares each verdict with the expected
 * one; a mismatch prints the row's description and the loop goes on, so one run shows every wrong
 * row.
 */
#include "WellFormedUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Utf8Case
{
    const char* what;
    // A std::string, not a char pointer, so that a row can hold a zero byte. Such rows pass their
    // length, because building from a bare literal stops at the first zero.
    std::string bytes;
    bool wellFormed;
};
} // namespace

TEST (WellFormedUtf8, AcceptsEveryLengthAndRejectsWhatReadersMisread)
{
    // Accepted and refused rows meet at the upper limit: F4 8F BF BF is U+10FFFF and passes, while
    // F4 90 80 80 would be U+110000 and fails.
    const Utf8Case cases[] = {
        { "empty", "", true },
        { "ASCII", "<PARAM id=\"dry\"/>", true },
        { "zero byte", std::string ("a\0b", 3), true },
        { "two bytes", "\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "\xf0\x9f\x8e\xb5", true },
        { "last scalar value U+10FFFF", "\xf4\x8f\xbf\xbf", true },
        { "U+FFFD", "\xef\xbf\xbd", true },

        { "lone continuation byte", "\x80", false },
        { "0xFF", "\xff", false },
        { "0xFE", "\xfe", false },
        { "five-byte lead", "\xf8\x88\x80\x80\x80", false },
        { "overlong NUL C0 80", "\xc0\x80", false },
        { "overlong C1 BF", "\xc1\xbf", false },
        { "overlong three bytes E0 80 80", "\xe0\x80\x80", false },
        { "overlong four bytes F0 80 80 80", "\xf0\x80\x80\x80", false },
        { "surrogate ED A0 80", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "F5 lead", "\xf5\x80\x80\x80", false },
        { "truncated two bytes at the end", "ab\xc3", false },
        { "truncated three bytes at the end", "ab\xe2\x82", false },
        { "truncated four bytes at the end", "\xf0\x9f\x8e", false },
        { "truncated before a zero byte", std::string ("\xf0\x00", 2), false },
        { "ASCII where a continuation belongs", "\xe2" "a\x82", false },
        { "the hanging state's attribute", "0\xac\xbf\xbb\xa6", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes), c.wellFormed) << c.what;
}
