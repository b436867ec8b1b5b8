#include "presenters/headless/headless_host.h"

#include "presenters/headless/dump.h"
#include "view/board_click.h"

namespace wordloom::headless {

HeadlessHost::HeadlessHost(std::vector<ScriptStep> steps, std::string dump_prefix, view::PanelSource* panel)
    : steps_(std::move(steps)),
      dump_prefix_(std::move(dump_prefix)),
      panel_(dump_prefix_.empty() ? nullptr : panel) {
  for (const ScriptStep& step : steps_) has_clicks_ = has_clicks_ || std::holds_alternative<ScriptClick>(step);
}

// The panel follows every key, as it does beside a live picture; a scripted run waits
// for the dictionary, so that the same keys always give the same panel.
bool HeadlessHost::ShowBoardView(const view::BoardView& view) {
  view_ = &view;
  if (!panel_) return has_clicks_;
  // The work the lines need is asked for first and waited for, so that they are made once.
  panel_->Prepare(view, view::kLeastPanelColumns, kPanelRows);
  panel_->WaitUntilReady();
  panel_lines_ = &panel_->Lines(view, view::kLeastPanelColumns, kPanelRows);
  // The lines may have asked for more (the board's judgement): wait for it too.
  if (!panel_->Ready()) {
    panel_->WaitUntilReady();
    panel_lines_ = &panel_->Lines(view, view::kLeastPanelColumns, kPanelRows);
  }
  return true;
}

void HeadlessHost::KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  // A first empty poll, or one over a changed picture: the program is still drawing.
  if (!quiet_.SecondOverSamePicture(screen)) return;
  Feed(screen, keys);
}

void HeadlessHost::AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  Feed(screen, keys);
}

// A dump is where a person looks at the screen: the keys have paused there, and the panel
// shows what it shows once they have (the solver's reading of a text typed). Elsewhere the
// keys come faster than the pause, whatever the time they took.
void HeadlessHost::PanelAfterPause() {
  if (!panel_ || !view_) return;
  panel_->PassPause();
  panel_->WaitUntilReady();
  panel_lines_ = &panel_->Lines(*view_, view::kLeastPanelColumns, kPanelRows);
  if (!panel_->Ready()) {
    panel_->WaitUntilReady();
    panel_lines_ = &panel_->Lines(*view_, view::kLeastPanelColumns, kPanelRows);
  }
}

void HeadlessHost::Feed(const platform::Screen& screen, platform::TypeAheadBuffer& keys) {
  quiet_.Reset();
  if (next_ < steps_.size() && std::holds_alternative<ScriptDump>(steps_[next_])) PanelAfterPause();
  while (next_ < steps_.size() && std::holds_alternative<ScriptDump>(steps_[next_])) {
    ++dumps_written_;
    WriteDump(screen, dump_prefix_.empty() ? "" : dump_prefix_ + "-" + std::to_string(dumps_written_));
    ++next_;
  }
  if (next_ >= steps_.size()) throw platform::ProcessExit{0};
  if (const auto* click = std::get_if<ScriptClick>(&steps_[next_])) {
    // As the live presenters do: the arrows from the cursor to the clicked cell, typed
    // one after another; a click anywhere else types nothing.
    std::vector<platform::Key> arrows;
    if (view_ && (view_->screen == view::ProgramScreen::kEdit || view_->screen == view::ProgramScreen::kSolve)) {
      if (const auto cell = view::BoardCellAt(click->row - 1, click->column - 1)) {
        arrows = view::CursorKeysTo(view_->cursor, *cell);
      }
    }
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_));
    std::vector<ScriptStep> typed;
    for (const platform::Key& key : arrows) typed.emplace_back(ScriptKey{key, false});
    steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(next_), typed.begin(), typed.end());
    Feed(screen, keys);
    return;
  }
  keys.Push(std::get<ScriptKey>(steps_[next_++]).key);
  while (next_ < steps_.size()) {
    const auto* key = std::get_if<ScriptKey>(&steps_[next_]);
    if (!key || !key->ahead) break;
    keys.Push(key->key);
    ++next_;
  }
}

void HeadlessHost::WriteDump(const platform::Screen& screen, const std::string& prefix) {
  text_dumps_.push_back(TextDump(screen, bells_));
  if (prefix.empty()) return;
  // The run's first failure is the one reported.
  std::string error;
  if (!WriteDumpFile(prefix + ".txt", text_dumps_.back(), error) && error_.empty()) error_ = error;
  if (!WritePng(screen, prefix + ".png", error) && error_.empty()) error_ = error;
  if (!panel_ || !panel_lines_) return;
  std::string panel;
  for (const auto& line : *panel_lines_) panel += line.text + '\n';
  if (!WriteDumpFile(prefix + ".panel.txt", panel, error) && error_.empty()) error_ = error;
}

void HeadlessHost::Finish(const platform::Screen& screen) {
  final_screen_ = screen;
  if (!dump_prefix_.empty()) PanelAfterPause();
  WriteDump(screen, dump_prefix_);
}

}  // namespace wordloom::headless
