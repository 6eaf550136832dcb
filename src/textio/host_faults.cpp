#include "textio/host_faults.h"

#include "base/run_error.h"

namespace torvel {

int errorNumberOf(HostFault fault, FileStep step, bool device) {
    if (fault == HostFault::None) return 0;
    if (fault == HostFault::Locked || fault == HostFault::ReadOnly) return ErrPermissionDenied;
    if (step == FileStep::Read || step == FileStep::Write) {
        if (device) return ErrDeviceIO;
        if (step == FileStep::Write && fault == HostFault::NoSpace) return ErrDiskFull;
        // A hardware error while writing is a device error on a disk file too.
        if (step == FileStep::Write && fault == HostFault::Io) return ErrDeviceIO;
        return ErrPathFileAccess;
    }
    switch (fault) {
        // Creating meets a missing file only when a directory on the way is missing: through a
        // symbolic link, the parent that was checked is not the one on the way.
        case HostFault::NotFound:
            return step == FileStep::CreateOutput ? ErrPathNotFound : ErrFileNotFound;
        case HostFault::PathNotFound: return ErrPathNotFound;
        case HostFault::AccessDenied:
        case HostFault::IsDirectory:
        case HostFault::Unopenable: return ErrPathFileAccess;
        default: return step == FileStep::OpenInput ? ErrFileNotFound : ErrTooManyFiles;
    }
}

}  // namespace torvel
