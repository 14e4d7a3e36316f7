// Two names for one file, by any spelling, and folders where a file is to be
// written, on a real folder tree.

#include "NamedFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace
{
namespace fs = std::filesystem;

// A folder holding in.wav, out.wav, a folder sub/ with a file in it, an empty
// folder empty/, a link to in.wav, a hard link to it and a link to sub/.
class FileTree
{
public:
    FileTree()
        : root (fs::temp_directory_path() / ("velunor-named-files-" + std::to_string (std::random_device {}())))
    {
        fs::create_directories (root / "sub");
        fs::create_directories (root / "empty");
        std::ofstream (root / "in.wav") << "input";
        std::ofstream (root / "out.wav") << "an earlier output";
        std::ofstream (root / "sub" / "kept.state") << "state";
        fs::create_symlink (root / "in.wav", root / "link.wav");
        fs::create_hard_link (root / "in.wav", root / "hard.wav");
        fs::create_directory_symlink (root / "sub", root / "linked-sub");
    }

    ~FileTree()
    {
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }

    std::string operator() (const std::string& name) const { return (root / name).string(); }

    const fs::path root;
};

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
    const auto relativeInput = fs::relative (at.root / "in.wav", fs::current_path()).string();

    struct Case
    {
        const char* name;
        std::vector<NamedFile> files;
        const char* message; // empty: nothing refused
    };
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
            EXPECT_FALSE (refusal.has_value()) << *refusal;
            continue;
        }
        ASSERT_TRUE (refusal.has_value());
        EXPECT_NE (refusal->find (c.message), std::string::npos) << *refusal;
    }
}

TEST (NamedFiles, AFolderIsNeverWrittenOver)
{
    const FileTree at;
    struct Case
    {
        const char* name;
        std::vector<NamedFile> files;
        const char* refusedPath; // empty: nothing refused
    };
    const Case cases[] = {
        { "an empty folder as the output", renderFiles (at ("in.wav"), at ("empty")), "empty" },
        { "a folder with files in it as the output", renderFiles (at ("in.wav"), at ("sub")), "sub" },
        { "a link to a folder as the output", renderFiles (at ("in.wav"), at ("linked-sub")), "linked-sub" },
        { "an empty folder to save the state in", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("empty")), "empty" },
        { "files only", renderFiles (at ("in.wav"), at ("out.wav"), {}, at ("new.state")), "" },
        // Reading a folder fails on its own, with the reader's message.
        { "a folder read as the state", renderFiles (at ("in.wav"), at ("out.wav"), at ("empty")), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto refusal = folderInPlaceOfOutput (c.files);
        if (*c.refusedPath == '\0')
        {
            EXPECT_FALSE (refusal.has_value()) << *refusal;
            continue;
        }
        ASSERT_TRUE (refusal.has_value());
        EXPECT_NE (refusal->find (at (c.refusedPath) + " is a folder"), std::string::npos) << *refusal;
    }
}
