// The assistant beside the board: turns the board view into the panel's lines, with the
// dictionary loaded on a thread of its own the first time a panel is asked for. Without
// it (the English table missing) the panel says so in place of the words.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assist/panel_lines.h"
#include "platform/board_view.h"

namespace wordloom::assist {

class Assistant final : public platform::PanelSource {
 public:
  // `load` gives the language, or null when there is none; it runs on the loading thread.
  // The default is English.
  using LanguageLoader = const solver::Language* (*)();
  explicit Assistant(LanguageLoader load = &solver::FindEnglishLanguage);
  ~Assistant() override;
  Assistant(const Assistant&) = delete;
  Assistant& operator=(const Assistant&) = delete;

  const std::vector<platform::PanelLine>& Lines(const platform::BoardView& view, int columns, int rows) override;
  void AskHint() override;
  bool Ready() override;
  void CallWhenReady(void (*on_ready)(void* context), void* context) override;
  void WaitUntilReady() override;

 private:
  void StartLoading();
  const solver::Language* language() const { return language_.load(std::memory_order_acquire); }
  bool missing() const { return missing_.load(std::memory_order_acquire); }
  void UpdateHint();
  // Reads the board again when its cells have changed since the last look.
  void Follow(const platform::BoardView& view);

  LanguageLoader load_;
  std::mutex mutex_;
  std::condition_variable loaded_;
  std::thread loader_;
  bool loading_started_ = false;
  std::atomic<const solver::Language*> language_{nullptr};
  std::atomic<bool> missing_{false};  // the loader gave no language
  void (*on_ready_)(void*) = nullptr;
  void* on_ready_context_ = nullptr;

  // The board as last seen, and as the solver reads it.
  std::optional<std::uint64_t> cells_generation_;
  solver::BoardCells cells_;
  solver::BoardReading reading_;
  std::optional<std::uint64_t> hint_generation_;  // the cells the hint was asked for
  HintLine hint_;
  // Made on the loading thread with its index, before the language is published.
  std::unique_ptr<WordSource> words_;

  // The lines last given, and what they were made from: a key that changes none of it
  // (a cursor move within a word, a refused guess repeated) costs no new lines.
  struct Made {
    std::uint64_t cells_generation = 0;
    int word = -1;
    platform::ProgramScreen screen = platform::ProgramScreen::kTitle;
    std::string refused_guess;
    HintLine::State hint_state = HintLine::State::kOffered;
    char hint_coded = 0;
    char hint_plain = 0;
    bool loaded = false;
    bool missing = false;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Made&, const Made&) = default;
  };
  std::optional<Made> made_;
  std::vector<platform::PanelLine> lines_;
};

// The words of a language that fit a coded word, from an index of the dictionary built
// with it, remembered until the guesses change: moving the cursor back to a word, or any
// key that leaves the guesses, costs nothing.
class LanguageWords final : public WordSource {
 public:
  explicit LanguageWords(const solver::Language& language) : index_(language) {}
  const solver::CandidateList& Fitting(const std::string& coded_word, const std::array<char, 26>& guesses,
                                       std::size_t limit) override;

 private:
  solver::CandidateIndex index_;
  std::array<char, 26> guesses_{};
  std::map<std::pair<std::string, std::size_t>, solver::CandidateList> known_;
};

}  // namespace wordloom::assist
