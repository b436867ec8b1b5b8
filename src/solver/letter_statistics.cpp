/*
 * Checks a letter table's bytes and serves the one English table of the process. FromBytes()
 * copies no costs: the statistics it returns point into the bytes it was given.
 * FindEnglishLetters() and EnglishLettersProblem() both go through ReadLetters(), so whichever is
 * called first triggers the single read, and the path has to be set before that. The table or the
 * problem then stays as it is.
 */
#include "solver/letter_statistics.h"

#include <cstring>
#include <mutex>

#include "solver/table_file.h"

namespace wordloom::solver {

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kMostHeaderBytes = 1 << 16;

}  // namespace

std::optional<LetterStatistics> LetterStatistics::FromBytes(std::span<const std::byte> bytes, std::string& error) {
  // The costs are read in place as 16-bit numbers, so the start must be aligned; a body offset
  // divisible by 8, plus 4, keeps them so.
  if (reinterpret_cast<std::uintptr_t>(bytes.data()) % 8 != 0) {
    error = "letter table is not aligned";
    return std::nullopt;
  }
  std::uint32_t prefix[2] = {};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "WLGR", 4) != 0) {
    error = "not a letter table";
    return std::nullopt;
  }
  std::memcpy(prefix, bytes.data() + 4, sizeof prefix);
  if (prefix[0] != kVersion) {
    error = "not a letter table of version " + std::to_string(kVersion);
    return std::nullopt;
  }
  const std::uint32_t body = prefix[1];
  // The body is a 4-byte count, then 26 + 676 + ... + 26^5 = 12,356,630 costs of two bytes:
  // 24,713,264 bytes in all.
  std::size_t size = 26;
  std::size_t needed = 4;
  for (int order = 0; order < kOrder; ++order, size *= 26) needed += size * sizeof(std::uint16_t);
  // The size is compared with `body` before the subtraction, which is unsigned and would wrap
  // round.
  if (body % 8 != 0 || body < 12 || body > kMostHeaderBytes || bytes.size() < body || bytes.size() - body < needed) {
    error = "letter table is cut short or damaged";
    return std::nullopt;
  }
  std::uint32_t orders = 0;
  std::memcpy(&orders, bytes.data() + body, sizeof orders);
  if (orders != static_cast<std::uint32_t>(kOrder)) {
    error = "letter table holds other orders";
    return std::nullopt;
  }
  LetterStatistics statistics;
  // The orders lie end to end, shortest first: order 1 at cost 0, order 2 at 26, order 3 at 702.
  const auto* costs = reinterpret_cast<const std::uint16_t*>(bytes.data() + body + 4);
  size = 26;
  for (int order = 0; order < kOrder; ++order, size *= 26) {
    statistics.orders_[order] = costs;
    costs += size;
  }
  return statistics;
}

namespace {

struct EnglishLetters {
  std::mutex mutex;
  std::filesystem::path path;
  std::once_flag read;
  std::optional<LetterStatistics> statistics;
  std::string problem;
};

EnglishLetters& TheLetters() {
  static EnglishLetters letters;
  return letters;
}

EnglishLetters& ReadLetters() {
  EnglishLetters& letters = TheLetters();
  std::call_once(letters.read, [&letters] {
    std::filesystem::path path;
    {
      // Held just for the copy, so that SetEnglishLettersPath() need not wait for the file.
      std::lock_guard lock(letters.mutex);
      path = letters.path;
    }
    std::string error;
    const auto bytes = path.empty() ? std::nullopt : MapFile(path, error);
    if (path.empty()) {
      letters.problem = "the letter table is missing (no place was given for it); rebuild or reinstall";
    } else if (!bytes && error == "missing") {
      letters.problem = "the letter table is missing (" + path.string() + "); rebuild or reinstall";
    } else if (!bytes) {
      letters.problem = "the letter table " + path.string() + " cannot be read (" + error +
                        "); rebuild or reinstall";
    } else if (auto statistics = LetterStatistics::FromBytes(*bytes, error)) {
      letters.statistics = std::move(statistics);
    } else {
      letters.problem = "the letter table " + path.string() + " is unusable (" + error + "); rebuild or reinstall";
    }
  });
  return letters;
}

}  // namespace

void SetEnglishLettersPath(const std::filesystem::path& path) {
  EnglishLetters& letters = TheLetters();
  std::lock_guard lock(letters.mutex);
  letters.path = path;
}

const LetterStatistics* FindEnglishLetters() {
  EnglishLetters& letters = ReadLetters();
  // Needs no lock: call_once makes the finished read visible to each caller.
  return letters.statistics ? &*letters.statistics : nullptr;
}

const std::string& EnglishLettersProblem() { return ReadLetters().problem; }

}  // namespace wordloom::solver
