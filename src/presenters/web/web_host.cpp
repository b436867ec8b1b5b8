#include "presenters/web/web_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "view/board_click.h"
#include "platform/quiet_polls.h"
#include "presenters/web/web_keys.h"

// What the page's script does for the host (web/library_wordloom.js).
extern "C" {
// Shows `width` x `height` colour numbers (colour 0 in colour number `background`).
void wordloom_present(const std::uint8_t* pixels, int width, int height, int background);
// Takes the oldest key event the page has queued: 0 when there is none, else 1 for a key
// going down and 2 for one going up, with the modifier bits (1 Shift, 2 Ctrl, 4 Alt,
// 8 AltGraph, 16 Num Lock) from bit 4 up; `key` and `code` get KeyboardEvent's strings.
// 3 is a focus lost (the modifiers may have been released unseen); 4 a click on the
// picture at the text cell whose row and column (0-based) `key` gives as "ROW,COLUMN".
int wordloom_next_key_event(char* key, int key_size, char* code, int code_size);
// Gives the page back to the browser until a key event (or a request of the page)
// arrives, or `milliseconds` have passed when it is not negative. Asynchronous: the
// program's stack is unwound and rewound by Asyncify.
void wordloom_wait_for_input(int milliseconds);
void wordloom_bell();
// Takes the oldest request of the page (web_host.h): 0 when there is none, else 1 with
// its strings; a string longer than its buffer is cut.
int wordloom_next_request(char* kind, int kind_size, char* name, int name_size, char* text, int text_size);
void wordloom_request_done(const char* answer);
void wordloom_program_ended(int status);
// The board view for the page's panel, as text (see ViewText).
void wordloom_board_view(const char* text);
}

namespace wordloom::web {

namespace {

void AppendHex(std::string& out, const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
}

// The view for the assistant's worker (src/web_worker/assist_worker.cpp reads it): the
// screen's number, the cursor, the cells' generation and the refused guess, one a line,
// then the coded cells and the answers, each a line of hex fields separated by commas
// (the board's kept key follows, on a line of its own).
std::string ViewText(const view::BoardView& view) {
  std::string text = std::to_string(static_cast<int>(view.screen)) + "\n" + std::to_string(view.cursor) + "\n" +
                     std::to_string(view.cells_generation) + "\n";
  AppendHex(text, view.refused_guess);
  for (const auto* cells : {&view.cipher, &view.answer}) {
    text += '\n';
    for (std::size_t i = 0; i < cells->size(); ++i) {
      if (i) text += ',';
      AppendHex(text, (*cells)[i]);
    }
  }
  return text;
}

using platform::Screen;
using platform::TypeAheadBuffer;

class WebHost final : public view::Presenter {
 public:
  WebHost(PageRequest request, KeptKeyOfView kept_key)
      : request_(std::move(request)), kept_key_(std::move(kept_key)) {}

  void KeyboardIdle(const Screen& screen, TypeAheadBuffer& keys) override {
    const bool typed = TakeEvents(keys);
    Present(screen);
    if (typed) {
      quiet_.Reset();
      return;
    }
    // The program polls over a picture that no longer changes: every further poll would
    // find nothing too until something arrives, so give the page back until then.
    if (!quiet_.SecondOverSamePicture(screen)) return;
    wordloom_wait_for_input(-1);
    if (TakeEvents(keys)) quiet_.Reset();
    Present(screen);
  }

  void AwaitKey(const Screen& screen, TypeAheadBuffer& keys) override {
    TakeEvents(keys);
    Present(screen);
    while (keys.empty()) {
      wordloom_wait_for_input(-1);
      TakeEvents(keys);
      Present(screen);
    }
    quiet_.Reset();
  }

  bool AwaitKeyUntil(const Screen& screen, TypeAheadBuffer& keys,
                     std::chrono::steady_clock::time_point deadline) override {
    TakeEvents(keys);
    Present(screen);
    while (keys.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      wordloom_wait_for_input(static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60'000)));
      TakeEvents(keys);
      Present(screen);
    }
    if (!keys.empty()) quiet_.Reset();
    return true;
  }

  void Bell() override { wordloom_bell(); }

  // Kept for clicks on the board: which screen, and where the cursor is.
  bool ShowBoardView(const view::BoardView& view) override {
    view_ = &view;
    // Looked up again only when the coded cells change.
    if (kept_key_ && (!kept_for_ || kept_for_->cipher != view.cipher)) {
      kept_ = kept_key_(view);
      kept_for_ = view;
    }
    wordloom_board_view((ViewText(view) + "\n" + kept_).c_str());
    return true;
  }

  void Finish(const Screen& screen) override { Present(screen, true); }

 private:
  // Moves the keys typed since into `keys`; returns whether there were any. Answers the
  // page's requests on the way.
  bool TakeEvents(TypeAheadBuffer& keys) {
    AnswerRequests();
    bool typed = false;
    std::array<char, 64> key{};
    std::array<char, 64> code{};
    for (;;) {
      const int event = wordloom_next_key_event(key.data(), static_cast<int>(key.size()), code.data(),
                                                static_cast<int>(code.size()));
      const int kind = event & 15;
      if (kind == 0) break;
      if (kind == 3) {
        translator_.Reset();
        continue;
      }
      if (kind == 4) {
        Click(key.data());
        continue;
      }
      const int bits = event >> 4;
      const KeyModifiers modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                                   (bits & 16) != 0};
      const auto typed_keys = kind == 1 ? translator_.KeyDown(key.data(), code.data(), modifiers)
                                        : translator_.KeyUp(key.data(), code.data());
      for (const auto& typed_key : typed_keys) {
        // A full buffer drops the key with a beep, as the PC's keyboard handler does.
        if (!keys.Push(typed_key)) Bell();
        typed = true;
      }
    }
    return MoveClickKeys(keys) || typed;
  }

  // A click on a board cell in edit or solve mode types the arrows that take the cursor
  // there, as a click in the window does; anywhere else it types nothing.
  void Click(const char* cell_text) {
    int row = -1, column = -1;
    if (std::sscanf(cell_text, "%d,%d", &row, &column) != 2 || !view_) return;
    if (view_->screen != view::ProgramScreen::kEdit && view_->screen != view::ProgramScreen::kSolve) return;
    if (const auto cell = view::BoardCellAt(row, column)) {
      for (const platform::Key& arrow : view::CursorKeysTo(view_->cursor, *cell)) click_keys_.push_back(arrow);
    }
  }

  // The arrows wait here while the buffer is full, and go into it as it empties.
  bool MoveClickKeys(TypeAheadBuffer& keys) { return view::MoveQueuedKeys(click_keys_, keys); }

  void AnswerRequests() {
    std::array<char, 16> kind{};
    std::array<char, 64> name{};
    while (wordloom_next_request(kind.data(), static_cast<int>(kind.size()), name.data(),
                                 static_cast<int>(name.size()), request_text_.data(),
                                 static_cast<int>(request_text_.size()))) {
      const std::string_view asked = kind.data();
      const std::string answer = asked == "fill" ? FillIn(request_text_.data())
                                 : request_      ? request_(asked, name.data(), request_text_.data())
                                                 : std::string();
      wordloom_request_done(answer.c_str());
    }
  }

  // The page's "Fill in" of a solution: its text names answer cells and their letters
  // ("12=e,13=e"), then, on a line each, the coded cells and the answers of the board it
  // was found for, as the view's text has them (a blank answer empty). In solve mode the
  // host types each letter over a cell of its coded letter, after the arrows that take the
  // cursor there, as a person would; the program takes each guess by its own rules. A
  // coded letter only some of whose cells are named (others hold a guess) is left alone,
  // as a guess of it would change them all.
  std::string FillIn(std::string_view text) {
    if (!view_ || view_->screen != view::ProgramScreen::kSolve)
      return "error Fill in works in solve mode: press Enter in edit mode, then Fill in again.";
    const std::size_t first_end = text.find('\n');
    std::string_view filled = text.substr(0, first_end);
    std::string cells;
    for (std::size_t i = 0; i < view_->cipher.size(); ++i) {
      if (i) cells += ',';
      AppendHex(cells, view_->cipher[i]);
    }
    cells += '\n';
    for (std::size_t i = 0; i < view_->answer.size(); ++i) {
      if (i) cells += ',';
      if (view_->answer[i] != " ") AppendHex(cells, view_->answer[i]);
    }
    if (first_end == std::string_view::npos || text.substr(first_end + 1) != cells)
      return "error The board has changed since it was solved: Solve again.";
    const auto folded = [](std::string coded) {
      for (char& c : coded) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      return coded;
    };
    std::array<char, kBoardCells + 1> letter_of{};
    while (!filled.empty()) {
      const std::size_t comma = filled.find(',');
      const std::string_view item = filled.substr(0, comma);
      filled = comma == std::string_view::npos ? std::string_view{} : filled.substr(comma + 1);
      int cell = 0;
      char letter = 0;
      if (std::sscanf(std::string(item).c_str(), "%d=%c", &cell, &letter) == 2 && cell >= 1 &&
          cell <= kBoardCells && letter >= 'a' && letter <= 'z')
        letter_of[static_cast<std::size_t>(cell)] = letter;
    }
    int from = view_->cursor, typed = 0;
    std::string left;
    std::vector<std::string> done;
    for (int cell = 1; cell <= kBoardCells; ++cell) {
      const char letter = letter_of[static_cast<std::size_t>(cell)];
      if (!letter) continue;
      const std::string coded = folded(view_->cipher[static_cast<std::size_t>(cell - 1)]);
      if (std::find(done.begin(), done.end(), coded) != done.end()) continue;
      done.push_back(coded);
      bool whole = true;
      for (int other = 1; other <= kBoardCells; ++other) {
        if (folded(view_->cipher[static_cast<std::size_t>(other - 1)]) == coded &&
            letter_of[static_cast<std::size_t>(other)] != letter)
          whole = false;
      }
      if (!whole) {
        left += (left.empty() ? "" : ", ") + coded;
        continue;
      }
      for (const platform::Key& arrow : view::CursorKeysTo(from, cell)) click_keys_.push_back(arrow);
      click_keys_.push_back(platform::CharacterKey(static_cast<std::uint8_t>(letter)));
      from = cell;
      ++typed;
    }
    std::string answer = "ok Filled in " + std::to_string(typed) + (typed == 1 ? " letter." : " letters.");
    if (!left.empty()) answer += " Left as they are, with guesses in some of their cells: " + left + ".";
    return answer;
  }

  void Present(const Screen& screen, bool always = false) {
    if (!always && shown_ && screen.generation() == shown_generation_) return;
    const auto& geometry = screen.geometry();
    wordloom_present(screen.pixels().data(), geometry.width, geometry.height, screen.background());
    shown_ = true;
    shown_generation_ = screen.generation();
  }

  // A board text is at most 120 characters; an import box's text is cut well above that.
  static constexpr std::size_t kMaxRequestText = 4096;

  PageRequest request_;
  KeptKeyOfView kept_key_;
  std::optional<view::BoardView> kept_for_;
  std::string kept_;
  std::vector<char> request_text_ = std::vector<char>(kMaxRequestText);
  KeyTranslator translator_;
  const view::BoardView* view_ = nullptr;
  std::deque<platform::Key> click_keys_;
  platform::QuietPolls quiet_;
  bool shown_ = false;
  std::uint64_t shown_generation_ = 0;
};

}  // namespace

std::unique_ptr<view::Presenter> MakeWebHost(PageRequest request, KeptKeyOfView kept_key) {
  return std::make_unique<WebHost>(std::move(request), std::move(kept_key));
}

void ProgramEnded(int status) { wordloom_program_ended(status); }

}  // namespace wordloom::web
