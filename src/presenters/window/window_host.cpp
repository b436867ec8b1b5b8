#include "presenters/window/window_host.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "presenters/window/bell_tone.h"
#include "presenters/window/idle_gate.h"
#include "presenters/window/window_keys.h"
#include "presenters/window/window_panel.h"
#include "view/board_click.h"
#include "view/presenter.h"

namespace wordloom::window {

namespace {

using platform::Key;
using platform::Screen;
using platform::TypeAheadBuffer;

constexpr const char* kTitle = "WORDLOOM";
// The program starts in the working mode, so the window is sized for its picture.
constexpr int kFirstPictureWidth = 320;
constexpr int kFirstPictureHeight = 200;
// The sound system is shut again this long after the last bell, so that an idle
// program keeps no audio thread running (ALSA's device watcher polls, for one).
constexpr Uint32 kAudioLingerMs = 3 * kBellLengthMs;
// How long the window's size stands before it is drawn once more (see resized_at_).
constexpr Uint64 kResizeSettleMs = 250;

// Events the program has no use for; ignoring them keeps a moving mouse from waking a
// sleeping poll.
constexpr SDL_EventType kIgnoredEvents[] = {
    SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,      SDL_FINGERDOWN,
    SDL_FINGERUP,    SDL_FINGERMOTION,    SDL_MULTIGESTURE,  SDL_DOLLARGESTURE,   SDL_DOLLARRECORD,
    SDL_TEXTEDITING, SDL_TEXTEDITING_EXT, SDL_KEYMAPCHANGED, SDL_CLIPBOARDUPDATE, SDL_DROPFILE,
    SDL_DROPTEXT,    SDL_DROPBEGIN,       SDL_DROPCOMPLETE,
};

// Runs on SDL's timer thread: hands the audio check to the main thread as an event.
Uint32 PostAudioCheck(Uint32 /*interval*/, void* event_type) {
  SDL_Event event{};
  event.type = static_cast<Uint32>(reinterpret_cast<std::uintptr_t>(event_type));
  SDL_PushEvent(&event);
  return 0;  // once
}

// Runs on the assistant's loading thread: wakes the window to show what has come.
void PostPanelReady(void* event_type) {
  SDL_Event event{};
  event.type = static_cast<Uint32>(reinterpret_cast<std::uintptr_t>(event_type));
  SDL_PushEvent(&event);
}

// A streaming texture of 0xAARRGGBB pixels (SDL has no paletted textures: the 16 colours
// are expanded into it), made anew only when the size asked for changes.
class StreamingTexture {
 public:
  // Makes the texture `width` x `height` unless it is so already; true when it made it
  // anew (its pixels are then to be drawn), or tried to. get() is null when that failed.
  bool Fit(SDL_Renderer* renderer, int width, int height) {
    if (texture_ && width == width_ && height == height_) return false;
    Drop();
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    width_ = width;
    height_ = height;
    return true;
  }
  void Drop() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  SDL_Texture* get() const { return texture_; }

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

class WindowHost final : public view::Presenter {
 public:
  WindowHost(PixelShape shape, view::PanelSource* panel) : shape_(shape), panel_(panel) {}
  ~WindowHost() override { Close(); }
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool Open(std::string& error);

  void KeyboardIdle(const Screen& screen, TypeAheadBuffer& keys) override;
  void AwaitKey(const Screen& screen, TypeAheadBuffer& keys) override;
  void Bell() override;
  void Finish(const Screen& screen) override;
  bool ShowBoardView(const view::BoardView& view) override;

 private:
  // Each returns whether keys were typed into `keys`.
  bool Handle(const SDL_Event& event, TypeAheadBuffer& keys);
  bool DrainEvents(TypeAheadBuffer& keys);
  bool WaitForEvents(TypeAheadBuffer& keys);
  bool Type(const std::vector<Key>& typed, TypeAheadBuffer& keys);

  void PresentIfNeeded(const Screen& screen);
  void ToggleFullScreen();
  // The assistant's panel (window_panel.h), drawn beside the picture.
  void DrawPanel(const PanelLayout& layout);
  void ClickPanel(int x, int y);
  bool Click(int window_x, int window_y, TypeAheadBuffer& keys);
  bool MoveClickKeys(TypeAheadBuffer& keys);
  std::deque<Key> click_keys_;  // arrows of a click on the board, not yet in the buffer
  void ScheduleAudioCheck(Uint32 delay_ms);
  void CheckAudio();
  void CloseAudio();
  void Close();

  PixelShape shape_;
  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  StreamingTexture texture_;
  bool texture_current_ = false;  // the texture holds the picture of texture_generation_
  std::uint64_t texture_generation_ = 0;
  bool repaint_ = true;  // the window needs drawing even though the picture is the same
  // When the window last changed size or was shown again (SDL_GetTicks64), while a second
  // drawing after it is still to come: a frame drawn while the window system was still
  // settling the size may be laid out for the size before, and nothing else would come to
  // draw it again until a key.
  std::optional<Uint64> resized_at_;
  bool full_screen_ = false;

  KeyTranslator translator_;
  IdleGate idle_;

  bool audio_available_ = true;  // until the sound system fails once
  SDL_AudioDeviceID audio_device_ = 0;
  std::vector<std::int16_t> tone_;
  SDL_TimerID audio_timer_ = 0;
  Uint64 last_bell_ms_ = 0;
  Uint32 audio_event_ = 0;

  view::PanelSource* panel_ = nullptr;
  const view::BoardView* view_ = nullptr;  // the machine's, kept up to date
  std::vector<view::PanelLine> panel_lines_;
  PanelLayout panel_layout_;      // as last drawn
  PictureLayout picture_layout_;  // as last drawn, and its text grid
  int picture_columns_ = 0;
  int picture_rows_ = 0;
  bool panel_stale_ = true;  // the lines are to be asked for again
  StreamingTexture panel_texture_;
  Uint32 panel_event_ = 0;
};

// The SDL video drivers for the displays the environment names, or nothing for SDL's own
// choice.
const char* DisplayDrivers() {
  const auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
  };
  // Wayland's client library finds a display by name only in XDG_RUNTIME_DIR.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool wayland_reachable = named("WAYLAND_DISPLAY") && (wayland[0] == '/' || named("XDG_RUNTIME_DIR"));
  if (wayland_reachable) return named("DISPLAY") ? "wayland,x11" : "wayland";
  if (named("DISPLAY")) return "x11";
  return nullptr;
}

bool WindowHost::Open(std::string& error) {
  // A tool that waits for the user, not a game: let the screen saver and the desktop's
  // compositor work as for any other window.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Try only the kinds of display the environment names: a driver tried for nothing may
  // print its own complaints on standard error (Wayland's client library does).
  if (const char* drivers = DisplayDrivers(); drivers && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  // Without a display SDL falls back to drawing into memory, where nobody would see
  // the program, unless asked for that by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    error = "no display to show a window on";
    Close();
    return false;
  }

  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = panel_ ? InitialWindowSizeWithPanel(usable.w, usable.h, shape_)
                                 : InitialWindowSize(kFirstPictureWidth, kFirstPictureHeight, usable.w, usable.h,
                                                     shape_);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinimumWindowSize.width, kMinimumWindowSize.height);
  for (const SDL_EventType type : kIgnoredEvents) SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();

  audio_event_ = SDL_RegisterEvents(1);
  SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);  // a click on a board cell or the hint line
  if (panel_) {
    panel_event_ = SDL_RegisterEvents(1);
    panel_->CallWhenReady(PostPanelReady, reinterpret_cast<void*>(static_cast<std::uintptr_t>(panel_event_)));
  }

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void WindowHost::Close() {
  CloseAudio();
  if (panel_) panel_->CallWhenReady(nullptr, nullptr);
  panel_texture_.Drop();
  texture_.Drop();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_started_) SDL_Quit();
  sdl_started_ = false;
}

// ---- Keyboard ----

void WindowHost::KeyboardIdle(const Screen& screen, TypeAheadBuffer& keys) {
  const bool typed = DrainEvents(keys);
  PresentIfNeeded(screen);
  if (!idle_.ShouldWait(typed, screen.generation())) return;
  // The program polls in a tight loop over a picture that no longer changes: until
  // something arrives, every further poll would find nothing too, so sleep instead.
  if (WaitForEvents(keys)) idle_.Woken();
  PresentIfNeeded(screen);
}

void WindowHost::AwaitKey(const Screen& screen, TypeAheadBuffer& keys) {
  DrainEvents(keys);
  PresentIfNeeded(screen);
  while (keys.empty()) {
    WaitForEvents(keys);
    PresentIfNeeded(screen);
  }
  idle_.Woken();
}

bool WindowHost::DrainEvents(TypeAheadBuffer& keys) {
  bool typed = MoveClickKeys(keys);
  SDL_Event event;
  while (SDL_PollEvent(&event)) typed |= Handle(event, keys);
  typed |= Type(translator_.Flush(), keys);
  return typed;
}

bool WindowHost::WaitForEvents(TypeAheadBuffer& keys) {
  SDL_Event event;
  if (!click_keys_.empty()) return DrainEvents(keys);  // a click's arrows still to type
  if (resized_at_) {
    // Drawn once more when the size has stood for kResizeSettleMs.
    const Uint64 stood = SDL_GetTicks64() - *resized_at_;
    const int wait = stood >= kResizeSettleMs ? 0 : static_cast<int>(kResizeSettleMs - stood);
    if (!SDL_WaitEventTimeout(&event, wait)) {
      resized_at_.reset();
      repaint_ = true;
      return false;
    }
  } else if (!SDL_WaitEvent(&event)) {
    SDL_Delay(10);  // the event queue failed; don't spin on it
    return false;
  }
  const bool typed = Handle(event, keys);
  return DrainEvents(keys) || typed;
}

bool WindowHost::Handle(const SDL_Event& event, TypeAheadBuffer& keys) {
  switch (event.type) {
    case SDL_QUIT:
      throw platform::ProcessExit{0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw platform::ProcessExit{0};
        case SDL_WINDOWEVENT_FOCUS_LOST:
          translator_.Reset();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          repaint_ = true;
          resized_at_ = SDL_GetTicks64();
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN:
      if (IsFullScreenToggle(event.key.keysym.sym, event.key.keysym.mod)) {
        if (!event.key.repeat) ToggleFullScreen();
        return Type(translator_.Flush(), keys);
      }
      return Type(translator_.KeyDown(event.key.keysym.sym, event.key.keysym.mod), keys);
    case SDL_KEYUP:
      return Type(translator_.KeyUp(event.key.keysym.sym), keys);
    case SDL_TEXTINPUT:
      return Type(translator_.Text(event.text.text), keys);
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) return Click(event.button.x, event.button.y, keys);
      return false;
    case SDL_RENDER_DEVICE_RESET:
      // The texture's contents went with the device: make it afresh.
      texture_.Drop();
      texture_current_ = false;
      panel_texture_.Drop();
      panel_stale_ = true;
      repaint_ = true;
      return false;
    case SDL_RENDER_TARGETS_RESET:
      repaint_ = true;
      return false;
    default:
      if (event.type == audio_event_) CheckAudio();
      if (panel_ && event.type == panel_event_) panel_stale_ = true;
      return false;
  }
}

bool WindowHost::Type(const std::vector<Key>& typed, TypeAheadBuffer& keys) {
  for (const Key& key : typed) {
    // A full buffer drops the key with a beep, as the PC's keyboard handler does.
    if (!keys.Push(key)) Bell();
  }
  return !typed.empty();
}

// ---- Picture ----

void WindowHost::PresentIfNeeded(const Screen& screen) {
  const bool changed = !texture_current_ || screen.generation() != texture_generation_;
  if (!changed && !repaint_ && !(panel_ && panel_stale_)) return;
  repaint_ = false;

  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const auto& geometry = screen.geometry();
  const PanelLayout with_panel = panel_ ? LayOutWithPanel(geometry.width, geometry.height, output_width,
                                                          output_height, shape_)
                                        : PanelLayout{};
  // The panel yields while the picture beside it would be smaller than its own size.
  const bool panel_shown = panel_ && PanelLeavesPictureWhole(with_panel, geometry.width, geometry.height);
  if (!panel_shown) panel_layout_ = PanelLayout{};
  const PictureLayout layout = panel_shown ? with_panel.picture
                                           : LayOutPicture(geometry.width, geometry.height, output_width,
                                                           output_height, shape_);
  picture_layout_ = layout;
  picture_columns_ = geometry.columns;
  picture_rows_ = geometry.rows;
  if (layout.target.width == 0 || layout.target.height == 0) return;  // minimised

  const int width = geometry.width * layout.factor;
  const int height = geometry.height * layout.factor;
  if (texture_.Fit(renderer_, width, height)) texture_current_ = false;
  if (!texture_.get()) return;
  if (!texture_current_ || changed) {
    void* pixels = nullptr;
    int pitch_bytes = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch_bytes) != 0) return;
    ExpandPicture(screen, layout.factor, static_cast<std::uint32_t*>(pixels),
                  pitch_bytes / static_cast<int>(sizeof(std::uint32_t)));
    SDL_UnlockTexture(texture_.get());
    texture_generation_ = screen.generation();
    texture_current_ = true;
  }
  // Repeated pixels stay sharp. The last step, a shrink to the PC screen's shape, is
  // filtered, so that PC pixels of one size don't come out in two sizes.
  const bool exact = layout.target.width == width && layout.target.height == height;
  SDL_SetTextureScaleMode(texture_.get(), exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);

  const SDL_Rect target{layout.target.x, layout.target.y, layout.target.width, layout.target.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_.get(), nullptr, &target);
  if (panel_shown) DrawPanel(with_panel);
  SDL_RenderPresent(renderer_);
}

// ---- The assistant's panel ----

// The view is kept with or without the panel: a click on a board cell needs the cursor.
bool WindowHost::ShowBoardView(const view::BoardView& view) {
  view_ = &view;
  panel_stale_ = true;
  return true;
}

void WindowHost::DrawPanel(const PanelLayout& layout) {
  if (!view_ || layout.target.width <= 0 || layout.target.height <= 0) return;
  const bool resized = layout.columns != panel_layout_.columns || layout.rows != panel_layout_.rows ||
                       layout.factor != panel_layout_.factor;
  panel_layout_ = layout;
  const int width = layout.columns * kPanelGlyphWidth * layout.factor;
  const int height = layout.rows * kPanelGlyphHeight * layout.factor;
  if (panel_texture_.Fit(renderer_, width, height)) panel_stale_ = true;
  if (!panel_texture_.get()) return;
  if (panel_stale_ || resized) {
    panel_lines_ = panel_->Lines(*view_, layout.columns, layout.rows);
    panel_stale_ = false;
    void* pixels = nullptr;
    int pitch_bytes = 0;
    if (SDL_LockTexture(panel_texture_.get(), nullptr, &pixels, &pitch_bytes) != 0) return;
    const auto glyphs = DrawPanelPixels(panel_lines_, layout.columns, layout.rows);
    ExpandColourNumbers(glyphs.data(), layout.columns * kPanelGlyphWidth, layout.rows * kPanelGlyphHeight,
                        layout.factor, static_cast<std::uint32_t*>(pixels),
                        pitch_bytes / static_cast<int>(sizeof(std::uint32_t)));
    SDL_UnlockTexture(panel_texture_.get());
  }
  // Shrunk as the picture is: sharp when exact, filtered otherwise.
  const bool exact = layout.target.width == width && layout.target.height == height;
  SDL_SetTextureScaleMode(panel_texture_.get(), exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const SDL_Rect target{layout.target.x, layout.target.y, layout.target.width, layout.target.height};
  SDL_RenderCopy(renderer_, panel_texture_.get(), nullptr, &target);
}

// A click on a board cell in edit or solve mode types the arrows that take the cursor
// there; one on the panel's hint line asks for a hint.
bool WindowHost::Click(int window_x, int window_y, TypeAheadBuffer& keys) {
  // Mouse positions are in window units; the layout is in the renderer's pixels, which
  // differ on a display of high density.
  int window_width = 0, window_height = 0, output_width = 0, output_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  if (window_width <= 0 || window_height <= 0) return false;
  const int x = window_x * output_width / window_width, y = window_y * output_height / window_height;
  int row = 0, column = 0;
  if (view_ && (view_->screen == view::ProgramScreen::kEdit || view_->screen == view::ProgramScreen::kSolve) &&
      TextCellAt(picture_layout_, picture_columns_, picture_rows_, x, y, row, column)) {
    if (const auto cell = view::BoardCellAt(row, column)) {
      // The arrows wait in the buffer; more than it holds would be lost, so a far cell is
      // reached over several clicks' worth of keys only as the buffer empties.
      for (const Key& key : view::CursorKeysTo(view_->cursor, *cell)) click_keys_.push_back(key);
      return MoveClickKeys(keys);
    }
  }
  ClickPanel(x, y);
  return false;
}

bool WindowHost::MoveClickKeys(TypeAheadBuffer& keys) { return view::MoveQueuedKeys(click_keys_, keys); }

void WindowHost::ClickPanel(int x, int y) {
  if (!panel_) return;
  const int row = PanelRowAt(panel_layout_, x, y);
  if (row < 0 || row >= static_cast<int>(panel_lines_.size()) || !panel_lines_[static_cast<std::size_t>(row)].hint)
    return;
  panel_->AskHint();
  panel_stale_ = true;
}

void WindowHost::ToggleFullScreen() {
  full_screen_ = !full_screen_;
  SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  repaint_ = true;
}

// ---- Bell ----

void WindowHost::Bell() {
  // Without a sound device the bell is silent; the machine still counts it.
  if (!audio_available_) return;
  if (!audio_device_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_available_ = false;
      return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (!audio_device_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audio_available_ = false;
      return;
    }
    tone_ = BellTone(got.freq);
  }
  const auto tone_bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
  // Bells rung faster than they sound would pile up: one more waiting is enough.
  if (SDL_GetQueuedAudioSize(audio_device_) <= tone_bytes) {
    SDL_QueueAudio(audio_device_, tone_.data(), tone_bytes);
  }
  SDL_PauseAudioDevice(audio_device_, 0);
  last_bell_ms_ = SDL_GetTicks64();
  if (!audio_timer_) ScheduleAudioCheck(kAudioLingerMs);
}

void WindowHost::ScheduleAudioCheck(Uint32 delay_ms) {
  audio_timer_ = SDL_AddTimer(delay_ms, PostAudioCheck,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(audio_event_)));
}

void WindowHost::CheckAudio() {
  audio_timer_ = 0;
  if (!audio_device_) return;
  // Still sounding, or rung again lately: the device's own buffer may yet be playing.
  const Uint64 quiet_ms = SDL_GetTicks64() - last_bell_ms_;
  if (SDL_GetQueuedAudioSize(audio_device_) > 0 || quiet_ms < kAudioLingerMs) {
    ScheduleAudioCheck(kAudioLingerMs);
    return;
  }
  CloseAudio();
}

void WindowHost::CloseAudio() {
  if (audio_timer_) SDL_RemoveTimer(audio_timer_);
  audio_timer_ = 0;
  if (!audio_device_) return;
  SDL_CloseAudioDevice(audio_device_);
  audio_device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowHost::Finish(const Screen& /*screen*/) {
  // Nothing is left to show once the program has ended: the window closes with it.
  Close();
}

}  // namespace

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

std::unique_ptr<view::Presenter> OpenWindowHost(const WindowOptions& options, std::string& error) {
  auto host = std::make_unique<WindowHost>(options.shape, options.panel);
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace wordloom::window
