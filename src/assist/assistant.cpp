#include "assist/assistant.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "solver/board_reading.h"
#include "solver/letter_statistics.h"
#include "solver/patristocrat.h"
#include "solver/solve.h"

namespace wordloom::assist {

namespace {
// Enough for the words of a whole board.
constexpr std::size_t kRemembered = 128;
// The longest the lines wait for the assistant's thread to list a word typed in edit mode.
constexpr std::chrono::milliseconds kListsWait{5};
// The list of a word that no dictionary word fits.
const solver::CandidateList kNoneFit{};
}  // namespace

namespace {

// The words of a coded word as the assistant's thread listed them with the solver's
// reading, where they are what the panel asks for (the same guesses, reading and at least
// as many words: a shorter list is their beginning); any other list from `words`.
class ListedWords final : public WordSource {
 public:
  ListedWords(WordSource& words, const ReadLists& lists) : words_(words), lists_(lists) {}
  const solver::CandidateList& Fitting(const std::string& coded_word, const std::array<char, 26>& guesses,
                                       std::size_t limit) override {
    return words_.Fitting(coded_word, guesses, limit);
  }
  const solver::CandidateList& FittingBeside(const std::string& coded_word,
                                             const std::vector<std::string>& neighbours,
                                             const std::array<char, 26>& guesses, std::size_t limit,
                                             std::string_view first) override {
    const auto found = lists_.find(coded_word);
    if (found == lists_.end() || found->second.guesses != guesses || found->second.first != first ||
        found->second.limit < limit) {
      return words_.FittingBeside(coded_word, neighbours, guesses, limit, first);
    }
    const solver::CandidateList& listed = found->second.list;
    if (listed.words.size() <= limit) return listed;
    cut_.total = listed.total;
    cut_.words.assign(listed.words.begin(), listed.words.begin() + static_cast<std::ptrdiff_t>(limit));
    return cut_;
  }

 private:
  WordSource& words_;
  const ReadLists& lists_;
  solver::CandidateList cut_;
};

std::array<char, 26> Lowered(const std::array<char, 26>& guesses) {
  std::array<char, 26> lowered{};
  for (std::size_t c = 0; c < 26; ++c) {
    if (const int plain = solver::LetterIndex(guesses[c]); plain >= 0) lowered[c] = static_cast<char>('a' + plain);
  }
  return lowered;
}

// Every letter of the coded word has a guess.
bool SpeltWhole(std::string_view coded_word, const std::array<char, 26>& guesses) {
  for (const char c : coded_word) {
    const int k = solver::LetterIndex(c);
    if (k >= 0 && guesses[static_cast<std::size_t>(k)] == 0) return false;
  }
  return true;
}

}  // namespace

void LanguageWords::Forget(const std::array<char, 26>& guesses) {
  if (guesses == guesses_) return;
  known_.clear();
  checked_.clear();
  groupings_.clear();
  guesses_ = guesses;
  // What is kept across guesses is bounded too.
  if (ids_.size() >= 2 * kRemembered) ids_.clear();
  if (checks_.size() >= kRemembered) checks_.clear();
}

const solver::CandidateList& LanguageWords::Fitting(const std::string& coded_word,
                                                    const std::array<char, 26>& guesses, std::size_t limit) {
  if (coded_word.size() > index_->longest()) return kNoneFit;
  Forget(guesses);
  const auto key = std::make_pair(coded_word, limit);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (known_.size() >= kRemembered) known_.clear();
  return known_.emplace(key, index_->Candidates(coded_word, guesses, limit)).first->second;
}

bool LanguageWords::Narrow(const std::string& coded_word, const std::array<char, 26>& guesses, bool real_only,
                           Ids& ids) const {
  if (!ids.complete) return false;
  // The guesses added, as (coded letter, plain letter); none taken back or changed.
  std::array<std::pair<int, int>, 26> added{};
  std::size_t count = 0;
  std::uint32_t guessed = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    if (ids.guesses[c] != 0 && ids.guesses[c] != guesses[c]) return false;
    if (guesses[c] == 0) continue;
    const std::uint32_t bit = 1u << (guesses[c] - 'a');
    if (guessed & bit) return false;  // one plain letter for two coded letters
    guessed |= bit;
    if (ids.guesses[c] == 0) added[count++] = {static_cast<int>(c), guesses[c] - 'a'};
  }
  if (count == 0) return true;
  if (real_only && SpeltWhole(coded_word, guesses)) return false;  // a word spelt whole is listed, real or not
  // Where each added coded letter first stands in the word, or -1: then its plain letter
  // may stand nowhere in the word (the word's own letters are guessed otherwise or not at all).
  std::array<int, 26> place{};
  place.fill(-1);
  for (std::size_t i = 0; i < coded_word.size(); ++i) {
    const int k = solver::LetterIndex(coded_word[i]);
    if (k >= 0 && place[static_cast<std::size_t>(k)] < 0) place[static_cast<std::size_t>(k)] = static_cast<int>(i);
  }
  std::uint32_t excluded = 0;
  std::array<std::pair<std::size_t, char>, 26> locks{};
  std::size_t lock_count = 0;
  for (std::size_t a = 0; a < count; ++a) {
    const auto [coded, plain] = added[a];
    const int at = place[static_cast<std::size_t>(coded)];
    if (at < 0) {
      excluded |= 1u << plain;
    } else {
      locks[lock_count++] = {static_cast<std::size_t>(at), static_cast<char>('a' + plain)};
    }
  }
  std::size_t out = 0;
  for (std::size_t n = 0; n < ids.ids.size(); ++n) {
    if (ids.letters[n] & excluded) continue;
    if (lock_count > 0) {
      const std::string_view word = language_.Word(ids.ids[n]);
      bool fits = true;
      for (std::size_t l = 0; l < lock_count && fits; ++l) fits = word[locks[l].first] == locks[l].second;
      if (!fits) continue;
    }
    ids.ids[out] = ids.ids[n];
    ids.letters[out] = ids.letters[n];
    ++out;
  }
  ids.ids.resize(out);
  ids.letters.resize(out);
  ids.guesses = guesses;
  return true;
}

const LanguageWords::Ids& LanguageWords::IdsOf(const std::string& coded_word, const std::array<char, 26>& guesses,
                                               bool real_only, std::size_t bound) {
  Ids& ids = ids_[std::make_pair(coded_word, real_only)];
  if (ids.guesses == guesses && (ids.complete || ids.ids.size() > bound)) return ids;
  if (Narrow(coded_word, guesses, real_only, ids)) return ids;
  // One more than the bound tells a list cut short.
  ids.letters.clear();
  ids.ids = index_->CandidateIds(coded_word, guesses, bound + 1, nullptr, real_only, &ids.letters);
  ids.complete = ids.ids.size() <= bound;
  ids.guesses = guesses;
  return ids;
}

void LanguageWords::KeepBeside(const std::string& coded_word, const std::string& neighbour,
                               const std::vector<solver::WordId>& near, const std::array<char, 26>& guesses,
                               Ids& ids) {
  // The coded word's letters without a guess.
  std::array<bool, 26> open{};
  for (const char c : coded_word) {
    if (const int k = solver::LetterIndex(c); k >= 0 && guesses[static_cast<std::size_t>(k)] == 0) {
      open[static_cast<std::size_t>(k)] = true;
    }
  }
  // The neighbour's open letters that the coded word shares, and its other open ones.
  std::vector<std::size_t> shared_places, mine_places;  // places in the neighbour, in the coded word
  std::vector<std::size_t> other_places;
  std::array<bool, 26> seen{};
  for (std::size_t i = 0; i < neighbour.size(); ++i) {
    const int k = solver::LetterIndex(neighbour[i]);
    if (k < 0 || seen[static_cast<std::size_t>(k)] || guesses[static_cast<std::size_t>(k)] != 0) continue;
    seen[static_cast<std::size_t>(k)] = true;
    if (open[static_cast<std::size_t>(k)]) {
      shared_places.push_back(i);
      mine_places.push_back(coded_word.find(neighbour[i]));
    } else {
      other_places.push_back(i);
    }
  }
  std::vector<std::size_t> mine_only;  // the coded word's open letters that the neighbour lacks
  std::array<bool, 26> counted{};
  for (std::size_t i = 0; i < coded_word.size(); ++i) {
    const int k = solver::LetterIndex(coded_word[i]);
    if (k < 0 || !open[static_cast<std::size_t>(k)] || counted[static_cast<std::size_t>(k)]) continue;
    counted[static_cast<std::size_t>(k)] = true;
    if (neighbour.find(coded_word[i]) == std::string::npos) mine_only.push_back(i);
  }
  // Each neighbour word by the letters it gives the shared ones (five bits each, twelve
  // at most: a longer share is checked on its first twelve), with the set of plain
  // letters it gives its other open ones.
  const auto shared_key = [](std::string_view word, const std::vector<std::size_t>& places) {
    std::uint64_t code = 0;
    for (std::size_t n = 0; n < places.size() && n < 12; ++n)
      code = code << 5 | static_cast<std::uint64_t>(word[places[n]] - 'a' + 1);
    return code;
  };
  const auto others_of = [&](std::string_view word) {
    std::uint32_t others = 0;
    for (const std::size_t i : other_places) others |= 1u << (word[i] - 'a');
    return others;
  };
  const auto mine_of = [&](std::string_view word) {
    std::uint32_t mine = 0;
    for (const std::size_t i : mine_only) mine |= 1u << (word[i] - 'a');
    return mine;
  };
  // The neighbour's words grouped by the letters they give the shared places, made once
  // for as long as the guesses stand (a word typed letter by letter beside it, or another
  // word sharing the same of its letters, finds it made).
  if (groupings_.size() >= kRemembered) groupings_.clear();
  auto [place, made] = groupings_.try_emplace(std::make_tuple(neighbour, shared_places, other_places));
  Grouping& grouping = place->second;
  // Two shared places or fewer make a key below 1024 (five bits each): the words are then
  // laid out by key with where each key's begin (a counting sort, a look-up per word
  // beside them); more, sorted by key, a binary search per word.
  const bool direct = shared_places.size() <= 2;
  if (made) {
    if (direct) {
      grouping.starts.assign(kDirectKeys + 1, 0);
      for (const solver::WordId id : near) ++grouping.starts[shared_key(language_.Word(id), shared_places) + 1];
      for (std::size_t k = 0; k < kDirectKeys; ++k) grouping.starts[k + 1] += grouping.starts[k];
      std::vector<std::uint32_t> next(grouping.starts.begin(), grouping.starts.end() - 1);
      grouping.masks.resize(near.size());
      for (const solver::WordId id : near) {
        const std::string_view other = language_.Word(id);
        grouping.masks[next[shared_key(other, shared_places)]++] = others_of(other);
      }
    } else {
      auto& grouped = grouping.keys;
      grouped.reserve(near.size());
      for (const solver::WordId id : near) {
        const std::string_view other = language_.Word(id);
        grouped.emplace_back(shared_key(other, shared_places), others_of(other));
      }
      std::sort(grouped.begin(), grouped.end());
      grouped.erase(std::unique(grouped.begin(), grouped.end()), grouped.end());
    }
  }
  // A word of the coded word's is kept when some neighbour word gives the shared places its
  // letters and none of its other letters; the kept stay in their order.
  const auto beside = [&](std::string_view word) {
    const std::uint64_t shared = shared_key(word, mine_places);
    const std::uint32_t mine = mine_of(word);
    if (direct) {
      for (std::uint32_t i = grouping.starts[shared]; i < grouping.starts[shared + 1]; ++i) {
        if ((grouping.masks[i] & mine) == 0) return true;
      }
      return false;
    }
    const auto& grouped = grouping.keys;
    auto at = std::lower_bound(grouped.begin(), grouped.end(), std::make_pair(shared, std::uint32_t{0}));
    for (; at != grouped.end() && at->first == shared; ++at) {
      if ((at->second & mine) == 0) return true;
    }
    return false;
  };
  std::size_t out = 0;
  for (std::size_t n = 0; n < ids.ids.size(); ++n) {
    if (!beside(language_.Word(ids.ids[n]))) continue;
    ids.ids[out] = ids.ids[n];
    ids.letters[out] = ids.letters[n];
    ++out;
  }
  ids.ids.resize(out);
  ids.letters.resize(out);
}

const solver::CandidateList& LanguageWords::FittingBeside(const std::string& coded_word,
                                                          const std::vector<std::string>& neighbours,
                                                          const std::array<char, 26>& guesses_asked,
                                                          std::size_t limit, std::string_view first) {
  // A word longer than any of the dictionary's (a text typed without gaps) has none, and
  // its neighbours change nothing of that.
  if (coded_word.size() > index_->longest()) return kNoneFit;
  Forget(guesses_asked);
  auto key = std::make_tuple(coded_word, neighbours, limit, std::string(first));
  if (const auto found = checked_.find(key); found != checked_.end()) return found->second;
  if (checked_.size() >= kRemembered) checked_.clear();
  const std::array<char, 26> guesses = Lowered(guesses_asked);
  // A word that had too many words to check under the guesses before is counted first: it
  // mostly still has, and then its words need not be gathered.
  const auto before = ids_.find(std::make_pair(coded_word, true));
  const bool loose_before = before != ids_.end() && !before->second.complete;
  const bool loose = loose_before && Fitting(coded_word, guesses_asked, limit).total > kMostChecked;
  const Ids* mine = loose ? nullptr : &IdsOf(coded_word, guesses, true, kMostChecked);
  solver::CandidateList list;
  if (!mine || !mine->complete) {
    // Too many to check: the words as they fit, the wanted one first.
    const solver::CandidateList& plain = Fitting(coded_word, guesses_asked, limit);
    if (first.empty() || plain.words.empty() || plain.words.front() == first) return plain;
    if (std::find(plain.words.begin(), plain.words.end(), first) != plain.words.end() ||
        plain.total <= plain.words.size()) {
      return WithFirst(plain, plain, first);
    }
    const solver::CandidateList shown = plain;
    return WithFirst(shown, Fitting(coded_word, guesses_asked, std::max(limit, kFirstSought)), first);
  }
  // Each neighbour's words, and whether it constrains: some words, and not too many.
  std::vector<const Ids*> near(neighbours.size());
  std::vector<std::size_t> sizes(neighbours.size());
  for (std::size_t i = 0; i < neighbours.size(); ++i) {
    near[i] = &IdsOf(neighbours[i], guesses, false, kMostNeighbourWords);
    sizes[i] = near[i]->complete ? near[i]->ids.size() : kMostNeighbourWords + 1;
  }
  const auto constrains = [](std::size_t size) { return size > 0 && size <= kMostNeighbourWords; };
  Check& check = checks_[coded_word];
  // The words checked under fewer guesses stay checked beside every neighbour whose words
  // these guesses left as they were: words only narrow as guesses are added, and a pair
  // that went together then goes together now. A neighbour left without words constrains
  // no more, so the words it ruled out come back: then all are checked anew.
  bool narrowed = !mine->ids.empty() && check.neighbours == neighbours &&
                  check.neighbour_words.size() == sizes.size();
  for (std::size_t i = 0; narrowed && i < sizes.size(); ++i) {
    narrowed = !constrains(check.neighbour_words[i]) || constrains(sizes[i]);
  }
  narrowed = narrowed && Narrow(coded_word, guesses, true, check.kept);
  if (!narrowed) {
    check.kept = *mine;
    check.neighbours = neighbours;
  }
  for (std::size_t i = 0; i < neighbours.size() && !check.kept.ids.empty(); ++i) {
    if (!constrains(sizes[i])) continue;
    if (narrowed && constrains(check.neighbour_words[i]) && check.neighbour_words[i] == sizes[i]) continue;
    KeepBeside(coded_word, neighbours[i], near[i]->ids, guesses, check.kept);
  }
  check.neighbour_words = sizes;
  check.guesses = guesses;
  check.kept.guesses = guesses;
  list.total = check.kept.ids.size();
  bool first_listed = false;
  if (!first.empty()) {
    for (std::size_t n = 0; n < check.kept.ids.size() && n < kFirstSought && !first_listed; ++n) {
      first_listed = language_.Word(check.kept.ids[n]) == first;
    }
  }
  if (first_listed && limit > 0) list.words.emplace_back(first);
  for (std::size_t n = 0; n < check.kept.ids.size() && list.words.size() < limit; ++n) {
    const std::string_view word = language_.Word(check.kept.ids[n]);
    if (first_listed && word == first) continue;
    list.words.emplace_back(word);
  }
  return checked_.emplace(std::move(key), std::move(list)).first->second;
}

Assistant::Assistant(LanguageLoader load, KeptKeyFinder kept_key) : load_(load), kept_key_(kept_key) {}

void Assistant::FollowLanguage(std::string_view code) {
  fixed_language_ = solver::FindLanguageName(code);
  detect_language_ = fixed_language_ == nullptr;
}

const solver::Language* Assistant::Publish(const solver::LanguageName& name) {
  const solver::Language* table = solver::FindLanguage(name);
  if (!table) return nullptr;
  auto& words = words_by_language_[static_cast<std::size_t>(&name - solver::kLanguages.data())];
  if (!words) words = std::make_unique<LanguageWords>(*table);
  words_.store(words.get(), std::memory_order_release);
  return table;
}

Assistant::~Assistant() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (loader_.joinable()) loader_.join();
}

void Assistant::StartLoading() {
  // Started on the program's thread alone, the only one that asks: once started, no lock.
  if (!own_thread_ || loading_started_) return;  // without a thread LoadNow() loads
  std::lock_guard lock(mutex_);
  if (loading_started_) return;
  loading_started_ = true;
  loader_ = std::thread([this] { Work(); });
}

// The assistant's thread: loads the language, then judges each board asked for (a board
// with a kept plain text even without the language).
void Assistant::Work() {
  Load();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (stopping_) return;
        if (job_ || reading_job_ || PauseDue()) break;
        // A reading waiting for the typing pause wakes the thread when the pause is over;
        // each key meanwhile wakes it anyway, for its own lists.
        if (pause_job_ && typing_pause_ && !pause_passed_) {
          work_.wait_until(lock, pause_due_);
        } else {
          work_.wait(lock);
        }
      }
    }
    RunOneJob();
  }
}

void Assistant::Load() {
  const solver::Language* language = nullptr;
  if (fixed_language_ || detect_language_) {
    language = Publish(fixed_language_ ? *fixed_language_ : solver::kLanguages[0]);
  } else if ((language = load_())) {
    words_by_language_[0] = std::make_unique<LanguageWords>(*language);
    words_.store(words_by_language_[0].get(), std::memory_order_release);
  }
  {
    std::lock_guard done(mutex_);
    if (language) {
      language_.store(language, std::memory_order_release);
    } else {
      missing_.store(true, std::memory_order_release);
    }
    loaded_.notify_all();
    if (on_ready_) on_ready_(on_ready_context_);
  }
}

bool Assistant::PauseDue() const {
  if (!pause_job_) return false;
  return pause_passed_ || (typing_pause_ && std::chrono::steady_clock::now() >= pause_due_);
}

void Assistant::PassPause() {
  {
    std::lock_guard lock(mutex_);
    if (!pause_job_ || pause_passed_) return;
    pause_passed_ = true;
    work_.notify_all();
  }
  JudgeWaitingJob();  // without a thread: at once
}

std::optional<Assistant::Job> Assistant::TakeReadingJob() {
  std::optional<Job> taken;
  if (PauseDue() && (!reading_job_ || reading_job_->generation == pause_job_->generation)) {
    // The reading lists every word: the lists alone asked for the same cells are in it.
    taken = std::move(pause_job_);
    pause_job_.reset();
    pause_passed_ = false;
  } else if (reading_job_) {
    taken = std::move(reading_job_);
  }
  reading_job_.reset();
  return taken;
}

const std::optional<puzzles::TrueKey>& Assistant::KeptKeyOf(const Snapshot& board) {
  if (kept_for_ != board.cipher) {
    kept_ = kept_key_ ? kept_key_(board.cipher) : std::nullopt;
    kept_for_ = board.cipher;
  }
  return kept_;
}

std::string_view Assistant::KeptLanguage(const Snapshot& board) {
  const std::optional<puzzles::TrueKey>& kept = KeptKeyOf(board);
  return kept ? std::string_view(kept->language) : std::string_view();
}

const solver::Language* Assistant::TextLanguage(const Snapshot& board) {
  if (!detected_ || detected_for_ != board.cipher) {
    detected_ = &solver::ReadingLanguage({}, KeptLanguage(board),
                                         [&board] { return solver::DetectLanguage(board.reading); });
    detected_for_ = board.cipher;
  }
  const solver::Language* table = Publish(*detected_);
  if (table) language_.store(table, std::memory_order_release);
  return table ? table : language();
}

void Assistant::Read(const Job& job, const solver::Language* language) {
  SolverKey key;
  bool dropped = false;
  if (language && job.solve) {
    // In the language `wordloom solve` reads the text in (the one asked for, or as the
    // companion commands detect it), so that the panel's reading is the command's.
    if (detect_language_) language = TextLanguage(*job.board);
    {
      // The cells changed again meanwhile: a reading of them as they were is of no use.
      std::lock_guard lock(mutex_);
      dropped = (reading_job_ && reading_job_->generation != job.generation) ||
                (pause_job_ && pause_job_->generation != job.generation);
    }
    if (!dropped) {
      // With its doubt, as `wordloom solve` solves: the doubt may come upon a key more
      // likely than the search's, and that key is the reading (the doubt itself is not shown).
      const solver::Solution solution = solver::Solve(*language, job.board->reading, true, true);
      if (solution.consistent) key = solution.key;
    }
  }
  ReadLists lists;
  if (LanguageWords* words = language && !dropped ? ThreadWords() : nullptr) {
    const solver::BoardReading& reading = job.board->reading;
    for (std::size_t w = 0; w < reading.words.size(); ++w) {
      const std::string& coded = reading.words[w].text;
      if (lists.contains(coded)) continue;
      if (!job.solve && static_cast<int>(w) != job.listed_word) continue;
      ReadList& listed = lists[coded];
      listed.guesses = reading.guesses;
      listed.first = key ? ReadingOf(coded, *key) : std::string();
      listed.limit = MostListed(coded, job.columns, job.rows);
      listed.list = words->FittingBeside(coded, Neighbours(reading, w), reading.guesses, listed.limit,
                                         listed.first);
    }
  }
  std::unique_lock lock(mutex_);
  if (!dropped) {
    // The lists given back by the program's thread are freed here, after the lock.
    std::swap(read_lists_, lists);
    solver_key_ = key;
    read_generation_ = job.generation;
    read_solved_ = job.solve;
  }
  working_ = false;
  loaded_.notify_all();
  listed_.notify_all();
  if (on_ready_) on_ready_(on_ready_context_);
  lock.unlock();
  lists.clear();
}

bool Assistant::RunOneJob() {
  const solver::Language* language = this->language();
  Job job;
  {
    std::unique_lock lock(mutex_);
    if (!job_) {
      // The lists or the solver's reading: a hint asked for goes first.
      std::optional<Job> reading_job = TakeReadingJob();
      if (!reading_job) return false;
      working_ = true;
      lock.unlock();
      Read(*reading_job, language);
      return true;
    }
    job = std::move(*job_);
    job_.reset();
    working_ = true;
  }
  if (detect_language_ && language) {
    if (detected_ && detected_for_ == job.board->cipher) {
      // The text as the solver's reading found it (its guesses changed since).
      language = TextLanguage(*job.board);
    } else {
      // The language of the coded text as it now stands, by its shapes alone (the reading
      // finds it as the commands do); English when no other table is there.
      const solver::Language* detected = Publish(solver::ReadingLanguage(
          {}, KeptLanguage(*job.board), [this, &job] { return detector_.Detect(job.board->reading); }));
      if (detected) language_.store(language = detected, std::memory_order_release);
    }
  }
  if (!job.judge) {
    std::lock_guard done(mutex_);
    working_ = false;
    loaded_.notify_all();
    if (on_ready_) on_ready_(on_ready_context_);
    return true;
  }
  KeptKeyOf(*job.board);
  std::optional<judge::Judgement> judgement;
  if (kept_) {
    judgement = judge::JudgeByKept(job.board->reading, *kept_);
  } else if (language && solver::IsPatristocrat(job.board->reading)) {
    if (const solver::LetterStatistics* letters = solver::FindEnglishLetters()) {
      judgement = judge::Judge(*language, job.board->reading, std::nullopt, judge::kSuspectMargin, letters);
    } else {
      letters_missing_.store(true, std::memory_order_release);
    }
  } else if (language) {
    judgement = judge::Judge(*language, job.board->reading, std::nullopt);
  }
  std::lock_guard done(mutex_);
  judgement_ = std::move(judgement);
  judged_generation_ = job.generation;
  working_ = false;
  loaded_.notify_all();
  if (on_ready_) on_ready_(on_ready_context_);
  return true;
}

void Assistant::LoadNow() {
  if (own_thread_ || loading_started_) return;
  loading_started_ = true;
  Load();
  JudgeWaitingJob();
}

void Assistant::JudgeWaitingJob() {
  if (own_thread_ || !(language() || missing())) return;
  while (RunOneJob()) {
  }
}

bool Assistant::Ready() {
  StartLoading();
  std::lock_guard lock(mutex_);
  return Idle();
}

void Assistant::CallWhenReady(void (*on_ready)(void* context), void* context) {
  StartLoading();
  std::lock_guard lock(mutex_);
  on_ready_ = on_ready;
  on_ready_context_ = context;
  if (Idle() && on_ready) on_ready(context);
}

void Assistant::WaitUntilReady() {
  if (!own_thread_) return LoadNow();
  StartLoading();
  std::unique_lock lock(mutex_);
  loaded_.wait(lock, [this] { return Idle(); });
}

LanguageWords* Assistant::ThreadWords() {
  const WordSource* published = words_.load(std::memory_order_acquire);
  for (const auto& words : words_by_language_) {
    if (!words || words.get() != published) continue;
    auto& twin = twins_[words.get()];
    if (!twin) twin = words->Twin();
    return twin.get();
  }
  return nullptr;
}

SolverKey Assistant::CurrentReading(int columns, int rows, bool solve, int word, bool defer) {
  if (!cells_generation_ || !language()) return std::nullopt;
  {
    std::unique_lock lock(mutex_);
    // Made of these cells in either mode: moving on, or from mode to mode, needs no other.
    if (ReadFor(true)) return TakeReading();
    const std::uint64_t generation = *cells_generation_;
    if (solve) {
      pause_job_.reset();
      pause_passed_ = false;
    } else if (!pause_job_ || pause_job_->generation != generation) {
      // The pause starts with the cells as they now are; the thread's wait for it is set
      // when it is woken below.
      pause_job_ = Job{generation, board_, true, columns, rows, true, -1};
      pause_asked_ = true;
      pause_due_ = std::chrono::steady_clock::now() + typing_pause_.value_or(std::chrono::milliseconds{0});
      pause_passed_ = false;
      wake_pending_ = true;
    } else {
      pause_job_->columns = columns;
      pause_job_->rows = rows;
    }
    if (!solve && ReadFor(false)) return TakeReading();
    if (defer) {
      // A list of the cells as they were is of no use: the reading lists every word.
      if (reading_job_ && reading_job_->generation != generation) reading_job_.reset();
      return std::nullopt;
    }
    if (!reading_job_ || reading_job_->generation != generation || reading_job_->solve != solve ||
        reading_job_->listed_word != (solve ? -1 : word)) {
      reading_job_ = Job{generation, board_, true, columns, rows, solve, solve ? -1 : word};
      work_.notify_all();
      wake_pending_ = false;
    }
    if (own_thread_) {
      if (solve || preparing_) return std::nullopt;
      // The lists alone are soon made (the typed word's, in the language just detected):
      // the lines wait a moment for them, rather than make the list here and again there.
      listed_.wait_for(lock, kListsWait, [this] { return ReadFor(false) || stopping_; });
      return ReadFor(false) ? TakeReading() : std::nullopt;
    }
  }
  // Without a thread: read at once.
  JudgeWaitingJob();
  std::lock_guard lock(mutex_);
  return ReadFor(solve) ? TakeReading() : std::nullopt;
}

SolverKey Assistant::TakeReading() {
  if (lists_generation_ != cells_generation_ || lists_solved_ != read_solved_) {
    // The lists shown before go back, for the assistant's thread to free.
    std::swap(lists_, read_lists_);
    lists_generation_ = cells_generation_;
    lists_solved_ = read_solved_;
  }
  return read_solved_ ? solver_key_ : std::nullopt;
}

void Assistant::AskJudgement() {
  if (!cells_generation_) return;
  {
    std::lock_guard lock(mutex_);
    if (judged_generation_ == cells_generation_ || (job_ && job_->generation == *cells_generation_ && job_->judge))
      return;
    job_ = Job{*cells_generation_, board_, true};
    work_.notify_all();
  }
  JudgeWaitingJob();  // without a thread: at once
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
    if (reading().counts[c] == 0) continue;
    every_letter = true;
    if (reading().guesses[c] == 0) {
      every_letter = false;
      break;
    }
  }
  if (!every_letter || !reading().unclear.empty()) {
    verdict_ = Verdict{};
    verdict_generation_ = cells_generation_;
    return;
  }
  AskJudgement();
  const judge::Judgement* judgement = CurrentJudgement();
  if (!judgement) return;  // asked for: the next look takes it
  const bool was_solved = verdict_.solved;
  verdict_.solved = judgement->solved;
  verdict_.other_readings.clear();
  if (!verdict_.solved) {
    verdict_.time.clear();
    const solver::Language* words_language = language();
    for (const solver::CodedWord& word : reading().words) {
      if (!words_language) break;
      if (const auto other = solver::OtherReading(*words_language, word.text, judgement->reading.key,
                                                  judgement->reading.doubt)) {
        verdict_.other_readings.emplace(word.text, *other);
      }
    }
  } else if (!was_solved && clock_ && cipher_changed_at_) {
    const auto seconds = static_cast<long>(clock_() - *cipher_changed_at_);
    const long hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    const auto two = [](long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    verdict_.time = (hours > 0 ? std::to_string(hours) + ":" + two(minutes) : std::to_string(minutes)) + ":" +
                    two(rest);
  }
  verdict_generation_ = cells_generation_;
}

void Assistant::Follow(const view::BoardView& view) {
  if (cells_generation_ == view.cells_generation) return;
  const bool first = !cells_generation_;
  cells_generation_ = view.cells_generation;
  if (pause_asked_) {
    // The reading waiting for a pause was of the cells as they were: it goes, and with it
    // its hold on their board, which can then be changed in place.
    std::lock_guard lock(mutex_);
    pause_job_.reset();
    pause_passed_ = false;
    pause_asked_ = false;
  }
  bool cipher_changed = first;
  // Cells are short texts, mostly of one character: compared in place, copied only when changed.
  const auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.size() == 1 ? a[0] == b[0] : a == b);
  };
  // A letter typed over a letter changes no word's place on the board, only a letter of
  // it and the counts: the cells whose letter changed so, unless another change moved words.
  const auto letter_of = [](const std::string& cell) {
    return cell.size() == 1 ? solver::LetterIndex(cell[0]) : -1;
  };
  std::array<std::pair<int, int>, kBoardCells> retyped{};  // (cell, its letter before)
  std::size_t retyped_count = 0;
  bool words_moved = first;
  bool answers_changed = false;
  // A letter typed onto a blank cell: where it is the only change of the cipher cells it
  // may extend the board's last word (below).
  int filled = -1;
  int other_moves = 0;
  for (std::size_t i = 0; i < cells_.cipher.size(); ++i) {
    if (!same(cells_.cipher[i], view.cipher[i])) {
      const int before = letter_of(cells_.cipher[i]);
      if (before >= 0 && letter_of(view.cipher[i]) >= 0) {
        retyped[retyped_count++] = {static_cast<int>(i), before};
      } else {
        if (filled < 0 && solver::IsSpacesOnly(cells_.cipher[i]) && letter_of(view.cipher[i]) >= 0) {
          filled = static_cast<int>(i);
        } else {
          ++other_moves;
        }
        words_moved = true;
      }
      cells_.cipher[i] = view.cipher[i];
      cipher_changed = true;
    }
    if (!same(cells_.answer[i], view.answer[i])) {
      cells_.answer[i] = view.answer[i];
      answers_changed = true;
    }
  }
  // A job may still hold the board as it was: then it is changed in a copy.
  const auto own_board = [this] {
    if (board_.use_count() > 1) board_ = std::make_shared<Snapshot>(*board_);
  };
  // A guess in solve mode changes answer cells only: the words stay, the guesses are read again.
  // The letter filled in extends the last word when it stands right after that word's last
  // letter with only blank cells after it: ReadBoard would read every other word, its
  // separators, full stops and attribution as they were.
  const solver::BoardReading& was = board_->reading;
  const bool extends_last = !first && filled > 0 && other_moves == 0 && retyped_count == 0 && !was.words.empty() &&
                            was.word_of_cell[static_cast<std::size_t>(filled - 1)] ==
                                static_cast<int>(was.words.size() - 1) &&
                            letter_of(cells_.cipher[static_cast<std::size_t>(filled - 1)]) >= 0 &&
                            std::all_of(cells_.cipher.begin() + filled + 1, cells_.cipher.end(),
                                        [](const std::string& cell) { return solver::IsSpacesOnly(cell); });
  if (cipher_changed) {
    if (extends_last) {
      own_board();
      solver::BoardReading& reading = board_->reading;
      const auto at = static_cast<std::size_t>(filled);
      const int letter = letter_of(cells_.cipher[at]);
      ++reading.counts[static_cast<std::size_t>(letter)];
      solver::CodedWord& word = reading.words.back();
      word.text += static_cast<char>('A' + letter);
      word.cells.push_back(filled);
      reading.word_of_cell[at] = static_cast<int>(reading.words.size() - 1);
      board_->cipher[at] = cells_.cipher[at];
      if (answers_changed || !solver::IsSpacesOnly(cells_.answer[at])) solver::ReadGuesses(cells_, reading);
    } else if (words_moved) {
      auto board = std::make_shared<Snapshot>();
      board->reading = solver::ReadBoard(cells_);
      board->cipher = cells_.cipher;
      board_ = std::move(board);
    } else {
      // The board as read before with the letters typed over put in (as ReadBoard would read
      // them: the words, their cells and separators stand as they were). The guesses stay
      // as they were read unless a cell typed over holds a guess, or an answer changed.
      own_board();
      solver::BoardReading& reading = board_->reading;
      bool guesses_changed = answers_changed;
      for (std::size_t r = 0; r < retyped_count; ++r) {
        const auto [cell, before] = retyped[r];
        const auto at_cell = static_cast<std::size_t>(cell);
        const int after = letter_of(cells_.cipher[at_cell]);
        --reading.counts[static_cast<std::size_t>(before)];
        ++reading.counts[static_cast<std::size_t>(after)];
        solver::CodedWord& word = reading.words[static_cast<std::size_t>(reading.WordAt(cell))];
        const auto at = std::find(word.cells.begin(), word.cells.end(), cell);
        word.text[static_cast<std::size_t>(at - word.cells.begin())] = static_cast<char>('A' + after);
        board_->cipher[at_cell] = cells_.cipher[at_cell];
        guesses_changed = guesses_changed || !solver::IsSpacesOnly(cells_.answer[at_cell]);
      }
      if (guesses_changed) solver::ReadGuesses(cells_, reading);
    }
    const std::optional<double> now = clock_ ? std::optional<double>(clock_()) : std::nullopt;
    // The keys come faster than the pause when this change came within it of the one before.
    typing_ = typing_pause_ && own_thread_ && now && !first && cipher_changed_at_ &&
              *now - *cipher_changed_at_ < std::chrono::duration<double>(*typing_pause_).count();
    // While the keys come faster than the pause no word is listed, and the language is found
    // with the reading once the pause has passed (or by a judgement asked for meanwhile).
    if (detect_language_ && !typing_) {
      // The language is found again on the assistant's thread (a judgement of the board as
      // it was is of no use now); a judgement asked for meanwhile replaces this job and finds
      // it too.
      {
        std::lock_guard lock(mutex_);
        job_ = Job{view.cells_generation, board_, false};
        // The thread is woken once the lines have asked for all they need (the typed
        // word's list too): one wake for both jobs.
        wake_pending_ = true;
      }
      JudgeWaitingJob();  // without a thread: at once
    }
    if (now) cipher_changed_at_ = now;
    verdict_ = Verdict{};
  } else {
    own_board();
    solver::ReadGuesses(cells_, board_->reading);
  }
}

std::optional<GroupsReading> Assistant::Groups() {
  if (!solver::IsPatristocrat(reading())) return std::nullopt;
  AskJudgement();
  GroupsReading groups;
  if (const judge::Judgement* judgement = CurrentJudgement()) {
    groups.state = GroupsReading::State::kRead;
    groups.kept = judgement->kept;
    groups.agree = judgement->right;
    groups.disagree = judgement->wrong_count;
    groups.to_go = judgement->to_go;
  } else if (JudgedWithoutLanguage() && (missing() || letters_missing_.load(std::memory_order_acquire))) {
    groups.state = GroupsReading::State::kMissing;
  }
  return groups;
}

void Assistant::WakeIfPending() {
  std::lock_guard lock(mutex_);
  if (!wake_pending_) return;
  wake_pending_ = false;
  work_.notify_all();
}

void Assistant::Prepare(const view::BoardView& view, int columns, int rows) {
  preparing_ = true;
  Lines(view, columns, rows);
  preparing_ = false;
}

const std::vector<view::PanelLine>& Assistant::Lines(const view::BoardView& view, int columns, int rows) {
  StartLoading();
  WordSource* words = language() ? words_.load(std::memory_order_acquire) : nullptr;
  const bool working = view.screen == view::ProgramScreen::kEdit || view.screen == view::ProgramScreen::kSolve;
  if (working) {
    Follow(view);
    UpdateVerdict();
  }
  UpdateHint();
  // The solver's reading of the board, for the words listed; asked for once per change of
  // the cells, and shown once there. In edit mode every key typed changes the coded text,
  // and a solve takes longer than the keys come: there it is asked for once the text has
  // stood for the typing pause, and until then the assistant's thread lists the followed
  // word's words alone, once it has found the language of the text as typed.
  const bool solving = view.screen == view::ProgramScreen::kSolve;
  const int followed = working ? FollowedWordIndex(view, reading()) : -1;
  const bool listing = working && words != nullptr && followed >= 0 && !solver::IsPatristocrat(reading());
  int reading_known = 0;
  bool typing = false;
  SolverKey solver_key;
  if (listing) {
    // While the keys come faster than the typing pause the followed word's list is not made
    // at each key: it comes with the reading, for the word as it then stands.
    const bool defer = !solving && typing_;
    solver_key = CurrentReading(columns, rows, solving, followed, defer);
    // What the lines are made with, as taken (a reading that came since is taken next time).
    reading_known = lists_generation_ == cells_generation_ ? (lists_solved_ ? 2 : 1) : 0;
    typing = defer && reading_known == 0;
    // The language may have changed meanwhile (the text's, found again).
    words = language() ? words_.load(std::memory_order_acquire) : nullptr;
  } else if (pause_asked_) {
    // No words listed (another screen): the reading waits until they are again.
    std::lock_guard lock(mutex_);
    pause_job_.reset();
    pause_passed_ = false;
    pause_asked_ = false;
  }
  WakeIfPending();
  const Verdict verdict = working ? verdict_ : Verdict{};
  const std::optional<GroupsReading> groups = working ? Groups() : std::nullopt;
  if (preparing_) return lines_;
  const Made made{working ? view.cells_generation : 0,
                  followed,
                  view.screen,
                  view.refused_guess,
                  hint_.state,
                  hint_.hint.coded,
                  hint_.hint.plain,
                  hint_.hint.replaced_guess,
                  verdict,
                  groups,
                  reading_known,
                  typing,
                  words,
                  missing(),
                  columns,
                  rows};
  if (made_ != made) {
    const NoWords no_words = typing ? NoWords::kTyping : missing() ? NoWords::kMissing : NoWords::kLoading;
    std::optional<ListedWords> listed;
    if (words && listing && lists_generation_ == cells_generation_) listed.emplace(*words, lists_);
    WordSource* source = typing ? nullptr : listed ? &*listed : words;
    lines_ = working
                 ? PanelLines(view, reading(), columns, rows, source, hint_, verdict, no_words, solver_key, groups)
                 : PanelLines(view, solver::BoardReading{}, columns, rows, words, hint_, {}, no_words);
    made_ = made;
  }
  return lines_;
}

}  // namespace wordloom::assist
