#pragma once

// What a CLAP host hands a plug-in: the host itself (which records what the plug-in
// logs and asks for), streams for saved states, event lists, and the buffers of one
// processed block.

#include <clap/clap.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ClapHost
{
public:
    ClapHost();

    ClapHost (const ClapHost&) = delete;
    ClapHost& operator= (const ClapHost&) = delete;

    const clap_host* get() const { return &host; }

    // What the plug-in logged (its complaints about the host among them), in order.
    std::vector<std::string> messages;
    int restartRequests = 0, processRequests = 0, callbackRequests = 0;

private:
    clap_host host {};
    clap_host_log log {};
};

// A state stream for clap_plugin_state.load: each read is answered by `reader`
// (bytes delivered, 0 at the end, -1 for an error), however the test wants.
class InputStream
{
public:
    using Reader = std::function<std::int64_t (char* buffer, std::uint64_t size)>;
    explicit InputStream (Reader reader);

    const clap_istream* get() const { return &stream; }

    // The bytes, at most maxBytesPerRead per read.
    static InputStream of (std::vector<char> bytes, std::size_t maxBytesPerRead = SIZE_MAX);
    // The bytes, then a read error instead of the end.
    static InputStream failingAfter (std::vector<char> bytes);
    // `pattern` repeated until `total` bytes have gone (for ever when total is 0);
    // `delivered` counts them.
    static InputStream repeating (std::string pattern, std::uint64_t total, std::uint64_t& delivered);

private:
    Reader reader;
    clap_istream stream {};
};

// A state stream for clap_plugin_state.save that keeps what it is given: at most
// maxBytesPerWrite per call, and nothing (0 bytes, or an error) once `capacity`
// bytes are written.
class OutputStream
{
public:
    explicit OutputStream (std::size_t maxBytesPerWrite = SIZE_MAX, std::size_t capacity = SIZE_MAX,
                           bool errorWhenFull = false);

    const clap_ostream* get() const { return &stream; }

    std::vector<char> bytes;
    int writeCalls = 0;

private:
    std::size_t maxBytesPerWrite, capacity;
    bool errorWhenFull;
    clap_ostream stream {};
};

// Events for a block or a flush, in time order.
class InputEvents
{
public:
    InputEvents();

    // A parameter's new value (in the units of its clap_param_info) at `time`.
    void setParameter (clap_id id, double value, std::uint32_t time = 0, void* cookie = nullptr);
    // A three-byte MIDI message at `time` on port 0.
    void midi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time = 0);

    const clap_input_events* get() const { return &list; }
    std::size_t size() const { return events.size(); }

private:
    union Event
    {
        clap_event_header header;
        clap_event_param_value parameter;
        clap_event_midi midi;
    };
    std::deque<Event> events;
    clap_input_events list {};
};

// Collects what the plug-in sends during a block, within a capacity fixed up front
// so that pushing allocates nothing.
class OutputEvents
{
public:
    explicit OutputEvents (std::size_t capacity = 4096);

    const clap_output_events* get() const { return &list; }
    void clear() { count = 0; }

    std::size_t count = 0;

private:
    std::size_t capacity;
    clap_output_events list {};
};

// The buffers of one stereo block, input and output apart as hosts usually keep
// them. run() processes `frames` of them and allocates nothing itself.
class ClapBlock
{
public:
    explicit ClapBlock (std::size_t maxFrames);

    clap_process_status run (const clap_plugin& plugin, std::uint32_t frames, const InputEvents& events,
                             OutputEvents& outEvents);

    std::vector<float> inLeft, inRight, outLeft, outRight;

private:
    float* inputs[2] {};
    float* outputs[2] {};
    clap_audio_buffer inputBuffer {}, outputBuffer {};
    clap_process process {};
    std::int64_t steadyTime = 0;
};
