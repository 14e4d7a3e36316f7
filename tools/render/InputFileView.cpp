#include "InputFileView.h"

#include <algorithm>

InputFileView::InputFileView (const juce::File& file) : source (file) {}

void InputFileView::showInstead (int64_t offset, std::vector<uint8_t> bytes)
{
    replacedOffset = offset;
    replacement = std::move (bytes);
}

int InputFileView::read (void* destination, int maxBytes)
{
    const auto start = static_cast<int64_t> (source.getPosition());
    const auto got = source.read (destination, maxBytes);
    if (got < maxBytes)
        shortRead = true;

    // The overlap of what was read with the replaced bytes.
    const auto from = std::max (start, replacedOffset);
    const auto to = std::min (start + std::max (got, 0), replacedOffset + static_cast<int64_t> (replacement.size()));
    if (from < to)
        std::copy (replacement.begin() + (from - replacedOffset), replacement.begin() + (to - replacedOffset),
                   static_cast<uint8_t*> (destination) + (from - start));
    return got;
}
