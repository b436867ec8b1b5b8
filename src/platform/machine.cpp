#include "platform/machine.h"

namespace wordloom::platform {

bool TypeAheadBuffer::Push(const Key& key) {
  if (keys_.size() >= kCapacity) return false;
  keys_.push_back(key);
  return true;
}

std::optional<Key> TypeAheadBuffer::Take() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<Key> Machine::PollKey() {
  if (auto key = keys_.Take()) return key;
  // Nothing waiting: this poll returns empty-handed, and whatever the host collects now
  // is there for the next one.
  host_.KeyboardIdle(screen_, keys_);
  return std::nullopt;
}

Key Machine::WaitKey() {
  while (keys_.empty()) host_.AwaitKey(screen_, keys_);
  return *keys_.Take();
}

void Machine::Bell() {
  ++bells_;
  host_.Bell();
}

void Machine::Exit(int status) { throw ProcessExit{status}; }

}  // namespace wordloom::platform
