#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// An input file as the framework's audio readers see it. It notes when a read
// asks for bytes beyond the end of the file, and it can show other bytes in
// place of some of the file's (a header field), without touching the file.
class InputFileView : public juce::InputStream
{
public:
    explicit InputFileView (const juce::File& file);

    bool openedOk() const { return source.openedOk(); }

    // Bytes from `offset` on are read as `bytes`.
    void showInstead (int64_t offset, std::vector<uint8_t> bytes);

    // Whether a read came back short since the last forgetReadsPastEnd().
    bool readPastEnd() const { return shortRead; }
    void forgetReadsPastEnd() { shortRead = false; }

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }

private:
    juce::FileInputStream source;
    int64_t replacedOffset = 0;
    std::vector<uint8_t> replacement;
    bool shortRead = false;
};
