#pragma once

// Reads a Windows version resource (VS_VERSIONINFO) as the bytes the resource holds:
// a tree of nodes, each with a key, a text or binary value and children, laid out as
// 16-bit records on 32-bit boundaries. Independent of the Windows headers, so the
// reader sees exactly what was written rather than what an API makes of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VersionNode
{
    std::string key;
    bool isText = false;
    std::vector<std::uint8_t> value;
    std::vector<VersionNode> children;

    // A text value up to its terminating zero (the texts here are ASCII).
    std::string text() const;
    // The first child with the given key, or null.
    const VersionNode* child (const std::string& childKey) const;
};

// The fixed part at the root of the tree (VS_FIXEDFILEINFO).
struct FixedFileInfo
{
    std::uint32_t signature = 0, structureVersion = 0;
    std::uint32_t fileVersionHigh = 0, fileVersionLow = 0, productVersionHigh = 0, productVersionLow = 0;
    std::uint32_t flagsMask = 0, flags = 0, os = 0, type = 0, subtype = 0, dateHigh = 0, dateLow = 0;
};

// The root node, or nothing when the bytes are not a well-formed tree.
std::optional<VersionNode> parseVersionResource (const std::uint8_t* data, std::size_t size);

// The root's value read as the fixed part, or nothing when it has the wrong size.
std::optional<FixedFileInfo> readFixedFileInfo (const VersionNode& root);
