#pragma once
// Carrying a file's owner, permissions and extended attributes over to the
// file that replaces it.
#include <sys/stat.h>

// Owner and group first: changing them clears the set-id bits that the mode
// then restores. Extended attributes carry ACLs (system.posix_acl_access) as
// well. 0 or the errno value of the first step that failed.
int CarryOwnerAndPermissions(const struct stat& original, int originalFd, int replacementFd);
