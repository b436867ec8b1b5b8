#include "assist/assistant.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "solver/board_reading.h"

namespace wordloom::assist {

namespace {
// Enough for the words of a whole board.
constexpr std::size_t kRemembered = 128;
}  // namespace

void LanguageWords::Forget(const std::array<char, 26>& guesses) {
  if (guesses == guesses_) return;
  known_.clear();
  checked_.clear();
  neighbour_words_.clear();
  guesses_ = guesses;
}

const solver::CandidateList& LanguageWords::Fitting(const std::string& coded_word,
                                                    const std::array<char, 26>& guesses, std::size_t limit) {
  Forget(guesses);
  const auto key = std::make_pair(coded_word, limit);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (known_.size() >= kRemembered) known_.clear();
  return known_.emplace(key, index_.Candidates(coded_word, guesses, limit)).first->second;
}

const std::vector<solver::WordId>* LanguageWords::NeighbourWords(const std::string& neighbour) {
  if (const auto found = neighbour_words_.find(neighbour); found != neighbour_words_.end()) return &found->second;
  // One more than the most kept tells a neighbour too loose to check beside.
  std::vector<solver::WordId> ids = index_.CandidateIds(neighbour, guesses_, kMostNeighbourWords + 1, nullptr, false);
  if (neighbour_words_.size() >= kRemembered) neighbour_words_.clear();
  return &neighbour_words_.emplace(neighbour, std::move(ids)).first->second;
}

const solver::CandidateList& LanguageWords::FittingBeside(const std::string& coded_word,
                                                          const std::vector<std::string>& neighbours,
                                                          const std::array<char, 26>& guesses, std::size_t limit) {
  Forget(guesses);
  const solver::CandidateList& plain = Fitting(coded_word, guesses, limit);
  if (plain.total > kMostChecked || plain.total == 0 || neighbours.empty()) return plain;
  auto key = std::make_tuple(coded_word, neighbours, limit);
  if (const auto found = checked_.find(key); found != checked_.end()) return found->second;
  const std::vector<solver::WordId> ids = index_.CandidateIds(coded_word, guesses, kMostChecked, nullptr, true);

  // The coded word's letters without a guess.
  std::array<bool, 26> open{};
  for (const char c : coded_word) {
    if (const int k = solver::LetterIndex(c); k >= 0 && solver::LetterIndex(guesses[static_cast<std::size_t>(k)]) < 0) {
      open[static_cast<std::size_t>(k)] = true;
    }
  }
  std::vector<bool> keep(ids.size(), true);
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> by_shared;
  for (const std::string& neighbour : neighbours) {
    const std::vector<solver::WordId>* near = NeighbourWords(neighbour);
    // No dictionary word (a name): it constrains nothing; too many: too loose to matter.
    if (near->empty() || near->size() > kMostNeighbourWords) continue;
    // The neighbour's open letters that the coded word shares, and its other open ones.
    std::vector<std::size_t> shared_places, mine_places;  // places in the neighbour, in the coded word
    std::vector<std::size_t> other_places;
    std::array<bool, 26> seen{};
    for (std::size_t i = 0; i < neighbour.size(); ++i) {
      const int k = solver::LetterIndex(neighbour[i]);
      if (k < 0 || seen[static_cast<std::size_t>(k)] || solver::LetterIndex(guesses[static_cast<std::size_t>(k)]) >= 0) continue;
      seen[static_cast<std::size_t>(k)] = true;
      if (open[static_cast<std::size_t>(k)]) {
        shared_places.push_back(i);
        mine_places.push_back(coded_word.find(neighbour[i]));
      } else {
        other_places.push_back(i);
      }
    }
    // Each neighbour word by the letters it gives the shared ones (five bits each, twelve
    // at most: a longer share is checked on its first twelve), with the set of plain
    // letters it gives its other open ones.
    const auto shared_key = [](std::string_view word, const std::vector<std::size_t>& places) {
      std::uint64_t code = 0;
      for (std::size_t n = 0; n < places.size() && n < 12; ++n) code = code << 5 | static_cast<std::uint64_t>(word[places[n]] - 'a' + 1);
      return code;
    };
    by_shared.clear();
    for (const solver::WordId id : *near) {
      const std::string_view word = language_.Word(id);
      std::uint32_t others = 0;
      for (const std::size_t i : other_places) others |= 1u << (word[i] - 'a');
      by_shared[shared_key(word, shared_places)].push_back(others);
    }
    std::vector<std::size_t> mine_only;  // the coded word's open letters that the neighbour lacks
    std::array<bool, 26> counted{};
    for (std::size_t i = 0; i < coded_word.size(); ++i) {
      const int k = solver::LetterIndex(coded_word[i]);
      if (k < 0 || !open[static_cast<std::size_t>(k)] || counted[static_cast<std::size_t>(k)]) continue;
      counted[static_cast<std::size_t>(k)] = true;
      if (neighbour.find(coded_word[i]) == std::string::npos) mine_only.push_back(i);
    }
    for (std::size_t n = 0; n < ids.size(); ++n) {
      if (!keep[n]) continue;
      const std::string_view word = language_.Word(ids[n]);
      std::uint32_t mine = 0;
      for (const std::size_t i : mine_only) mine |= 1u << (word[i] - 'a');
      const auto group = by_shared.find(shared_key(word, mine_places));
      keep[n] = group != by_shared.end() &&
                std::any_of(group->second.begin(), group->second.end(), [&](std::uint32_t others) { return (others & mine) == 0; });
    }
  }
  solver::CandidateList list;
  for (std::size_t n = 0; n < ids.size(); ++n) {
    if (!keep[n]) continue;
    ++list.total;
    if (list.words.size() < limit) list.words.emplace_back(language_.Word(ids[n]));
  }
  if (checked_.size() >= kRemembered) checked_.clear();
  return checked_.emplace(std::move(key), std::move(list)).first->second;
}

Assistant::Assistant(LanguageLoader load, KeptKeyFinder kept_key) : load_(load), kept_key_(kept_key) {}

Assistant::~Assistant() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (loader_.joinable()) loader_.join();
}

void Assistant::StartLoading() {
  if (!own_thread_) return;  // LoadNow() loads
  std::lock_guard lock(mutex_);
  if (loading_started_) return;
  loading_started_ = true;
  loader_ = std::thread([this] { Work(); });
}

void Assistant::LoadNow() {
  if (own_thread_ || loading_started_) return;
  loading_started_ = true;
  Load();
  JudgeWaitingJob();
}

void Assistant::Load() {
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
}

void Assistant::JudgeJob(const Job& job) {
  if (kept_for_ != job.cipher) {
    kept_ = kept_key_ ? kept_key_(job.cipher) : std::nullopt;
    kept_for_ = job.cipher;
  }
  std::optional<judge::Judgement> judgement;
  if (kept_) {
    judgement = judge::JudgeByKept(job.reading, *kept_);
  } else if (const solver::Language* language = this->language()) {
    judgement = judge::Judge(*language, job.reading, std::nullopt);
  }
  std::lock_guard done(mutex_);
  judgement_ = std::move(judgement);
  judged_generation_ = job.generation;
  working_ = false;
  loaded_.notify_all();
  if (on_ready_) on_ready_(on_ready_context_);
}

void Assistant::JudgeWaitingJob() {
  Job job;
  {
    std::lock_guard lock(mutex_);
    if (!job_ || !(language() || missing())) return;
    job = std::move(*job_);
    job_.reset();
    working_ = true;
  }
  JudgeJob(job);
}

// The assistant's thread: loads the language, then judges each board asked for (a board
// with a kept plain text even without the language).
void Assistant::Work() {
  Load();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || job_.has_value(); });
      if (stopping_) return;
      job = std::move(*job_);
      job_.reset();
      working_ = true;
    }
    JudgeJob(job);
  }
}

bool Assistant::Ready() {
  StartLoading();
  std::lock_guard lock(mutex_);
  return (language() != nullptr || missing()) && !job_ && !working_;
}

void Assistant::CallWhenReady(void (*on_ready)(void* context), void* context) {
  StartLoading();
  std::lock_guard lock(mutex_);
  on_ready_ = on_ready;
  on_ready_context_ = context;
  if ((language() || missing()) && !job_ && !working_ && on_ready) on_ready(context);
}

void Assistant::WaitUntilReady() {
  if (!own_thread_) return LoadNow();
  StartLoading();
  std::unique_lock lock(mutex_);
  loaded_.wait(lock, [this] { return (language() != nullptr || missing()) && !job_ && !working_; });
}

void Assistant::AskJudgement() {
  if (!cells_generation_) return;
  {
    std::lock_guard lock(mutex_);
    if (judged_generation_ == cells_generation_ || (job_ && job_->generation == *cells_generation_)) return;
    job_ = Job{*cells_generation_, reading_, cells_.cipher};
  }
  if (own_thread_) {
    work_.notify_all();
  } else {
    JudgeWaitingJob();
  }
}

const judge::Judgement* Assistant::CurrentJudgement() {
  std::lock_guard lock(mutex_);
  return cells_generation_ && judged_generation_ == cells_generation_ && judgement_ ? &*judgement_ : nullptr;
}

bool Assistant::JudgedWithoutLanguage() {
  std::lock_guard lock(mutex_);
  return cells_generation_ && judged_generation_ == cells_generation_ && !judgement_;
}

void Assistant::AskHint() {
  if (!cells_generation_) return;
  StartLoading();
  hint_generation_ = cells_generation_;
  hint_.state = HintLine::State::kLoading;
  AskJudgement();
  UpdateHint();
}

void Assistant::UpdateHint() {
  if (hint_generation_ && hint_generation_ != cells_generation_) {
    // The cells changed: the hint was for the board as it was.
    hint_generation_.reset();
    hint_ = HintLine{};
  }
  if (hint_.state != HintLine::State::kLoading) return;
  const judge::Judgement* judgement = CurrentJudgement();
  if (!judgement) {
    if (JudgedWithoutLanguage()) hint_.state = HintLine::State::kNoDictionary;
    return;
  }
  if (judgement->solved) {
    hint_.state = HintLine::State::kSolved;
  } else if (judgement->hint) {
    hint_.state = HintLine::State::kShown;
    hint_.hint = *judgement->hint;
  } else {
    hint_.state = HintLine::State::kNone;
  }
}

// "Solved!" is judged once every coded letter has one clear guess; the time it shows is
// fixed when the board is first found solved.
void Assistant::UpdateVerdict() {
  if (verdict_generation_ == cells_generation_) return;
  bool every_letter = false;
  for (std::size_t c = 0; c < 26; ++c) {
    if (reading_.counts[c] == 0) continue;
    every_letter = true;
    if (reading_.guesses[c] == 0) {
      every_letter = false;
      break;
    }
  }
  if (!every_letter || !reading_.unclear.empty()) {
    verdict_ = Verdict{};
    verdict_generation_ = cells_generation_;
    return;
  }
  AskJudgement();
  const judge::Judgement* judgement = CurrentJudgement();
  if (!judgement) return;  // asked for: the next look takes it
  const bool was_solved = verdict_.solved;
  verdict_.solved = judgement->solved;
  if (!verdict_.solved) {
    verdict_.time.clear();
  } else if (!was_solved && clock_ && cipher_changed_at_) {
    const auto seconds = static_cast<long>(clock_() - *cipher_changed_at_);
    const long hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    const auto two = [](long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    verdict_.time = (hours > 0 ? std::to_string(hours) + ":" + two(minutes) : std::to_string(minutes)) + ":" + two(rest);
  }
  verdict_generation_ = cells_generation_;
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
    if (clock_) cipher_changed_at_ = clock_();
    verdict_ = Verdict{};
  } else {
    solver::ReadGuesses(cells_, reading_);
  }
}

const std::vector<platform::PanelLine>& Assistant::Lines(const platform::BoardView& view, int columns, int rows) {
  StartLoading();
  WordSource* words = language() ? words_.get() : nullptr;
  const bool working = view.screen == platform::ProgramScreen::kEdit || view.screen == platform::ProgramScreen::kSolve;
  if (working) {
    Follow(view);
    UpdateVerdict();
  }
  UpdateHint();
  const Verdict verdict = working ? verdict_ : Verdict{};
  const Made made{working ? view.cells_generation : 0,
                  working ? FollowedWordIndex(view, reading_) : -1,
                  view.screen,
                  view.refused_guess,
                  hint_.state,
                  hint_.hint.coded,
                  hint_.hint.plain,
                  hint_.hint.replaced_guess,
                  verdict,
                  words != nullptr,
                  missing(),
                  columns,
                  rows};
  if (made_ != made) {
    const NoWords no_words = missing() ? NoWords::kMissing : NoWords::kLoading;
    lines_ = working ? PanelLines(view, reading_, columns, rows, words, hint_, verdict, no_words)
                     : PanelLines(view, solver::BoardReading{}, columns, rows, words, hint_, {}, no_words);
    made_ = made;
  }
  return lines_;
}

}  // namespace wordloom::assist
