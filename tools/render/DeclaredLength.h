#pragma once

#include <cstdint>
#include <functional>

// An audio file's header says how many frames follow, and the framework's
// readers believe it: past the real end of the data they return silence, as
// far as the header claims (a 444-byte WAV file can claim hours). These find
// how much audio a file really holds, so that a render stops there.

// The frames of an uncompressed file that are really there: the largest n, up
// to `declaredFrames`, for which frame n - 1 lies wholly inside the file.
// `frameIsInFile` is asked about the last declared frame, and only when that
// one is missing about O(log declaredFrames) others.
int64_t framesPresent (int64_t declaredFrames, const std::function<bool (int64_t frame)>& frameIsInFile);

// Where a decoder that ran dry inside a block of `frameCount` frames starting
// at `blockStart` stopped: after the block's last frame with any sound in it,
// since what a reader returns past the end of the data is silence. A block
// that reaches the declared end is taken whole: the file ends where it says.
int64_t endOfDecodedAudio (int64_t blockStart, int64_t frameCount, int64_t declaredFrames,
                           const std::function<bool (int64_t frameInBlock)>& frameIsSilent);
