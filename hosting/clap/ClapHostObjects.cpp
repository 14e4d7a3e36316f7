/*
 * Fills in CLAP's C structs so that their function pointers reach C++ objects, which record what a
 * plug-in does or feed it data. Each callback is a lambda without captures and finds its object
 * through the pointer kept in host_data or ctx. That pointer is the address at construction, so an
 * object has to stay where it was built while a plug-in uses it. ClapBlock joins the parts,
 * pointing one process struct at its own buffers and at the event lists given to each run.
 */
#include "ClapHostObjects.h"

#include <algorithm>
#include <cstring>

namespace
{
ClapHost& hostOf (const clap_host* host) { return *static_cast<ClapHost*> (host->host_data); }
} // namespace

ClapHost::ClapHost()
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Velunor test host";
    host.vendor = "Ostrelle";
    host.url = "";
    host.version = "1.0.0";
    // A null message is kept as an empty string, so there is still one entry per call. The
    // severity is dropped.
    log.log = [] (const clap_host* h, clap_log_severity, const char* message)
    {
        hostOf (h).messages.emplace_back (message != nullptr ? message : "");
    };
    host.get_extension = [] (const clap_host* h, const char* id) -> const void*
    {
        // The log is the one extension offered; another id, or a null one, gets null, which in
        // CLAP means unsupported.
        if (id != nullptr && std::strcmp (id, CLAP_EXT_LOG) == 0)
            return &hostOf (h).log;
        return nullptr;
    };
    // Requests are only counted here; acting on them is left to whoever owns the host.
    host.request_restart = [] (const clap_host* h) { ++hostOf (h).restartRequests; };
    host.request_process = [] (const clap_host* h) { ++hostOf (h).processRequests; };
    host.request_callback = [] (const clap_host* h) { ++hostOf (h).callbackRequests; };
}

// A copy's ctx would still point at the object it was copied from. The factories below return a
// temporary, which C++17 builds directly in the caller's variable, so ctx stays right.
InputStream::InputStream (Reader readerToUse) : reader (std::move (readerToUse))
{
    stream.ctx = this;
    stream.read = [] (const clap_istream* s, void* buffer, std::uint64_t size) -> std::int64_t
    {
        return static_cast<InputStream*> (s->ctx)->reader (static_cast<char*> (buffer), size);
    };
}

// The position lives in the lambda and carries over between reads: 10 bytes with a limit of 4
// arrive as 4, 4, 2 and then 0, the end.
InputStream InputStream::of (std::vector<char> bytes, std::size_t maxBytesPerRead)
{
    std::size_t position = 0;
    return InputStream ([bytes = std::move (bytes), position, maxBytesPerRead] (char* buffer, std::uint64_t size) mutable
    {
        const auto count = std::min ({ static_cast<std::size_t> (std::min<std::uint64_t> (size, SIZE_MAX)),
                                       maxBytesPerRead, bytes.size() - position });
        // An empty vector may have a null data pointer, which memcpy must not be given even for no
        // bytes.
        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, count);
        position += count;
        return static_cast<std::int64_t> (count);
    });
}

InputStream InputStream::failingAfter (std::vector<char> bytes)
{
    std::size_t position = 0;
    return InputStream ([bytes = std::move (bytes), position] (char* buffer, std::uint64_t size) mutable -> std::int64_t
    {
        // Tested before copying, so the last bytes still arrive and the error comes on the read
        // after them: 5 bytes read 4 at a time give 4, 1, -1. With no bytes, the first read fails.
        if (position == bytes.size())
            return -1;
        const auto count = std::min (static_cast<std::size_t> (std::min<std::uint64_t> (size, SIZE_MAX)), bytes.size() - position);
        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, count);
        position += count;
        return static_cast<std::int64_t> (count);
    });
}

// The lambda holds a reference to delivered, so the counter must outlive the stream. The pattern
// must not be empty, since its size is a divisor.
InputStream InputStream::repeating (std::string pattern, std::uint64_t total, std::uint64_t& delivered)
{
    delivered = 0;
    return InputStream ([pattern = std::move (pattern), total, &delivered] (char* buffer, std::uint64_t size)
    {
        std::uint64_t count = size;
        if (total != 0)
            count = std::min (count, total - delivered);
        // The pattern from where the last read left it, a piece at a time.
        for (std::uint64_t written = 0; written < count;)
        {
            // With the pattern abc and 4 bytes delivered, a read of 4 starts at offset 1 and
            // copies bc, then ab.
            const auto offset = static_cast<std::size_t> ((delivered + written) % pattern.size());
            const auto piece = std::min<std::uint64_t> (pattern.size() - offset, count - written);
            std::memcpy (buffer + written, pattern.data() + offset, static_cast<std::size_t> (piece));
            written += piece;
        }
        delivered += count;
        return static_cast<std::int64_t> (count);
    });
}

OutputStream::OutputStream (std::size_t maxPerWrite, std::size_t capacityInBytes, bool errorOnceFull)
    : maxBytesPerWrite (maxPerWrite), capacity (capacityInBytes), errorWhenFull (errorOnceFull)
{
    stream.ctx = this;
    stream.write = [] (const clap_ostream* s, const void* buffer, std::uint64_t size) -> std::int64_t
    {
        auto& self = *static_cast<OutputStream*> (s->ctx);
        ++self.writeCalls;
        const auto room = self.capacity - self.bytes.size();
        // A write of no bytes returns 0 even when full, whichever way errorWhenFull is set.
        if (room == 0 && size > 0)
            return self.errorWhenFull ? -1 : 0;
        // Fewer bytes than offered may be taken, and the writer has to offer the rest again:
        // capacity 10 with a limit of 4 takes 4, 4 and 2.
        const auto count = std::min ({ static_cast<std::size_t> (std::min<std::uint64_t> (size, SIZE_MAX)),
                                       self.maxBytesPerWrite, room });
        const auto* written = static_cast<const char*> (buffer);
        self.bytes.insert (self.bytes.end(), written, written + count);
        return static_cast<std::int64_t> (count);
    };
}

InputEvents::InputEvents()
{
    list.ctx = this;
    list.size = [] (const clap_input_events* l) -> std::uint32_t
    {
        return static_cast<std::uint32_t> (static_cast<const InputEvents*> (l->ctx)->events.size());
    };
    list.get = [] (const clap_input_events* l, std::uint32_t index) -> const clap_event_header*
    {
        const auto& queued = static_cast<const InputEvents*> (l->ctx)->events;
        // The header is the first member of each event struct, so its address is also that of the
        // whole event. A deque keeps it valid while more events are appended.
        return index < queued.size() ? &queued[index].header : nullptr;
    };
}

// Events are appended without sorting, so calls have to come in time order. The fields set to -1
// are CLAP's wildcards, tying the value to no single note, port, channel or key.
void InputEvents::setParameter (clap_id id, double value, std::uint32_t time, void* cookie)
{
    Event event {};
    auto& parameter = event.parameter;
    parameter.header = { sizeof (clap_event_param_value), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    parameter.param_id = id;
    parameter.cookie = cookie;
    parameter.note_id = -1;
    parameter.port_index = -1;
    parameter.channel = -1;
    parameter.key = -1;
    parameter.value = value;
    events.push_back (event);
}

void InputEvents::midi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time)
{
    Event event {};
    event.midi.header = { sizeof (clap_event_midi), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    event.midi.port_index = 0;
    event.midi.data[0] = status;
    event.midi.data[1] = data1;
    event.midi.data[2] = data2;
    events.push_back (event);
}

OutputEvents::OutputEvents (std::size_t capacityInEvents) : capacity (capacityInEvents)
{
    list.ctx = this;
    list.try_push = [] (const clap_output_events* l, const clap_event_header* event)
    {
        auto& self = *static_cast<OutputEvents*> (l->ctx);
        // Just the count goes up and the event's contents are not kept. Once full, pushes are
        // refused until clear().
        if (event == nullptr || self.count == self.capacity)
            return false;
        ++self.count;
        return true;
    };
}

// The channel pointers are taken once, so the vectors' samples may change but the vectors must not
// be reallocated.
ClapBlock::ClapBlock (std::size_t maxFrames)
    : inLeft (maxFrames), inRight (maxFrames), outLeft (maxFrames), outRight (maxFrames)
{
    inputs[0] = inLeft.data();
    inputs[1] = inRight.data();
    outputs[0] = outLeft.data();
    outputs[1] = outRight.data();
    inputBuffer.data32 = inputs;
    inputBuffer.channel_count = 2;
    outputBuffer.data32 = outputs;
    outputBuffer.channel_count = 2;
    process.audio_inputs = &inputBuffer;
    process.audio_outputs = &outputBuffer;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
}

// The frame count must not exceed maxFrames, the length of the buffers.
clap_process_status ClapBlock::run (const clap_plugin& plugin, std::uint32_t frames, const InputEvents& events,
                                    OutputEvents& outEvents)
{
    process.frames_count = frames;
    process.steady_time = steadyTime;
    process.in_events = events.get();
    process.out_events = outEvents.get();
    // Advanced after steady_time is set, so that a block sees its own start: two runs of 512
    // frames report 0 and 512.
    steadyTime += frames;
    return plugin.process (&plugin, &process);
}
