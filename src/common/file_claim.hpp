#pragma once
// Telling what a process now gone left behind from what a running process still uses. A
// running process holds a lock (flock) on a file of each thing it uses; the system drops the
// lock when the process ends, however it ends. Whoever can take the lock knows the thing is
// abandoned, and holds it while removing it.

#include <optional>
#include <string>

#include "access/link_free_open.hpp"

namespace velkaro::common {

// Takes the lock of the open file `fd` without waiting: false when another holds it.
bool lock_without_waiting(int fd);

// Opens the regular file `name` in the folder `folder` without following a link (creating it
// with `create`) and takes its lock without waiting. Nothing when another holds the lock, when
// it is no regular file, or when the name no longer leads to the locked file (removed
// meanwhile by an earlier holder): two claimants never both hold the file a name leads to.
std::optional<access::Fd> claim_file(int folder, const std::string& name, bool create);

}  // namespace velkaro::common
