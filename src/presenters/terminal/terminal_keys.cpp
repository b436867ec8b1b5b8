#include "presenters/terminal/terminal_keys.h"

#include <charconv>

#include "platform/cp437.h"

namespace wordloom::terminal {

namespace {

using platform::ExtendedKey;
using platform::Key;
using platform::Modifier;
namespace scan = platform::scan;

constexpr char32_t kEsc = 27;

std::vector<std::pair<std::string, Key>> BuildCapabilityKeys() {
  std::vector<std::pair<std::string, Key>> rows = {
      // The cursor block. Shift does not change what these keys give on the PC.
      {"kcuu1", ExtendedKey(scan::kUp)},
      {"kcud1", ExtendedKey(scan::kDown)},
      {"kcub1", ExtendedKey(scan::kLeft)},
      {"kcuf1", ExtendedKey(scan::kRight)},
      {"khome", ExtendedKey(scan::kHome)},
      {"kend", ExtendedKey(scan::kEnd)},
      {"kpp", ExtendedKey(scan::kPageUp)},
      {"knp", ExtendedKey(scan::kPageDown)},
      {"kich1", ExtendedKey(scan::kInsert)},
      {"kdch1", ExtendedKey(scan::kDelete)},
      {"kri", ExtendedKey(scan::kUp)},
      {"kUP", ExtendedKey(scan::kUp)},
      {"kind", ExtendedKey(scan::kDown)},
      {"kDN", ExtendedKey(scan::kDown)},
      {"kLFT", ExtendedKey(scan::kLeft)},
      {"kRIT", ExtendedKey(scan::kRight)},
      {"kHOM", ExtendedKey(scan::kHome)},
      {"kEND", ExtendedKey(scan::kEnd)},
      {"kPRV", ExtendedKey(scan::kPageUp)},
      {"kNXT", ExtendedKey(scan::kPageDown)},
      {"kIC", ExtendedKey(scan::kInsert)},
      {"kDC", ExtendedKey(scan::kDelete)},
      // Ctrl with the cursor keys that have a code of their own on the PC.
      {"kLFT5", ExtendedKey(scan::kCtrlLeft)},
      {"kRIT5", ExtendedKey(scan::kCtrlRight)},
      {"kEND5", ExtendedKey(scan::kCtrlEnd)},
      {"kNXT5", ExtendedKey(scan::kCtrlPageDown)},
      {"kHOM5", ExtendedKey(scan::kCtrlHome)},
      {"kPRV5", ExtendedKey(scan::kCtrlPageUp)},
      // The numeric keypad with Num Lock off gives the same as the cursor block.
      {"ka1", ExtendedKey(scan::kHome)},
      {"ka3", ExtendedKey(scan::kPageUp)},
      {"kc1", ExtendedKey(scan::kEnd)},
      {"kc3", ExtendedKey(scan::kPageDown)},
      {"kent", platform::CharacterKey(platform::chr::kEnter)},
      {"kbs", platform::CharacterKey(platform::chr::kBackspace)},
      {"kcbt", ExtendedKey(scan::kShiftTab)},
  };
  // Function keys by the xterm numbering: 1-12 alone, 13-24 with Shift, 25-36 with Ctrl,
  // 49-60 with Alt (37-48, Ctrl with Shift, have no PC code).
  constexpr std::pair<int, Modifier> kBanks[] = {
      {0, Modifier::kNone}, {12, Modifier::kShift}, {24, Modifier::kCtrl}, {48, Modifier::kAlt}};
  for (const auto& [offset, modifier] : kBanks) {
    for (int n = 1; n <= 12; ++n) {
      rows.emplace_back("kf" + std::to_string(offset + n), *platform::FunctionKey(n, modifier));
    }
  }
  return rows;
}

// The function key that `key` is, 1 to 12, with no modifier; 0 for any other key.
int PlainFunctionKeyNumber(const Key& key) {
  for (int n = 1; n <= 12; ++n) {
    if (key == *platform::FunctionKey(n, Modifier::kNone)) return n;
  }
  return 0;
}

// Alt held with `key`: terminals that do not encode Alt in the sequence send Esc first.
std::vector<Key> WithAlt(const std::optional<Key>& key) {
  if (!key) return {};
  const int n = PlainFunctionKeyNumber(*key);
  if (n == 0) return {};  // Alt with the cursor keys: the 84-key PC has no code for it
  return {*platform::FunctionKey(n, Modifier::kAlt)};
}

bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::vector<int> SequenceParameters(std::string_view text, bool& ok) {
  std::vector<int> values;
  ok = true;
  while (true) {
    const std::size_t end = text.find(';');
    const std::string_view part = text.substr(0, end);
    int value = 1;  // an empty parameter has the default value 1
    if (!part.empty()) {
      const auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (error != std::errc() || ptr != part.data() + part.size()) {
        ok = false;
        return {};
      }
    }
    values.push_back(value);
    if (end == std::string_view::npos) return values;
    text.remove_prefix(end + 1);
  }
}

// "kHOM" with modifier 1 is "khome" and so on: the unmodified keys keep their old names.
std::string ModifiedName(std::string_view plain, std::string_view shifted, int modifier) {
  if (modifier == 1) return std::string(plain);
  if (modifier == 2) return std::string(shifted);
  return std::string(shifted) + std::to_string(modifier);
}

// xterm numbers the function keys on in banks of 12: Shift, Ctrl, Ctrl-Shift, Alt,
// Alt-Shift. Other modifier sets have no name.
std::string FunctionKeyName(int number, int modifier) {
  int bank = 0;
  switch (modifier) {
    case 1:
      bank = 0;
      break;
    case 2:
      bank = 1;
      break;
    case 5:
      bank = 2;
      break;
    case 6:
      bank = 3;
      break;
    case 3:
      bank = 4;
      break;
    case 4:
      bank = 5;
      break;
    default:
      return "";
  }
  return "kf" + std::to_string(number + 12 * bank);
}

}  // namespace

const std::vector<std::pair<std::string, Key>>& CapabilityKeys() {
  static const auto rows = BuildCapabilityKeys();
  return rows;
}

std::optional<Key> KeyForCapability(std::string_view capability) {
  for (const auto& [name, key] : CapabilityKeys()) {
    if (name == capability) return key;
  }
  return std::nullopt;
}

std::optional<Key> KeyForCharacter(char32_t ch) {
  switch (ch) {
    case 0:
      return ExtendedKey(3);
    case 8:
    case 127:
      return platform::CharacterKey(platform::chr::kBackspace);
    case 28:
      return platform::CtrlBreakKey();
    default:
      break;
  }
  if (ch < 127) return platform::CharacterKey(static_cast<std::uint8_t>(ch));
  if (auto code = platform::UnicodeToCp437(ch)) return platform::CharacterKey(*code);
  return std::nullopt;
}

std::string XtermCapability(std::string_view sequence) {
  if (sequence.size() < 2 || (sequence[0] != '[' && sequence[0] != 'O')) return "";
  const char final_byte = sequence.back();
  // The Linux console's F1 to F5: Esc [ [ A to Esc [ [ E.
  if (sequence.size() == 3 && sequence[0] == '[' && sequence[1] == '[') {
    if (final_byte >= 'A' && final_byte <= 'E') return "kf" + std::to_string(final_byte - 'A' + 1);
    return "";
  }
  bool ok = false;
  const auto params = SequenceParameters(sequence.substr(1, sequence.size() - 2), ok);
  if (!ok || params.size() > 2) return "";
  const int modifier = params.size() == 2 ? params[1] : 1;
  if (modifier < 1 || modifier > 8) return "";

  if (final_byte == '~') {
    if (sequence[0] != '[' || sequence.size() < 3) return "";
    const int n = params[0];
    switch (n) {
      case 1:
      case 7:
        return ModifiedName("khome", "kHOM", modifier);
      case 2:
        return ModifiedName("kich1", "kIC", modifier);
      case 3:
        return ModifiedName("kdch1", "kDC", modifier);
      case 4:
      case 8:
        return ModifiedName("kend", "kEND", modifier);
      case 5:
        return ModifiedName("kpp", "kPRV", modifier);
      case 6:
        return ModifiedName("knp", "kNXT", modifier);
      default:
        break;
    }
    if (n >= 11 && n <= 15) return FunctionKeyName(n - 10, modifier);
    if (n >= 17 && n <= 21) return FunctionKeyName(n - 11, modifier);
    if (n == 23 || n == 24) return FunctionKeyName(n - 12, modifier);
    return "";
  }
  // Letter-ended keys carry no number of their own: no parameter, or 1 and the modifier.
  if (sequence.size() > 2 && params[0] != 1) return "";
  switch (final_byte) {
    case 'A':
      return modifier == 2 ? "kri" : ModifiedName("kcuu1", "kUP", modifier);
    case 'B':
      return modifier == 2 ? "kind" : ModifiedName("kcud1", "kDN", modifier);
    case 'C':
      return ModifiedName("kcuf1", "kRIT", modifier);
    case 'D':
      return ModifiedName("kcub1", "kLFT", modifier);
    case 'H':
      return ModifiedName("khome", "kHOM", modifier);
    case 'F':
      return ModifiedName("kend", "kEND", modifier);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKeyName(final_byte - 'P' + 1, modifier);
    case 'Z':
      return modifier == 1 ? "kcbt" : "";
    case 'M':
      return sequence[0] == 'O' && modifier == 1 ? "kent" : "";
    default:
      return "";
  }
}

std::unordered_map<int, Key> KeyCodesOf(const std::function<int(std::string_view)>& code_of) {
  std::unordered_map<int, Key> codes;
  for (const auto& [name, key] : CapabilityKeys()) {
    const int code = code_of(name);
    if (code > 0) codes.emplace(code, key);
  }
  return codes;
}

// ---- Decoding ----

std::optional<Key> KeyDecoder::KeyForCode(std::uint32_t code) const {
  const auto found = key_codes_.find(static_cast<int>(code));
  if (found == key_codes_.end()) return std::nullopt;
  return found->second;
}

std::vector<Key> KeyDecoder::Decode(const TerminalInput& input, const NextInput& next) const {
  if (input.key_code) {
    if (auto key = KeyForCode(input.value)) return {*key};
    return {};
  }
  if (input.value == kEsc) return DecodeAfterEsc(next);
  if (auto key = KeyForCharacter(input.value)) return {*key};
  return {};
}

std::vector<Key> KeyDecoder::DecodeAfterEsc(const NextInput& next) const {
  const auto after = next();
  if (!after) return {platform::CharacterKey(platform::chr::kEsc)};
  if (after->key_code) return WithAlt(KeyForCode(after->value));
  const char32_t c = after->value;
  if (c == '[' || c == 'O') return DecodeSequence(static_cast<char>(c), next);
  if (IsAsciiLetterOrDigit(c)) return {*platform::AltKey(static_cast<char>(c))};
  if (c != kEsc) return {};  // Alt with a key the PC gives no code for

  // Esc, Esc: Alt with a key whose own sequence starts with Esc, or Esc typed twice.
  const auto third = next();
  if (!third) {
    return {platform::CharacterKey(platform::chr::kEsc), platform::CharacterKey(platform::chr::kEsc)};
  }
  if (third->key_code) return WithAlt(KeyForCode(third->value));
  if (third->value == '[' || third->value == 'O') {
    const auto keys = DecodeSequence(static_cast<char>(third->value), next);
    return keys.empty() ? keys : WithAlt(keys.front());
  }
  // The first Esc stood alone; the second goes with what follows it.
  bool handed_back = false;
  const NextInput replay = [&]() -> std::optional<TerminalInput> {
    if (!handed_back) {
      handed_back = true;
      return third;
    }
    return next();
  };
  std::vector<Key> keys = {platform::CharacterKey(platform::chr::kEsc)};
  for (const Key& key : DecodeAfterEsc(replay)) keys.push_back(key);
  return keys;
}

std::vector<Key> KeyDecoder::DecodeSequence(char introducer, const NextInput& next) const {
  constexpr std::size_t kLongest = 16;  // longer is no key: give up rather than eat text
  std::string sequence(1, introducer);
  while (sequence.size() < kLongest) {
    const auto input = next();
    if (!input || input->key_code) return {};
    const char32_t c = input->value;
    if (c < 0x20 || c > 0x7E) return {};
    sequence.push_back(static_cast<char>(c));
    const bool linux_function_key = introducer == '[' && sequence == "[[";
    if (c >= 0x40 && !linux_function_key) break;
  }
  if (auto key = KeyForCapability(XtermCapability(sequence))) return {*key};
  return {};
}

}  // namespace wordloom::terminal
