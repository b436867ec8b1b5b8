#include "platform/dos_errors.h"

#include <cerrno>

namespace wordloom::platform::dos_error {

int FromErrno(int error_number, int fallback) {
  switch (error_number) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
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
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kPathFileAccessError;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EDEADLK:
      return kPermissionDenied;
    case EXDEV:
      return kRenameAcrossDisks;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case ENODEV:
    case ENXIO:
      return kDeviceUnavailable;
    default:
      return fallback;
  }
}

}  // namespace wordloom::platform::dos_error
