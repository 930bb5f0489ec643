#pragma once

#include "core/guard.h"
#include "core/scan_context.h"
#include "core/scan_item.h"
#include "core/unique_fd.h"

// Where an item lies at clean time. The item's folder is opened step by step from the base that
// admits it (the home folder or an allowed root) without following a symbolic link below that
// base, and every action then works relative to that open folder: a folder swapped for a link
// after the scan can neither redirect the action nor race it between check and use.
struct ItemLocation {
    enum class Status {
        found,
        outside,    // not below a base at all
        redirected, // a folder on the way is now a symbolic link (or no folder)
        gone,       // a folder on the way no longer exists
        failed,     // anything else; `error` holds the error number
    };

    Status status = Status::failed;
    int error = 0;
    UniqueFd parent; // the item's folder (an O_PATH descriptor) when found
    FilePath name;   // the item's last path component
    FilePath path;   // the normalised path
    FilePath base;   // the base folder the path lies in
};

ItemLocation locateItem(const FilePath& path, const Core::ScanContext& context);

// The same for a place an item is about to be put back at. A folder missing on the way is made,
// relative to the open folder above it, but only where the guard admits items: at least two
// levels below the base, not a protected location, and inside a folder of our own.
ItemLocation locatePlaceFor(const FilePath& path, const Core::ScanContext& context);

// The path the kernel reports for an open descriptor, or empty when it cannot tell.
FilePath pathOfDescriptor(int fd);
