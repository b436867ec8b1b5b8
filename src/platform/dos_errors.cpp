/*
 * Folds POSIX errno values into the fewer DOS error numbers, so several host causes share one
 * result.
 */
#include "platform/dos_errors.h"

#include <cerrno>

namespace wordloom::platform::dos_error {

int FromErrno(int error_number, int fallback) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:  // a path whose links go round in circles leads nowhere
      return kPathNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return kFileAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
    case EMLINK:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kPathFileAccessError;
    case EBUSY:
    case ETXTBSY:
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so a separate case for it would not
    // compile.
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
      return kPermissionDenied;
    case EXDEV:
      return kRenameAcrossDisks;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case ENODEV:
    case ENXIO:
      return kDeviceUnavailable;
    case ENOMEM:
      return kOutOfMemory;
    // Anything unlisted, 0 included, gives the caller's number: EIO from unlink in DeleteMatching
    // becomes kPathFileAccessError.
    default:
      return fallback;
  }
}

}  // namespace wordloom::platform::dos_error
