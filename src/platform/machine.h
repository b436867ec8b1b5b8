// The stand-in PC: the picture, the keyboard's type-ahead buffer, the speaker and the
// end of the process, with a presenter (the host) that shows them to a person.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>

#include "platform/dos_files.h"
#include "platform/pc_keys.h"
#include "platform/screen.h"

namespace wordloom::platform {

// The BIOS keyboard buffer: keys wait here in the order typed until a read takes them.
class TypeAheadBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;  // as many keys as the PC's buffer holds

  // Adds a key; returns false (and drops it) when the buffer is full, as the PC does.
  bool Push(const Key& key);
  std::optional<Key> Take();
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void Clear() { keys_.clear(); }

 private:
  std::deque<Key> keys_;
};

// Thrown to end the process; caught only by the program's entry, which hands the picture
// back to the user and exits with `status`.
struct ProcessExit {
  int status = 0;
};

// The exit status of a program that a break (Ctrl-C) ends, as a shell gives one that
// SIGINT ended: 128 + 2.
inline constexpr int kBreakExitStatus = 130;

// What a presenter does for the machine. It holds no logic of the program: it shows the
// picture, turns the person's keys into PC keys, and sounds the bell.
class Host {
 public:
  virtual ~Host() = default;

  // The program polled and found no key waiting. The host may move keys typed since into
  // `keys`; the program sees them at its next read. A host may block here when polls keep
  // finding nothing and the picture has not changed, as long as it returns once a key
  // (or anything else worth a look) arrives.
  virtual void KeyboardIdle(const Screen& screen, TypeAheadBuffer& keys) = 0;

  // The program waits for a key with nothing waiting: return once `keys` holds one.
  // Either call may throw ProcessExit to end the run (the window was closed, a scripted
  // run used up its keys).
  virtual void AwaitKey(const Screen& screen, TypeAheadBuffer& keys) = 0;

  // As AwaitKey, but returns at `deadline` too, `keys` then perhaps still empty; for work
  // due while the person rests (the autosave of a program without threads). A host that
  // cannot wait with a limit returns false at once, without waiting.
  virtual bool AwaitKeyUntil(const Screen& /*screen*/, TypeAheadBuffer& /*keys*/,
                             std::chrono::steady_clock::time_point /*deadline*/) {
    return false;
  }

  virtual void Bell() = 0;

  // The process is ending: show the final picture and give the display back.
  virtual void Finish(const Screen& screen) = 0;
};

class Machine {
 public:
  // `current_directory` is where the DOS file services start (an absolute path).
  Machine(Host& host, std::filesystem::path current_directory)
      : host_(host), files_(std::move(current_directory)) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  TypeAheadBuffer& keyboard() { return keys_; }
  Host& host() { return host_; }
  DosFiles& files() { return files_; }

  // The oldest waiting key, or nothing at once when none is waiting.
  std::optional<Key> PollKey();
  // The oldest waiting key, waiting for one if need be.
  Key WaitKey();

  void Bell();
  int bells() const { return bells_; }

  [[noreturn]] void Exit(int status);

 private:
  Host& host_;
  Screen screen_;
  TypeAheadBuffer keys_;
  DosFiles files_;
  int bells_ = 0;
};

}  // namespace wordloom::platform
