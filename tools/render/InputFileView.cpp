/*
 * Passes reads on to the file stream and latches what they reveal about its end, until
 * forgetReadsPastEnd() clears the flags.
 */
#include "InputFileView.h"

bool InputFileView::isExhausted()
{
    const auto exhausted = source.isExhausted();
    wantedMoreAtEnd = wantedMoreAtEnd || exhausted;
    return exhausted;
}

int InputFileView::read (void* destination, int maxBytes)
{
    const auto got = source.read (destination, maxBytes);
    if (got < maxBytes)
        shortRead = true;
    // A request for zero bytes also returns 0, but shows no want of more.
    if (got <= 0 && maxBytes > 0)
        wantedMoreAtEnd = true;
    return got;
}
