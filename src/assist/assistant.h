// The assistant beside the board: turns the board view into the panel's lines, with the
// dictionary loaded on a thread of its own the first time a panel is asked for. Without
// it (the English table missing) the panel says so in place of the words.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assist/panel_lines.h"
#include "judge/judgement.h"
#include "puzzles/key_store.h"
#include "solver/languages.h"
#include "view/board_view.h"

namespace wordloom::assist {

class LanguageWords;

// A coded word's list as made with the solver's reading: under `guesses`, `first` first,
// at most `limit` words.
struct ReadList {
  std::array<char, 26> guesses{};
  std::string first;
  std::size_t limit = 0;
  solver::CandidateList list;
};
using ReadLists = std::map<std::string, ReadList>;

// How long the coded text stands unchanged in edit mode before the solver reads it for the
// panel. A steady typist's keys come some 150 to 300 ms apart, within a word and between
// words alike, so a text still being typed is not read at every key (a reading costs about
// a hundred keys' work); past that a person has stopped to look, and a reading that takes
// a few milliseconds more is there as they do.
inline constexpr std::chrono::milliseconds kTypingPause{400};

// The board is judged (judge::Judge) on the assistant's own thread, once per change of its
// cells, when the panel needs it: for the hint once asked for, and for "Solved!" once every
// coded letter has a guess. The solver reads it there too (solver::Solve, the guesses as
// locks, in the language the companion commands find), once per change of its cells while
// the panel lists words, for its reading of the followed word: in solve mode at once, in
// edit mode once the coded text has stood for the typing pause. Until that judgement or
// reading is there (or the pause has passed) the assistant is not Ready().
class Assistant final : public view::PanelSource {
 public:
  // `load` gives the language, or null when there is none; it runs on the assistant's
  // thread. The default is English.
  using LanguageLoader = const solver::Language* (*)();
  // Seconds on a steady clock, for the time a solve took.
  using Clock = double (*)();
  // `kept_key` finds a board's kept plain text and the language kept with it (run on the
  // assistant's thread); the default looks in the state folder. A board whose kept text
  // has a language is read in that language unless FollowLanguage() names one, as the
  // companion commands read it (solver::ReadingLanguage).
  using KeptKeyFinder = std::optional<puzzles::TrueKey> (*)(const puzzles::TextCells& cipher);
  explicit Assistant(LanguageLoader load = &solver::FindEnglishLanguage,
                     KeptKeyFinder kept_key = &puzzles::KeptTrueKey);
  // The language the panel reads the board in: `code` ("de") when not empty, else the one
  // its coded text is detected to be in, anew after each change of the coded text (as the
  // companion commands detect it). Before the panel is first shown; the loader given to the
  // constructor is then left unused.
  void FollowLanguage(std::string_view code);
  // With a clock, "Solved!" says how long the coded text stood before it was solved;
  // without one (the headless run, whose dumps must repeat) it says nothing of time. With
  // a typing pause too, it tells the keys that come faster than the pause (below).
  void SetClock(Clock clock) { clock_ = clock; }
  // With a pause (kTypingPause for the live presenters), edit mode's reading is made once
  // the cells have stood that long, and the assistant is not Ready() until it is there;
  // without one (the headless run, tests) only once PassPause() says so. With a clock and
  // a thread of its own, a coded text changed within the pause of its change before (by
  // the clock) lists no word until the pause has passed: the followed word's list comes
  // with the reading. Before the panel is first shown.
  void SetTypingPause(std::chrono::milliseconds pause) { typing_pause_ = pause; }
  // Without a thread of its own (a build without threads, where the assistant runs on a
  // worker of its own): the language is loaded when LoadNow() is called, the lines say
  // "loading" until then, and each judgement is made where it is asked for.
  void WorkWithoutThread() { own_thread_ = false; }
  void LoadNow();
  ~Assistant() override;
  Assistant(const Assistant&) = delete;
  Assistant& operator=(const Assistant&) = delete;

  const std::vector<view::PanelLine>& Lines(const view::BoardView& view, int columns, int rows) override;
  // The board as the panel last read it (the cells of the last view in edit or solve mode).
  const solver::BoardReading& BoardAsRead() const { return board_->reading; }
  void Prepare(const view::BoardView& view, int columns, int rows) override;
  void PassPause() override;
  void AskHint() override;
  bool Ready() override;
  void CallWhenReady(void (*on_ready)(void* context), void* context) override;
  void WaitUntilReady() override;

 private:
  void StartLoading();
  void Work();
  // Loads the language (on the assistant's thread, or in LoadNow()).
  void Load();
  // Takes the job waiting (a judgement first, then the lists or the solver's reading,
  // then the reading that waited for the typing pause, once it has passed) and does it;
  // false when none waits.
  bool RunOneJob();
  // Without a thread: does the jobs waiting, once the language is there.
  void JudgeWaitingJob();
  const solver::Language* language() const { return language_.load(std::memory_order_acquire); }
  // Asks for the judgement of the board as now read, unless it is there or asked for.
  void AskJudgement();
  // Gives the solver's reading of the board as now read once it is made; else asks for
  // it, unless asked for: in solve mode (`solve`) at once, in edit mode once the typing
  // pause has passed, and meanwhile the lists of word `word` alone (its words with no
  // reading to put first).
  // With `defer` (edit mode while the keys come faster than the pause) no list is asked
  // for alone: the word's list comes with the reading once the pause has passed.
  SolverKey CurrentReading(int columns, int rows, bool solve, int word, bool defer);
  // Under mutex_: whether the lists (with `solve`, and the solver's reading) are there for
  // the cells as now read.
  bool ReadFor(bool solve) const {
    return cells_generation_ && read_generation_ == cells_generation_ && (read_solved_ || !solve);
  }
  // Under mutex_, with the lists made of the cells as now read: the solver's key where it
  // read them, and the lists taken for the program's thread.
  SolverKey TakeReading();
  // On the assistant's thread: its own words of the language published.
  LanguageWords* ThreadWords();
  // The judgement of the board as now read, once the assistant's thread has made it.
  // Null also when the board could not be judged (no language, no kept text).
  const judge::Judgement* CurrentJudgement();
  // Whether the board as now read was looked at and could not be judged without a language.
  bool JudgedWithoutLanguage();
  bool missing() const { return missing_.load(std::memory_order_acquire); }
  void UpdateHint();
  void UpdateVerdict();
  // Reads the board again when its cells have changed since the last look.
  void Follow(const view::BoardView& view);

  LanguageLoader load_;
  KeptKeyFinder kept_key_;
  Clock clock_ = nullptr;
  bool own_thread_ = true;
  std::mutex mutex_;
  std::condition_variable loaded_;  // the language came, or a judgement was made
  std::condition_variable listed_;  // lists were made (the lines waiting for them wake on these alone)
  std::condition_variable work_;    // a judgement is asked for, or the assistant ends
  std::thread loader_;
  bool loading_started_ = false;
  bool stopping_ = false;
  // The board as read, shared with the jobs of the assistant's thread: never changed once
  // a job holds it (a change of guesses alone reads them into a copy).
  struct Snapshot {
    solver::BoardReading reading;
    puzzles::TextCells cipher;
  };
  // Under mutex_: the board to judge and its cells' generation; the judgement last made.
  struct Job {
    std::uint64_t generation = 0;
    std::shared_ptr<const Snapshot> board;
    bool judge = true;  // false: only the language to be found again (the coded text changed)
    int columns = 0;    // with the solver's reading: the panel its words are listed for
    int rows = 0;
    bool solve = true;     // false: the lists alone, without the solver's reading
    int listed_word = -1;  // without the solve: the one word whose list is made
  };
  std::optional<Job> job_;
  std::optional<Job> reading_job_;  // the lists, or the solver's reading, asked for now
  // Edit mode's reading, asked for once the cells have stood for typing_pause_ since
  // pause_due_ was set (or once PassPause() passed it); replaced as the cells change.
  std::optional<Job> pause_job_;
  std::chrono::steady_clock::time_point pause_due_;
  bool pause_passed_ = false;
  bool pause_asked_ = false;  // on the program's thread: a pause job may be waiting
  std::optional<std::chrono::milliseconds> typing_pause_;
  // On the assistant's thread: the language the companion commands find for the coded text
  // last read (solver::DetectLanguage), and that text.
  const solver::Language* TextLanguage(const Snapshot& board);
  std::optional<puzzles::TextCells> detected_for_;
  const solver::LanguageName* detected_ = nullptr;
  // Under mutex_: the reading job to do now, taken; none when none is due.
  std::optional<Job> TakeReadingJob();
  // Does a reading job: with `solve`, the language found as the companion commands find
  // it, the solver's key in it, and every coded word's list with its reading first;
  // without, the one word's list.
  void Read(const Job& job, const solver::Language* language);
  // Under mutex_: whether the reading that waits for the typing pause is due now, and
  // whether it waits at all (timed, or told to pass).
  bool PauseDue() const;
  bool PauseWaits() const { return pause_job_ && (pause_passed_ || (typing_pause_ && own_thread_)); }
  // Under mutex_: nothing loading, asked for or being done.
  bool Idle() const {
    return (language() != nullptr || missing()) && !job_ && !reading_job_ && !working_ && !PauseWaits();
  }
  bool working_ = false;
  std::optional<std::uint64_t> read_generation_;  // the cells the solver's reading is of
  bool read_solved_ = false;                      // and whether the solver read them (else lists alone)
  SolverKey solver_key_;                          // none: no key fits the guesses, or no language
  // With the solver's reading, on the assistant's thread, each coded word's list as the
  // panel asks for it (its reading first): a move onto another word costs the program's
  // thread no search. Made for the cells of read_generation_, under mutex_.
  ReadLists read_lists_;
  // On the program's thread: the lists taken from read_lists_, and the cells they are of.
  ReadLists lists_;
  std::optional<std::uint64_t> lists_generation_;
  bool lists_solved_ = false;
  // On the assistant's thread: its own caches over each language's index.
  std::map<const LanguageWords*, std::unique_ptr<LanguageWords>> twins_;
  std::optional<std::uint64_t> judged_generation_;
  std::optional<judge::Judgement> judgement_;  // none: no language to judge by
  // On the assistant's thread only: the kept key of the coded text last looked up, and
  // the key of `board` (looked up when its coded text is another) and its kept language.
  std::optional<puzzles::TextCells> kept_for_;
  std::optional<puzzles::TrueKey> kept_;
  const std::optional<puzzles::TrueKey>& KeptKeyOf(const Snapshot& board);
  std::string_view KeptLanguage(const Snapshot& board);
  std::atomic<const solver::Language*> language_{nullptr};
  std::atomic<bool> missing_{false};  // the loader gave no language
  // A board in groups was judged without a letter table (there was none).
  std::atomic<bool> letters_missing_{false};
  // How the letter-statistics reading of a board in groups stands; none for other boards.
  std::optional<GroupsReading> Groups();
  void (*on_ready_)(void*) = nullptr;
  void* on_ready_context_ = nullptr;

  // The board as last seen, and as the solver reads it.
  std::optional<std::uint64_t> cells_generation_;
  solver::BoardCells cells_;
  std::shared_ptr<Snapshot> board_ = std::make_shared<Snapshot>();
  const solver::BoardReading& reading() const { return board_->reading; }
  std::optional<std::uint64_t> hint_generation_;  // the cells the hint was asked for
  HintLine hint_;
  std::optional<double> cipher_changed_at_;  // by clock_, when the coded text last changed
  // With a timed pause, a clock and a thread of its own: whether the last change of the
  // coded text came within the pause of the one before (the keys come faster than the
  // pause): then the followed word is listed only once the pause has passed.
  bool typing_ = false;
  Verdict verdict_;
  std::optional<std::uint64_t> verdict_generation_;
  // Made on the loading thread with its index, before the language is published; one for
  // each language the panel has read a board in, kept while the assistant lives.
  std::array<std::unique_ptr<LanguageWords>, solver::kLanguages.size()> words_by_language_;
  std::atomic<WordSource*> words_{nullptr};
  // FollowLanguage(): the language asked for, or detection.
  const solver::LanguageName* fixed_language_ = nullptr;
  bool detect_language_ = false;
  // On the assistant's thread: the detection, with what it remembers of the words seen.
  solver::LanguageDetector detector_;
  // On the assistant's thread: the table a board is read in and its words, published.
  const solver::Language* Publish(const solver::LanguageName& name);

  // The lines last given, and what they were made from: a key that changes none of it
  // (a cursor move within a word, a refused guess repeated) costs no new lines.
  struct Made {
    std::uint64_t cells_generation = 0;
    int word = -1;
    view::ProgramScreen screen = view::ProgramScreen::kTitle;
    std::string refused_guess;
    HintLine::State hint_state = HintLine::State::kOffered;
    char hint_coded = 0;
    char hint_plain = 0;
    char hint_replaced = 0;
    Verdict verdict;
    std::optional<GroupsReading> groups;
    int reading_known = 0;  // 1: the lists made on the assistant's thread; 2: with the solver's reading
    bool typing = false;    // the followed word's list waits for the typing pause
    const WordSource* words = nullptr;  // the language's words the lines were made with
    bool missing = false;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Made&, const Made&) = default;
  };
  std::optional<Made> made_;
  bool preparing_ = false;     // in Prepare(): the work asked for, no lines made
  bool wake_pending_ = false;  // under mutex_: a job was posted and the thread not yet woken for it
  void WakeIfPending();
  std::vector<view::PanelLine> lines_;
};

// The words of a language that fit a coded word, from an index of the dictionary built
// with it, remembered until the guesses change: moving the cursor back to a word, or any
// key that leaves the guesses, costs nothing. The words checked pair by pair are kept
// across guesses too: a guess added takes from each list the words it rules out, and the
// check is made again only beside the neighbours whose words it changed.
class LanguageWords final : public WordSource {
 public:
  explicit LanguageWords(const solver::Language& language)
      : language_(language), index_(std::make_shared<const solver::CandidateIndex>(language)) {}
  // Another with the same language and index and caches of its own, for another thread.
  std::unique_ptr<LanguageWords> Twin() const { return std::make_unique<LanguageWords>(language_, index_); }
  LanguageWords(const solver::Language& language, std::shared_ptr<const solver::CandidateIndex> index)
      : language_(language), index_(std::move(index)) {}
  const solver::CandidateList& Fitting(const std::string& coded_word, const std::array<char, 26>& guesses,
                                       std::size_t limit) override;
  // Checked pair by pair for a word of at most kMostChecked fitting words, beside the
  // neighbours that at most kMostNeighbourWords fit (a word looser than that leaves a
  // neighbour without a word too seldom to pay for the check).
  const solver::CandidateList& FittingBeside(const std::string& coded_word,
                                             const std::vector<std::string>& neighbours,
                                             const std::array<char, 26>& guesses, std::size_t limit,
                                             std::string_view first = {}) override;
  static constexpr std::size_t kMostChecked = 1000;
  static constexpr std::size_t kMostNeighbourWords = 1000;

 private:
  // The words that fit a coded word under `guesses` (most likely first), with each one's
  // set of letters; all of them (`complete`) when there are at most the bound asked for.
  struct Ids {
    std::array<char, 26> guesses{};  // the guesses they fit, in lower case
    std::vector<solver::WordId> ids;
    std::vector<std::uint32_t> letters;
    bool complete = false;
  };
  // The words checked pair by pair for a coded word: those of its own that passed beside
  // `neighbours` under `guesses`, and how many words each neighbour had then (0: none, so
  // it constrained nothing; more than kMostNeighbourWords: too loose to check beside).
  struct Check {
    std::array<char, 26> guesses{};
    std::vector<std::string> neighbours;
    Ids kept;
    std::vector<std::size_t> neighbour_words;
  };
  void Forget(const std::array<char, 26>& guesses);
  const Ids& IdsOf(const std::string& coded_word, const std::array<char, 26>& guesses, bool real_only,
                   std::size_t bound);
  // Brings `ids` (fitting coded_word under ids.guesses) to `guesses`, a superset of them;
  // false when only a new search can (a guess taken back or changed, a plain letter given
  // to two coded letters, or, with `real_only`, a word the guesses now spell whole).
  bool Narrow(const std::string& coded_word, const std::array<char, 26>& guesses, bool real_only, Ids& ids) const;
  // Keeps of `ids` (words fitting coded_word) those beside which `neighbour` keeps one of
  // `near` (its own fitting words).
  void KeepBeside(const std::string& coded_word, const std::string& neighbour,
                  const std::vector<solver::WordId>& near, const std::array<char, 26>& guesses, Ids& ids);
  // A neighbour's words as a word beside it needs them: each one's plain letters on the
  // places it shares (five bits each, the first twelve), with the set of plain letters its
  // other open places take, sorted or laid out by key. It depends only on the neighbour,
  // the guesses and which of its places are shared, so that it serves every word typed
  // beside it until the guesses change.
  struct Grouping {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;  // by key, then mask
    std::vector<std::uint32_t> starts;  // or, for keys below kDirectKeys, where each begins
    std::vector<std::uint32_t> masks;   // in `masks`, laid out by key
  };
  static constexpr std::size_t kDirectKeys = 1024;
  std::map<std::tuple<std::string, std::vector<std::size_t>, std::vector<std::size_t>>, Grouping> groupings_;

  const solver::Language& language_;
  std::shared_ptr<const solver::CandidateIndex> index_;
  std::array<char, 26> guesses_{};
  std::map<std::pair<std::string, std::size_t>, solver::CandidateList> known_;
  std::map<std::tuple<std::string, std::vector<std::string>, std::size_t, std::string>, solver::CandidateList> checked_;
  // Kept across guesses, brought up to date as they are asked for.
  std::map<std::pair<std::string, bool>, Ids> ids_;
  std::map<std::string, Check> checks_;
};

}  // namespace wordloom::assist
