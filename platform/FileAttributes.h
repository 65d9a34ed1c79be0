#pragma once
// What a file carries beside its bytes, permission bits and times, handed on
// to a new file that stands in for it (a copy, a file moved to another file
// system, a rewritten photo): the extended attributes of the user namespace
// (where file managers keep tags, ratings and comments), the POSIX access ACL,
// and the owner and group where this process may give them (root: both; the
// file's owner: the group, when a member of it).

#include <sys/stat.h>

#include <string>

namespace platform {

struct AttributeCopy {
    // The extended attributes (or the ACL) that could not be set, each with
    // the reason; empty when all were kept.
    std::string lost;
    bool ownerKept = true; // owner and group are the source's
};

// Copies the attributes of the open file from (whose status is source) to the
// open file to. Set the permission bits after this (a change of owner clears
// the set-id bits).
AttributeCopy CopyAttributes(int from, const struct stat& source, int to);

// What a copy did not keep, as one text ("" when it kept everything).
std::string DescribeLoss(const AttributeCopy& copy);

} // namespace platform
