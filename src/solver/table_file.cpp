/*
 * Maps a whole regular file and reports failure as text in `error`; the descriptor is closed on
 * each path once it is open.
 */
#include "solver/table_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wordloom::solver {

std::optional<std::span<const std::byte>> MapFile(const std::filesystem::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT ? "missing" : std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  // Opening a folder for reading succeeds, so the file type has to be checked here.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "not a readable file";
    ::close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  // mmap refuses a length of zero, so an empty file gives an empty span with a non-null pointer.
  if (size == 0) {
    ::close(fd);
    alignas(16) static const std::byte kNothing[1]{};
    return std::span<const std::byte>(kNothing, std::size_t{0});
  }
  void* const mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Saved now, as close may overwrite errno.
  const int map_error = errno;
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) {
    error = std::strerror(map_error);
    return std::nullopt;
  }
  return std::span<const std::byte>(static_cast<const std::byte*>(mapped), size);
}

}  // namespace wordloom::solver
