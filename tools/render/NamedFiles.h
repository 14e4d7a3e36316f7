#pragma once

#include <optional>
#include <string>
#include <vector>

// A file named on the command line, under the role it plays in the render.
struct NamedFile
{
    std::string role; // as messages name it: "the input", "the --save-state file"
    std::string path; // as the tool will open it
    bool written = false;
};

// Why two of the files cannot be used together, or nothing. Two roles that name
// one file by any spelling (a symbolic link, "dir/../", a hard link) are refused,
// because one of them would destroy the other or be read back half written.
std::optional<std::string> sharedFileAmong (const std::vector<NamedFile>& files);

// Why a file to be written cannot take its name, or nothing: only a regular file
// (or a link to one) is replaced. A folder, even an empty one, a device, a pipe or
// a socket there is left alone: renaming a file over a device, as root may, would
// put a file where the device was.
std::optional<std::string> outputThatIsNoFile (const std::vector<NamedFile>& files);
