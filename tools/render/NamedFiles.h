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

// Why a file to be written cannot take its name, or nothing: an existing folder
// there, even an empty one, is never replaced by a file.
std::optional<std::string> folderInPlaceOfOutput (const std::vector<NamedFile>& files);
