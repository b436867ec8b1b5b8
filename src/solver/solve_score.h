// The solver's measure of a key: how likely the coded text reads under it (natural log,
// up to a constant). Word frequencies, word pairs and triples, words opening and closing
// the text's parts (between punctuation), initials of names and abbreviations, and letter
// four-grams for the words outside the dictionary. The search scores the units it matches
// and their pairs as it goes; the hill climbing and the confidences score whole keys.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/language.h"
#include "solver/solve_units.h"

namespace wordloom::solver::solving {

// A unit read under a key, as the cache of readings knows it: the unit, and the plain
// letter (or none) of each of its coded letters in alphabetical order, five bits each.
// Its text under the key follows from that alone, so no text is spelled to look it up.
struct ReadingKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::uint32_t unit = 0;
  friend bool operator==(const ReadingKey&, const ReadingKey&) = default;
};

// The coded text in plain letters under `key`: its letters lower case, '?' for a coded
// letter the key leaves open, everything else as it stands.
std::string Decode(std::string_view coded, const Key& key);

// A unit's score under a key, and the dictionary word it reads as (none when it is no word).
using Reading = std::pair<double, std::optional<WordId>>;

// Units read under keys, with their scores: open addressing in a table of half again the
// entries it keeps, so that a look costs no allocation and few memory reads. Past its size
// it starts afresh (the cache only saves time), so memory stays bounded.
class ReadingCache {
 public:
  explicit ReadingCache(std::size_t entries) : limit_(entries), slots_(std::bit_ceil(entries + entries / 2)) {}

  const Reading* Find(const ReadingKey& key) const;
  void Add(const ReadingKey& key, const Reading& reading);

 private:
  struct Slot {
    std::uint32_t round = 0;  // the round it was filled in; 0 never is one
    ReadingKey key;
    Reading reading;
  };
  std::size_t limit_;
  std::size_t size_ = 0;
  std::uint32_t round_ = 1;
  std::vector<Slot> slots_;
};

class Scorer {
 public:
  // `locks`: coded letters whose plain letter the user fixed; such a letter standing for
  // itself costs nothing (any other letter standing for itself does).
  Scorer(const Language& language, const Text& text, const Key& locks);

  // The whole text under `key`. A coded letter that `key` leaves open reads as no letter,
  // so its words are scored as words outside the dictionary.
  double Score(const Key& key);

  // Unit `unit` under `key`: its frequency, or its letters' when it is no word; and the
  // word, when it is one.
  Reading Lookup(std::size_t unit, const Key& key);

  // A dictionary word's log probability as unit `unit` (a name's where it stands in the
  // attribution), with what its openings and closings of parts say, per occurrence.
  double WordScore(const Unit& unit, WordId id) const;

  // A dictionary word's log probability in an attribution: a name, or now and then another word.
  double InAttribution(WordId id) const;

  // How much the unit's openings and closings of parts of the text favour reading it as `id`.
  double EdgeScore(const Unit& unit, WordId id) const;

 private:
  const Language& language_;
  const Text& text_;
  Key locks_;
  ReadingCache cache_;
};

}  // namespace wordloom::solver::solving
