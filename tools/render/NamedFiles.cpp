#include "NamedFiles.h"

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Where a path leads once every folder on the way, and the file itself if it
// exists, is resolved; lexically normal where the system cannot say.
fs::path resolved (const fs::path& path)
{
    std::error_code error;
    const auto absolute = fs::absolute (path, error);
    if (error)
        return path.lexically_normal();
    const auto canonical = fs::weakly_canonical (absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

// Files that exist are compared by identity (device and inode, or their
// equivalent), which sees through links and hard links; a file still to be
// written is where its path leads.
bool sameFile (const std::string& a, const std::string& b)
{
    std::error_code error;
    const fs::path pathA (a), pathB (b);
    if (fs::exists (pathA, error) && fs::exists (pathB, error))
        return fs::equivalent (pathA, pathB, error);
    return resolved (pathA) == resolved (pathB);
}

std::string clashMessage (const NamedFile& a, const NamedFile& b)
{
    if (a.written && b.written)
        return a.role + " and " + b.role + " would both be written to " + b.path;
    if (b.written)
        return b.role + " would overwrite " + a.role + " " + a.path;
    if (a.written)
        return a.role + " would overwrite " + b.role + " " + b.path;
    return a.role + " and " + b.role + " are the same file " + b.path;
}
} // namespace

std::optional<std::string> sharedFileAmong (const std::vector<NamedFile>& files)
{
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (sameFile (files[i].path, files[j].path))
                return clashMessage (files[i], files[j]);
    return std::nullopt;
}

std::optional<std::string> outputThatIsNoFile (const std::vector<NamedFile>& files)
{
    for (const auto& file : files)
    {
        std::error_code error;
        const auto status = fs::status (fs::path (file.path), error);
        if (! file.written || ! fs::exists (status) || fs::is_regular_file (status))
            continue;
        if (fs::is_directory (status))
            return file.role + " " + file.path + " is a folder; give the name of a file to write";
        return file.role + " " + file.path + " is not a regular file (a device, a pipe or a socket); give the name of a file to write";
    }
    return std::nullopt;
}
