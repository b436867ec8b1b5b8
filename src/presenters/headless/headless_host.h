// The headless presenter: keys come from a script, pictures go to dump files. It acts as a
// person watching the screen: the next key is typed, a dump taken and the run ended only
// where an interactive presenter would go to sleep (a blocking key read, or a second empty
// poll over the same picture), so that every key meets the screen a person would see.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/quiet_polls.h"
#include "presenters/headless/key_script.h"
#include "view/board_view.h"
#include "view/presenter.h"

namespace wordloom::headless {

class HeadlessHost : public view::Presenter {
 public:
  // `dump_prefix` empty: no files; the final text dump goes to `final_text` only. With
  // `panel` and a prefix, each dump also writes the panel beside the picture as text
  // (PREFIX.panel.txt), view::kLeastPanelColumns x kPanelRows.
  HeadlessHost(std::vector<ScriptStep> steps, std::string dump_prefix, view::PanelSource* panel = nullptr);

  static constexpr int kPanelRows = 25;

  void KeyboardIdle(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void AwaitKey(const platform::Screen& screen, platform::TypeAheadBuffer& keys) override;
  void Bell() override { ++bells_; }
  bool ShowBoardView(const view::BoardView& view) override;
  void Finish(const platform::Screen& screen) override;

  // Every dump written so far, in order, the final one last.
  const std::vector<std::string>& text_dumps() const { return text_dumps_; }
  const std::string& error() const { return error_; }
  // The picture as the run ended.
  const platform::Screen& final_screen() const { return final_screen_; }
  int bells() const { return bells_; }

 private:
  // At a sleep point: writes the dumps due now, then types the next key with the keys
  // typed ahead of it; ends the run when the script is used up.
  void Feed(const platform::Screen& screen, platform::TypeAheadBuffer& keys);
  void WriteDump(const platform::Screen& screen, const std::string& prefix);
  // Before a dump: the panel's lines once the keys have paused.
  void PanelAfterPause();

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  platform::QuietPolls quiet_;
  std::string dump_prefix_;
  int dumps_written_ = 0;
  int bells_ = 0;
  std::vector<std::string> text_dumps_;
  std::string error_;
  platform::Screen final_screen_;
  view::PanelSource* panel_ = nullptr;
  const std::vector<view::PanelLine>* panel_lines_ = nullptr;
  // The board as last shown, for clicks (followed only when the script has clicks or a panel).
  const view::BoardView* view_ = nullptr;
  bool has_clicks_ = false;
};

}  // namespace wordloom::headless
