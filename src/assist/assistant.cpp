#include "assist/assistant.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "solver/board_reading.h"

namespace wordloom::assist {

namespace {
// Enough for the words of a whole board.
constexpr std::size_t kRemembered = 128;

bool NoGuesses(const std::array<char, 26>& guesses) {
  return std::all_of(guesses.begin(), guesses.end(), [](char g) { return g == 0; });
}

// True when `now` keeps every guess of `before` and gives no plain letter to two coded
// letters: then a word that fits `now` fitted `before`, so the words that fitted then are
// all that need looking at again.
bool Narrows(const std::array<char, 26>& now, const std::array<char, 26>& before) {
  std::array<bool, 26> used{};
  for (std::size_t k = 0; k < 26; ++k) {
    if (before[k] && now[k] != before[k]) return false;
    const int plain = solver::LetterIndex(now[k]);
    if (plain < 0) continue;
    if (used[static_cast<std::size_t>(plain)]) return false;
    used[static_cast<std::size_t>(plain)] = true;
  }
  return true;
}

// solver::Candidates' rule for one word: a coded letter with a guess reads as it; one
// without reads as no letter guessed for another. (The tests hold the two to the same
// answers.)
bool Fits(std::string_view word, std::string_view coded_word, const std::array<char, 26>& guesses) {
  std::array<bool, 26> guessed{};
  for (const char g : guesses) {
    if (const int plain = solver::LetterIndex(g); plain >= 0) guessed[static_cast<std::size_t>(plain)] = true;
  }
  for (std::size_t i = 0; i < word.size() && i < coded_word.size(); ++i) {
    const int coded = solver::LetterIndex(coded_word[i]);
    if (coded < 0) continue;
    const int plain = word[i] - 'a';
    const int locked = solver::LetterIndex(guesses[static_cast<std::size_t>(coded)]);
    if (locked >= 0 ? locked != plain : plain < 0 || plain >= 26 || guessed[static_cast<std::size_t>(plain)]) {
      return false;
    }
  }
  return true;
}
}  // namespace

const solver::CandidateList& LanguageWords::Fitting(const std::string& coded_word,
                                                    const std::array<char, 26>& guesses, std::size_t limit) {
  if (guesses != guesses_) {
    known_.clear();
    guesses_ = guesses;
  }
  const auto key = std::make_pair(coded_word, limit);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (known_.size() >= kRemembered) known_.clear();
  solver::CandidateList list;
  if (NoGuesses(guesses)) {
    // Without guesses every word of the pattern fits: no need to look at them all.
    const auto all = language_.WordsWithPattern(solver::Pattern(coded_word));
    list.total = all.size();
    for (std::size_t i = 0; i < all.size() && i < limit; ++i) list.words.emplace_back(language_.Word(all[i]));
    return known_.emplace(key, std::move(list)).first->second;
  }
  // Guesses mostly only grow while a puzzle is solved: each new one looks again only at
  // the words that fitted before it.
  if (fitting_.size() >= kRemembered) fitting_.clear();
  auto& fitting = fitting_[coded_word];
  if (!fitting.valid || !Narrows(guesses, fitting.guesses)) {
    fitting.ids = solver::CandidateIds(language_, coded_word, guesses, SIZE_MAX);
  } else if (guesses != fitting.guesses) {
    std::erase_if(fitting.ids, [&](solver::WordId id) { return !Fits(language_.Word(id), coded_word, guesses); });
  }
  fitting.valid = true;
  fitting.guesses = guesses;
  list.total = fitting.ids.size();
  for (std::size_t i = 0; i < fitting.ids.size() && i < limit; ++i) list.words.emplace_back(language_.Word(fitting.ids[i]));
  return known_.emplace(key, std::move(list)).first->second;
}

Assistant::Assistant(LanguageLoader load) : load_(load) {}

Assistant::~Assistant() {
  if (loader_.joinable()) loader_.join();
}

void Assistant::StartLoading() {
  std::lock_guard lock(mutex_);
  if (loading_started_) return;
  loading_started_ = true;
  loader_ = std::thread([this] {
    const solver::Language& language = load_();
    std::lock_guard done(mutex_);
    language_.store(&language, std::memory_order_release);
    loaded_.notify_all();
    if (on_ready_) on_ready_(on_ready_context_);
  });
}

bool Assistant::Ready() {
  StartLoading();
  return language() != nullptr;
}

void Assistant::CallWhenReady(void (*on_ready)(void* context), void* context) {
  StartLoading();
  std::lock_guard lock(mutex_);
  if (language_.load(std::memory_order_acquire)) {
    if (on_ready) on_ready(context);
    return;
  }
  on_ready_ = on_ready;
  on_ready_context_ = context;
}

void Assistant::WaitUntilReady() {
  StartLoading();
  std::unique_lock lock(mutex_);
  loaded_.wait(lock, [this] { return language_.load(std::memory_order_acquire) != nullptr; });
}

void Assistant::AskHint() {
  if (!cells_generation_) return;
  hint_generation_ = cells_generation_;
  hint_.state = HintLine::State::kLoading;
  UpdateHint();
}

void Assistant::UpdateHint() {
  if (hint_generation_ && hint_generation_ != cells_generation_) {
    // The cells changed: the hint was for the board as it was.
    hint_generation_.reset();
    hint_ = HintLine{};
  }
  if (hint_.state != HintLine::State::kLoading || !language()) return;
  const auto hint = solver::NextHint(*language(), reading_);
  if (hint) {
    hint_.state = HintLine::State::kShown;
    hint_.hint = *hint;
  } else {
    hint_.state = HintLine::State::kNone;
  }
}

void Assistant::Follow(const platform::BoardView& view) {
  if (cells_generation_ == view.cells_generation) return;
  cells_generation_ = view.cells_generation;
  for (std::size_t i = 0; i < cells_.cipher.size(); ++i) {
    if (cells_.cipher[i] != view.cipher[i]) cells_.cipher[i] = view.cipher[i];
    if (cells_.answer[i] != view.answer[i]) cells_.answer[i] = view.answer[i];
  }
  reading_ = solver::ReadBoard(cells_);
}

const std::vector<platform::PanelLine>& Assistant::Lines(const platform::BoardView& view, int columns, int rows) {
  StartLoading();
  if (!words_ && language()) words_ = std::make_unique<LanguageWords>(*language());
  const bool working = view.screen == platform::ProgramScreen::kEdit || view.screen == platform::ProgramScreen::kSolve;
  if (working) Follow(view);
  UpdateHint();
  const Made made{working ? view.cells_generation : 0,
                  working ? FollowedWordIndex(view, reading_) : -1,
                  view.screen,
                  view.refused_guess,
                  hint_.state,
                  hint_.hint.coded,
                  hint_.hint.plain,
                  words_ != nullptr,
                  columns,
                  rows};
  if (made_ != made) {
    lines_ = working ? PanelLines(view, reading_, columns, rows, words_.get(), hint_)
                     : PanelLines(view, solver::BoardReading{}, columns, rows, words_.get(), hint_);
    made_ = made;
  }
  return lines_;
}

}  // namespace wordloom::assist
