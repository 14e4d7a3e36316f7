// Two names for one file, by any spelling, and anything but a regular file where a
// file is to be written, on a real folder tree.

#include "NamedFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A folder holding in.wav, out.wav, a folder sub/ with a file in it, an empty
// folder empty/, a link to in.wav, a hard link to it, a link to sub/, a FIFO, a
// socket and a link to a device.
class FileTree
{
public:
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    FileTree()
        : root (fs::temp_directory_path() / ("velunor-named-files-" + std::to_string (std::random_device {}())))
    {
        fs::create_directories (root / "sub");
        fs::create_directories (root / "empty");
        // Each temporary stream closes at the end of its statement, so the file is complete before
        // the links below are made. A hard link needs its target to exist.
        std::ofstream (root / "in.wav") << "input";
        std::ofstream (root / "out.wav") << "an earlier output";
        std::ofstream (root / "sub" / "kept.state") << "state";
        fs::create_symlink (root / "in.wav", root / "link.wav");
        // A hard link is an equal second name, with no target to follow. Resolving paths cannot
        // show that it is in.wav; that takes a comparison of the files themselves.
        fs::create_hard_link (root / "in.wav", root / "hard.wav");
        fs::create_directory_symlink (root / "sub", root / "linked-sub");
        // Opening a FIFO for writing can wait for a reader, so its kind has to be found without
        // opening it.
        mkfifo ((root / "fifo").c_str(), 0600);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // sun_path has a fixed size, and snprintf stays within it and ends the text with a zero.
        std::snprintf (address.sun_path, sizeof (address.sun_path), "%s", (root / "socket").c_str());
        socketHandle = socket (AF_UNIX, SOCK_STREAM, 0);
        // Binding is what creates the socket's entry in the folder. Nothing listens on it, since
        // the tests look only at what kind of file it is.
        bind (socketHandle, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
        fs::create_symlink ("/dev/null", root / "null-link");
    }

    ~FileTree()
    {
        // Closing the handle leaves the socket's entry in the folder, and remove_all takes it away
        // with the rest. That call removes links without following them, so /dev/null is
        // untouched, and the error_code overload keeps file system errors from being thrown out of
        // the destructor.
        close (socketHandle);
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }

    // Joins without normalising, so "sub/../in.wav" reaches the code under test spelled exactly
    // so.
    std::string operator() (const std::string& name) const { return (root / name).string(); }

    const fs::path root;

private:
    int socketHandle = -1;
};

// Builds the list as a render would name its files. The flag is true for a file that will be
// written, and an empty state path leaves its entry out.
std::vector<NamedFile> renderFiles (const std::string& input, const std::string& output,
                                    const std::string& stateToLoad = {}, const std::string& stateToSave = {})
{
    std::vector<NamedFile> files { { "the input", input, false }, { "the output", output, true } };
    if (! stateToLoad.empty())
        files.push_back ({ "the --state file", stateToLoad, false });
    if (! stateToSave.empty())
        files.push_back ({ "the --save-state file", stateToSave, true });
    return files;
}
} // namespace

TEST (NamedFiles, TwoNamesForOneFileAreRefused)
{
    const FileTree at;
    // The same file named from the working folder, so the two paths share no leading text with
    // each other.
    const auto relativeInput = fs::relative (at.root / "in.wav", fs::current_path()).string();

    struct Case
    {
        const char* name;
        std::vector<NamedFile> files;
        const char* message; // empty: nothing refused
    };
    // The message depends on what happens to the pair: a written file overwrites a read one, two
    // written files collide, and two read files are simply the same. New files cannot be compared
    // on disk, so "sub/new.wav" and "linked-sub/new.wav" match only once their folders are
    // resolved. An equal file name in another folder is no match.
    const Case cases[] = {
        { "the output is the input", renderFiles (at ("in.wav"), at ("in.wav")),
          "the output would overwrite the input " },
        { "the output is the input through dir/../", renderFiles (at ("in.wav"), at ("sub/../in.wav")),
          "the output would overwrite the input" },
        { "the output is a link to the input", renderFiles (at ("in.wav"), at ("link.wav")),
          "the output would overwrite the input" },
        { "the output is a hard link to the input", renderFiles (at ("in.wav"), at ("hard.wav")),
          "the output would overwrite the input" },
        { "the output is the input relative to the working folder", renderFiles (at ("in.wav"), relativeInput),
          "the output would overwrite the input" },
        { "the saved state would replace the input", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("./in.wav")),
          "the --save-state file would overwrite the input" },
        { "the saved state would replace the output", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("empty/../out.wav")),
          "the output and the --save-state file would both be written to" },
        { "the output would replace the state it loads", renderFiles (at ("in.wav"), at ("linked-sub/kept.state"), at ("sub/kept.state")),
          "the output would overwrite the --state file" },
        { "the state loaded is the input", renderFiles (at ("in.wav"), at ("out.wav"), at ("hard.wav")),
          "the input and the --state file are the same file" },
        { "the state is loaded from and saved to one file", renderFiles (at ("in.wav"), at ("out.wav"), at ("sub/kept.state"), at ("linked-sub/kept.state")),
          "the --save-state file would overwrite the --state file" },
        { "two new files under one name", renderFiles (at ("in.wav"), at ("new.wav"), {}, at ("sub/../new.wav")),
          "would both be written to" },
        { "two new files under one name through a linked folder", renderFiles (at ("in.wav"), at ("sub/new.wav"), {}, at ("linked-sub/new.wav")),
          "would both be written to" },
        { "four different files", renderFiles (at ("in.wav"), at ("out.wav"), at ("sub/kept.state"), at ("sub/new.state")), "" },
        { "a new file beside its namesake in another folder", renderFiles (at ("in.wav"), at ("sub/in.wav")), "" },
        { "a missing input and a new output", renderFiles (at ("gone.wav"), at ("new.wav")), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto refusal = sharedFileAmong (c.files);
        if (*c.message == '\0')
        {
            // The refusal is dereferenced only when the check fails, and then it holds a value.
            EXPECT_FALSE (refusal.has_value()) << *refusal;
            continue;
        }
        ASSERT_TRUE (refusal.has_value());
        // Looks for a part of the message, so the rest of its wording, such as the paths, is free
        // to change.
        EXPECT_NE (refusal->find (c.message), std::string::npos) << *refusal;
    }
}

// Covers files that are to be written. Those that are read pass whatever they are, as the last two
// cases show.
TEST (NamedFiles, OnlyARegularFileIsWrittenOver)
{
    const FileTree at;
    constexpr auto folder = " is a folder";
    constexpr auto notAFile = " is not a regular file";
    struct Case
    {
        const char* name;
        std::vector<NamedFile> files;
        // Owns its text, because at() returns a temporary string and a pointer into it would
        // dangle once the table is built.
        std::string refusedPath; // empty: nothing refused
        const char* why = "";
    };
    // Links are followed to decide the kind, but the message must name the path as given:
    // "linked-sub" is refused under that name, not as "sub". A path that does not exist yet, like
    // new.state, is accepted.
    const Case cases[] = {
        { "an empty folder as the output", renderFiles (at ("in.wav"), at ("empty")), at ("empty"), folder },
        { "a folder with files in it as the output", renderFiles (at ("in.wav"), at ("sub")), at ("sub"), folder },
        { "a link to a folder as the output", renderFiles (at ("in.wav"), at ("linked-sub")), at ("linked-sub"), folder },
        { "an empty folder to save the state in", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("empty")), at ("empty"), folder },
        { "a device as the output", renderFiles (at ("in.wav"), "/dev/full"), "/dev/full", notAFile },
        { "a link to a device as the output", renderFiles (at ("in.wav"), at ("null-link")), at ("null-link"), notAFile },
        { "a device to save the state in", renderFiles (at ("in.wav"), at ("out.wav"), {}, "/dev/null"), "/dev/null", notAFile },
        { "a FIFO as the output", renderFiles (at ("in.wav"), at ("fifo")), at ("fifo"), notAFile },
        { "a socket to save the state in", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("socket")), at ("socket"), notAFile },
        { "files only", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("new.state")), "" },
        { "a link to a file as the output", renderFiles (at ("out.wav"), at ("link.wav")), "" },
        // Reading one fails on its own, with the reader's message.
        { "a folder read as the state", renderFiles (at ("in.wav"), at ("out.wav"), at ("empty")), "" },
        { "a device read as the input", renderFiles ("/dev/zero", at ("out.wav")), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto refusal = outputThatIsNoFile (c.files);
        if (c.refusedPath.empty())
        {
            EXPECT_FALSE (refusal.has_value()) << *refusal;
            continue;
        }
        ASSERT_TRUE (refusal.has_value());
        // Searching for path and reason joined together requires them to stand side by side, so a
        // reason given for another file does not pass.
        EXPECT_NE (refusal->find (c.refusedPath + c.why), std::string::npos) << *refusal;
    }
}
