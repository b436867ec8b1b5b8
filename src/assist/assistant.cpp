#include "assist/assistant.h"

#include <algorithm>

#include "solver/board_reading.h"

namespace wordloom::assist {

namespace {
// Enough for the words of a whole board.
constexpr std::size_t kRemembered = 128;
}  // namespace

solver::CandidateList LanguageWords::Fitting(const std::string& coded_word,
                                             const std::array<char, 26>& guesses, std::size_t limit) {
  if (guesses != guesses_) {
    known_.clear();
    guesses_ = guesses;
  }
  const auto key = std::make_pair(coded_word, limit);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (known_.size() >= kRemembered) known_.clear();
  solver::CandidateList list;
  if (std::all_of(guesses.begin(), guesses.end(), [](char g) { return g == 0; })) {
    // Without guesses every word of the pattern fits: no need to look at them all.
    list.total = language_.WordsWithPattern(solver::Pattern(coded_word)).size();
    for (const auto id : solver::CandidateIds(language_, coded_word, guesses, limit)) {
      list.words.emplace_back(language_.Word(id));
    }
  } else {
    list = solver::Candidates(language_, coded_word, guesses, limit);
  }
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
  if (!last_view_) return;
  hint_view_ = last_view_;
  hint_.state = HintLine::State::kLoading;
  UpdateHint(*last_view_);
}

void Assistant::UpdateHint(const platform::BoardView& view) {
  if (hint_view_ && (hint_view_->cipher != view.cipher || hint_view_->answer != view.answer)) {
    // The cells changed: the hint was for the board as it was.
    hint_view_.reset();
    hint_ = HintLine{};
  }
  if (hint_.state != HintLine::State::kLoading || !language()) return;
  const auto hint = solver::NextHint(*language(), solver::ReadBoard(CellsOf(view)));
  if (hint) {
    hint_.state = HintLine::State::kShown;
    hint_.hint = *hint;
  } else {
    hint_.state = HintLine::State::kNone;
  }
}

std::vector<platform::PanelLine> Assistant::Lines(const platform::BoardView& view, int columns, int rows) {
  StartLoading();
  if (!words_ && language()) words_ = std::make_unique<LanguageWords>(*language());
  if (!last_view_ || *last_view_ != view) last_view_ = view;
  UpdateHint(view);
  return PanelLines(view, columns, rows, words_.get(), hint_);
}

}  // namespace wordloom::assist
