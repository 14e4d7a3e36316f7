/*
 * Mounts a small tmpfs in the constructor and detaches it in the destructor. Each step that can
 * fail stores its reason and returns early, leaving the object unmounted.
 */
#include "TinyFilesystem.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>

namespace
{
// Once per process: a mount namespace of its own, whose mounts do not
// propagate to the machine's.
bool ownMountNamespace (std::string& problem)
{
    // The static runs this once and keeps its result, so later objects share the namespace or get
    // the same failure.
    static const auto failure = []() -> std::string
    {
        if (unshare (CLONE_NEWNS) != 0)
            return std::string ("unshare(CLONE_NEWNS): ") + std::strerror (errno);
        // A new namespace can inherit shared mounts; without this recursive change, the tmpfs
        // could propagate back out.
        if (mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string ("making / private: ") + std::strerror (errno);
        return {};
    }();
    problem = failure;
    return failure.empty();
}
} // namespace

TinyFilesystem::TinyFilesystem (const juce::File& mountPoint, size_t pages) : folder (mountPoint)
{
    if (! folder.createDirectory())
    {
        problem = "cannot create " + folder.getFullPathName().toStdString();
        return;
    }
    if (! ownMountNamespace (problem))
        return;

    // Four pages give size=16384.
    const auto options = "size=" + std::to_string (pages * pageSize) + ",mode=0755";
    if (mount ("velunor-test", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    {
        problem = std::string ("mounting a tmpfs: ") + std::strerror (errno);
        return;
    }
    isMounted = true;
}

TinyFilesystem::~TinyFilesystem()
{
    // A lazy detach succeeds even while files are open.
    if (isMounted)
        umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
}
