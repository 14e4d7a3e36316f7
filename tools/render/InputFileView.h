#pragma once

#include <juce_core/juce_core.h>

// An input file as the framework's audio readers see it, watched for the
// moments a reader reaches past the end of the file.
class InputFileView : public juce::InputStream
{
public:
    explicit InputFileView (const juce::File& file) : source (file) {}

    bool openedOk() const { return source.openedOk(); }

    // A read came back short: it asked for bytes beyond the end.
    bool readPastEnd() const { return shortRead; }
    // The reader wanted more at the very end: a read there, or the question
    // whether the file is exhausted answered yes. A decoder does this once it
    // has run out of data.
    bool askedAtEnd() const { return wantedMoreAtEnd; }
    void forgetReadsPastEnd() { shortRead = wantedMoreAtEnd = false; }

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override;
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }

private:
    juce::FileInputStream source;
    bool shortRead = false;
    bool wantedMoreAtEnd = false;
};
