// The solver's English letter statistics: how likely each letter is after the one to four
// letters before it in running text with its blanks and marks taken out (as a text coded
// in groups of five letters reads), made by tools/solver/make_letters.py from the texts
// of the English table into english.wlgr beside it. Immutable once loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace wordloom::solver {

class LetterStatistics {
 public:
  // The longest run of letters a cost looks at: the letter and the four before it.
  static constexpr int kOrder = 5;
  // Costs are -log p * kScale (natural log).
  static constexpr double kScale = 256.0;

  // Reads a letter table (8-byte aligned bytes that outlive the object); nothing, with
  // `error` set, when the bytes are no table of this version or are cut short.
  static std::optional<LetterStatistics> FromBytes(std::span<const std::byte> bytes, std::string& error);

  // The cost of the last of `count` letters (1 to kOrder, 0..25 each, the first the most
  // significant digit of `index` in base 26) after the ones before it.
  std::uint16_t Cost(int count, std::uint32_t index) const { return orders_[count - 1][index]; }
  // All the costs of the last of `count` letters, indexed as Cost() indexes them.
  const std::uint16_t* Costs(int count) const { return orders_[count - 1]; }

 private:
  LetterStatistics() = default;
  const std::uint16_t* orders_[kOrder] = {};
};

// The file name of the English letter table, beside the English table.
inline constexpr const char* kEnglishLettersFile = "english.wlgr";

// Names the file FindEnglishLetters() reads; later calls change nothing once it is read.
void SetEnglishLettersPath(const std::filesystem::path& path);
// The English letter table, mapped and read on first use (thread-safe); null when missing
// or unusable, with the reason in one line in EnglishLettersProblem().
const LetterStatistics* FindEnglishLetters();
const std::string& EnglishLettersProblem();

}  // namespace wordloom::solver
