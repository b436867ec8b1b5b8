/*
 * Writes and reads one small file per coded text. KeepPlainText turns both texts from board bytes
 * to UTF-8 and writes them as labelled lines; KeptEntryOf finds the file by the same hash,
 * reverses the steps and gives nothing if a part does not match that layout. KeptTrueKey joins
 * these up for a board: its cells become the coded text, that finds the entry, and KeyOfTexts
 * derives the letters from the two texts.
 */
#include "puzzles/key_store.h"

#include <cstdint>
#include <cstdio>

#include "hostfs/host_files.h"
#include "state/state_folder.h"

namespace wordloom::puzzles {
namespace {

// Writer and reader share these labels, so changing one makes the entries already kept unreadable.
constexpr std::string_view kCodedLabel = "coded: ";
constexpr std::string_view kPlainLabel = "plain: ";
constexpr std::string_view kLanguageLabel = "language: ";
// An entry holds two texts of at most 120 characters; anything much larger is not one.
constexpr std::size_t kMaxEntryBytes = 4096;

// The entry's file name: a 64-bit FNV-1a hash of the coded text. The entry repeats the
// coded text, so two texts with the same hash are never taken for each other.
std::string KeyFileName(std::string_view coded_text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : coded_text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char name[32];
  // Sixteen hex digits, padded with zeros, and ".key" make 20 characters.
  std::snprintf(name, sizeof name, "%016llx.key", static_cast<unsigned long long>(hash));
  return name;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool KeepPlainText(std::string_view coded_text, std::string_view plain_text, std::string& error,
                   std::string_view language) {
  std::filesystem::path folder_path;
  const auto folder = state::OpenPrivateSubfolder("keys", folder_path, error);
  if (!folder) return false;
  // Two lines, and the language's code on a third where it is known.
  std::string entry;
  entry += kCodedLabel;
  entry += Utf8Text(coded_text);
  entry += '\n';
  entry += kPlainLabel;
  entry += Utf8Text(plain_text);
  entry += '\n';
  if (!language.empty()) {
    entry += kLanguageLabel;
    entry += language;
    entry += '\n';
  }

  const std::string name = KeyFileName(coded_text);
  hostfs::ReplaceOptions options;
  options.links = hostfs::Links::kRefuse;
  // Only the owner may read or write the entry.
  options.mode = 0600;
  if (const int file_error = hostfs::ReplaceFileAt(folder->get(), name, entry, options)) {
    error = hostfs::PathErrorLine(folder_path / name, file_error);
    return false;
  }
  return true;
}

std::optional<KeptEntry> KeptEntryOf(std::string_view coded_text) {
  const auto folder = state::StateFolder();
  if (!folder) return std::nullopt;
  std::string entry;
  const hostfs::ReadRules rules{kMaxEntryBytes, hostfs::dos_error::kOutOfMemory, hostfs::Links::kRefuse, true};
  // Any result but zero counts as no entry, so callers cannot tell a missing file from an
  // unreadable one.
  if (hostfs::ReadFile(*folder / "keys" / KeyFileName(coded_text), rules, entry)) return std::nullopt;
  const std::string_view text = entry;
  const std::size_t line_end = text.find('\n');
  // The label holds no line end, so once it is matched line_end lies at or after its end and the
  // length below cannot wrap.
  if (line_end == std::string_view::npos || !text.starts_with(kCodedLabel)) return std::nullopt;
  const std::string_view coded_line = text.substr(kCodedLabel.size(), line_end - kCodedLabel.size());
  std::string_view rest = text.substr(line_end + 1);
  const std::size_t plain_end = rest.find('\n');
  if (!rest.starts_with(kPlainLabel) || plain_end == std::string_view::npos) return std::nullopt;
  const std::string_view plain_line = rest.substr(kPlainLabel.size(), plain_end - kPlainLabel.size());
  rest.remove_prefix(plain_end + 1);
  KeptEntry kept;
  if (!rest.empty()) {  // the language's line, the last
    // The 9 includes the line end, so a code has at most 8 characters. The label is matched first,
    // which keeps the subtraction from going below zero.
    if (!rest.starts_with(kLanguageLabel) || !rest.ends_with('\n') || rest.find('\n') != rest.size() - 1 ||
        rest.size() - kLanguageLabel.size() > 9)
      return std::nullopt;
    kept.language = std::string(rest.substr(kLanguageLabel.size(), rest.size() - kLanguageLabel.size() - 1));
  }
  std::string error;
  const auto coded = BoardBytes(coded_line, error);
  if (!coded || *coded != coded_text) return std::nullopt;
  auto plain = BoardBytes(plain_line, error);
  if (!plain) return std::nullopt;
  kept.plain_text = std::move(*plain);
  return kept;
}

std::optional<std::string> KeptPlainText(std::string_view coded_text) {
  auto kept = KeptEntryOf(coded_text);
  if (!kept) return std::nullopt;
  return std::move(kept->plain_text);
}

// Coded QRQ with plain Dad gives d for Q and a for R, as case is ignored; with plain dot it gives
// nothing, since Q would be both d and t. Two empty texts give a key of zeros.
std::optional<TrueKey> KeyOfTexts(std::string_view coded_text, std::string_view plain_text) {
  if (coded_text.size() != plain_text.size()) return std::nullopt;
  TrueKey key;
  for (std::size_t i = 0; i < coded_text.size(); ++i) {
    const char coded = coded_text[i];
    const char plain = plain_text[i];
    if (coded >= 'A' && coded <= 'Z' && IsLetter(plain)) {
      char& known = key.plain[static_cast<std::size_t>(coded - 'A')];
      if (known != 0 && known != Lower(plain)) return std::nullopt;
      known = Lower(plain);
    } else if (coded != plain) {
      // Here it is not a coded capital over a letter, so only the same byte in both texts will do:
      // a comma must face a comma.
      return std::nullopt;
    }
  }
  return key;
}

std::optional<TrueKey> KeptTrueKey(const TextCells& cipher) {
  const std::string coded_text = TextOfCells(cipher);
  const auto kept = KeptEntryOf(coded_text);
  if (!kept) return std::nullopt;
  auto key = KeyOfTexts(coded_text, kept->plain_text);
  if (key) key->language = std::move(kept->language);
  return key;
}

}  // namespace wordloom::puzzles
