// The assistant's panel as lines of text: the letter counts with their guesses, the word
// at the cursor with the dictionary words that fit it (the solver's reading of it first),
// the owner of a refused duplicate, the progress and the hint line. Never a letter of the
// solution by itself: a hint only once asked for.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "judge/judgement.h"
#include "solver/candidates.h"
#include "solver/language.h"
#include "solver/solve.h"
#include "view/board_view.h"

namespace wordloom::assist {

// Colours of the panel, PC colour numbers.
inline constexpr std::uint8_t kTextColour = 7;
inline constexpr std::uint8_t kHeadingColour = 15;
inline constexpr std::uint8_t kUnguessedColour = 14;
inline constexpr std::uint8_t kWarningColour = 12;
inline constexpr std::uint8_t kHintColour = 11;
inline constexpr std::uint8_t kSolvedColour = 10;
// The solver's own reading of the followed word, first among its words.
inline constexpr std::uint8_t kReadingColour = 13;

// The state of the hint line.
struct HintLine {
  // kSolved: nothing to hint, the board is solved. kNoDictionary: the English table is missing.
  enum class State { kOffered, kLoading, kShown, kNone, kSolved, kNoDictionary } state = State::kOffered;
  judge::Correction hint{};  // with kShown: "Hint: P = h", or "Hint: P = h, not e"
};

// The board as the judgement found it, where that is known: "Solved!" heads the panel,
// with how long the coded text has stood (`time`, left out when empty).
// A fully guessed board that is not solved names, for each coded word with a letter the
// judgement is unsure of, the word's other reading ("like (or life)"), shown under the
// followed word.
struct Verdict {
  bool solved = false;
  std::string time;                                   // "4:05", or empty
  std::map<std::string, std::string> other_readings;  // by coded word
  friend bool operator==(const Verdict&, const Verdict&) = default;
};

// Where the words that fit a coded word come from: the dictionary, or nothing while it
// loads. Kept apart so that the layout can be tested with words of its own.
class WordSource {
 public:
  virtual ~WordSource() = default;
  // Valid until the next call.
  virtual const solver::CandidateList& Fitting(const std::string& coded_word, const std::array<char, 26>& guesses,
                                               std::size_t limit) = 0;
  // The same, less the words that would leave one of `neighbours` (the other coded words
  // that share a coded letter with it) without a dictionary word: no two coded letters on
  // one plain letter. A neighbour that no dictionary word fits already constrains nothing.
  // With `first`, that word comes first when it is among them (found at most kFirstSought
  // words down), the others in their order.
  virtual const solver::CandidateList& FittingBeside(const std::string& coded_word,
                                                     const std::vector<std::string>& neighbours,
                                                     const std::array<char, 26>& guesses, std::size_t limit,
                                                     std::string_view first = {});
  static constexpr std::size_t kFirstSought = 1000;

 protected:
  // `list` with `first` brought to its front (in place of its last word when it was
  // further down `longer`, which holds more of the same words).
  const solver::CandidateList& WithFirst(const solver::CandidateList& list, const solver::CandidateList& longer,
                                         std::string_view first);

 private:
  solver::CandidateList ordered_;
};

// The 0-based cell of the word the panel follows: in solve mode the cursor's; in edit
// mode the one holding the cursor's cell when that is a letter, else the one left of it
// (the word just typed). -1 when that cell is in no word.
int FollowedWordIndex(const view::BoardView& view, const solver::BoardReading& reading);

// Why there are no dictionary words to show: it is loading, or missing (the English
// table is not there), or the word is being typed (its words come once the typing
// pauses); the panel says which in their place.
enum class NoWords { kLoading, kMissing, kTyping };
// What the panel shows under a word being typed in place of its words.
inline constexpr std::string_view kTypingText = "listed once typing pauses";

// On a board in groups of five letters (a text without word divisions) the word and its
// candidates would mislead: the panel shows how the letter-statistics reading stands.
struct GroupsReading {
  // kReading: the solver is at it; kRead: the counts below; kMissing: no letter table.
  enum class State { kReading, kRead, kMissing } state = State::kReading;
  bool kept = false;  // judged by the kept plain text: right and wrong, not agree and disagree
  int agree = 0, disagree = 0, to_go = 0;
  friend bool operator==(const GroupsReading&, const GroupsReading&) = default;
};

// The solver's key for the board (plain letter per coded letter, 0 where it has none),
// when it has read the board as shown.
using SolverKey = std::optional<std::array<char, 26>>;

// The panel for `view`, `columns` wide (at least view::kLeastPanelColumns) and at most `rows`
// lines. `words` is null while the dictionary loads, or when it is missing (`no_words`).
// With `solver_key`, the solver's reading of the followed word, where it is among the
// words listed, comes first, in kReadingColour.
std::vector<view::PanelLine> PanelLines(const view::BoardView& view, int columns, int rows, WordSource* words,
                                        const HintLine& hint, const Verdict& verdict = {},
                                        NoWords no_words = NoWords::kLoading, const SolverKey& solver_key = {},
                                        const std::optional<GroupsReading>& groups = std::nullopt);
// The same with the board already read (`reading` is ReadBoard of the view's cells).
std::vector<view::PanelLine> PanelLines(const view::BoardView& view, const solver::BoardReading& reading,
                                        int columns, int rows, WordSource* words, const HintLine& hint,
                                        const Verdict& verdict = {}, NoWords no_words = NoWords::kLoading,
                                        const SolverKey& solver_key = {},
                                        const std::optional<GroupsReading>& groups = std::nullopt);

// The word `key` reads `coded_word` as ("" when a letter of it has no plain letter).
std::string ReadingOf(std::string_view coded_word, const std::array<char, 26>& key);

// The other coded words that share a coded letter with word `w`, each text once.
std::vector<std::string> Neighbours(const solver::BoardReading& reading, std::size_t w);

// The most words a list of `coded_word` can show in a panel `columns` wide and `rows` high.
std::size_t MostListed(std::string_view coded_word, int columns, int rows);

// The board cells of a view, as the solver reads them.
solver::BoardCells CellsOf(const view::BoardView& view);

}  // namespace wordloom::assist
