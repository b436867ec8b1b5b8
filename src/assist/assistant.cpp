#include "assist/assistant.h"

#include <cstdint>

#include "solver/board_reading.h"

namespace wordloom::assist {

namespace {
// Enough for the words of a whole board.
constexpr std::size_t kRemembered = 128;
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
  return known_.emplace(key, index_.Candidates(coded_word, guesses, limit)).first->second;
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
    const solver::Language* language = load_();
    if (language) words_ = std::make_unique<LanguageWords>(*language);
    std::lock_guard done(mutex_);
    if (language) {
      language_.store(language, std::memory_order_release);
    } else {
      missing_.store(true, std::memory_order_release);
    }
    loaded_.notify_all();
    if (on_ready_) on_ready_(on_ready_context_);
  });
}

bool Assistant::Ready() {
  StartLoading();
  return language() != nullptr || missing();
}

void Assistant::CallWhenReady(void (*on_ready)(void* context), void* context) {
  StartLoading();
  std::lock_guard lock(mutex_);
  if (language() || missing()) {
    if (on_ready) on_ready(context);
    return;
  }
  on_ready_ = on_ready;
  on_ready_context_ = context;
}

void Assistant::WaitUntilReady() {
  StartLoading();
  std::unique_lock lock(mutex_);
  loaded_.wait(lock, [this] { return language() != nullptr || missing(); });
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
  if (hint_.state == HintLine::State::kLoading && missing()) hint_.state = HintLine::State::kNoDictionary;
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
  const bool first = !cells_generation_;
  cells_generation_ = view.cells_generation;
  bool cipher_changed = first;
  for (std::size_t i = 0; i < cells_.cipher.size(); ++i) {
    if (cells_.cipher[i] != view.cipher[i]) {
      cells_.cipher[i] = view.cipher[i];
      cipher_changed = true;
    }
    if (cells_.answer[i] != view.answer[i]) cells_.answer[i] = view.answer[i];
  }
  // A guess in solve mode changes answer cells only: the words stay, the guesses are read again.
  if (cipher_changed) {
    reading_ = solver::ReadBoard(cells_);
  } else {
    solver::ReadGuesses(cells_, reading_);
  }
}

const std::vector<platform::PanelLine>& Assistant::Lines(const platform::BoardView& view, int columns, int rows) {
  StartLoading();
  WordSource* words = language() ? words_.get() : nullptr;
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
                  words != nullptr,
                  missing(),
                  columns,
                  rows};
  if (made_ != made) {
    const NoWords no_words = missing() ? NoWords::kMissing : NoWords::kLoading;
    lines_ = working ? PanelLines(view, reading_, columns, rows, words, hint_, no_words)
                     : PanelLines(view, solver::BoardReading{}, columns, rows, words, hint_, no_words);
    made_ = made;
  }
  return lines_;
}

}  // namespace wordloom::assist
