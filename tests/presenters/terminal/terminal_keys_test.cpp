// Built only with the terminal presenter.
#ifdef WORDLOOM_HAVE_TERMINAL

#include "presenters/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace wordloom::terminal {
namespace {

using platform::Key;

// A Key holds a character code, a scan code and a flag. Keys that type no character have code 0
// and are told apart by the scan code alone, so Extended(75) is the Left key and not the letter K,
// which is Character(75).
Key Extended(int scan) { return Key{0, static_cast<std::uint8_t>(scan), false}; }
// The scan code stays 0, so a comparison with this key also checks that the code under test fills
// in none for a typed character. Codes from 128 up are code page 437 positions, not Unicode.
Key Character(int code) { return Key{static_cast<std::uint8_t>(code), 0, false}; }

// ---- Escape sequences to terminfo names ----

struct SequenceCase {
  std::string sequence;  // without its Esc
  // Empty when the sequence names no key.
  std::string capability;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// struct. Without it a failure shows the raw bytes of the case.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << "Esc " << c.sequence; }

class XtermSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(XtermSequence, NamesTheKey) { EXPECT_EQ(XtermCapability(GetParam().sequence), GetParam().capability); }

// The number after the semicolon is 1 plus the modifiers: Shift 1, Alt 2, Ctrl 4. Cursor and
// editing keys carry it in the name, as in kLFT5, while Shift has names of its own, such as kri.
// Function keys move on by twelves: Shift adds 12, Ctrl 24, Ctrl-Shift 36, Alt 48 and Alt-Shift
// 60. So [1;5Q is F2 with Ctrl, 2 + 24 = kf26, and [1;4R is F3 with Alt and Shift, 3 + 60 = kf63.
// Alt with Ctrl, 7, has no name.
INSTANTIATE_TEST_SUITE_P(
    Keys, XtermSequence,
    ::testing::Values(SequenceCase{"[A", "kcuu1"}, SequenceCase{"OA", "kcuu1"}, SequenceCase{"[D", "kcub1"},
                      SequenceCase{"[1;2A", "kri"}, SequenceCase{"[1;2B", "kind"}, SequenceCase{"[1;5D", "kLFT5"},
                      SequenceCase{"[1;5C", "kRIT5"}, SequenceCase{"[1;3A", "kUP3"}, SequenceCase{"[1;5B", "kDN5"},
                      SequenceCase{"[H", "khome"}, SequenceCase{"OF", "kend"}, SequenceCase{"[1;5H", "kHOM5"},
                      SequenceCase{"[1~", "khome"}, SequenceCase{"[7~", "khome"}, SequenceCase{"[4~", "kend"},
                      SequenceCase{"[8~", "kend"}, SequenceCase{"[2~", "kich1"}, SequenceCase{"[3~", "kdch1"},
                      SequenceCase{"[3;2~", "kDC"}, SequenceCase{"[5~", "kpp"}, SequenceCase{"[6~", "knp"},
                      SequenceCase{"[5;5~", "kPRV5"}, SequenceCase{"[6;5~", "kNXT5"}, SequenceCase{"OP", "kf1"},
                      SequenceCase{"OS", "kf4"}, SequenceCase{"[11~", "kf1"}, SequenceCase{"[15~", "kf5"},
                      SequenceCase{"[17~", "kf6"}, SequenceCase{"[21~", "kf10"}, SequenceCase{"[23~", "kf11"},
                      SequenceCase{"[24~", "kf12"}, SequenceCase{"[1;2P", "kf13"}, SequenceCase{"[15;2~", "kf17"},
                      SequenceCase{"[1;5Q", "kf26"}, SequenceCase{"[24;5~", "kf36"}, SequenceCase{"[1;3P", "kf49"},
                      SequenceCase{"[24;3~", "kf60"}, SequenceCase{"[1;6P", "kf37"}, SequenceCase{"[1;4R", "kf63"},
                      SequenceCase{"[1;7P", ""}, SequenceCase{"[[A", "kf1"}, SequenceCase{"[[E", "kf5"},
                      SequenceCase{"[Z", "kcbt"}, SequenceCase{"OM", "kent"},
                      // Not keys: bracketed paste, a device report, a modifier out of range, junk.
                      SequenceCase{"[200~", ""}, SequenceCase{"[?1;2c", ""}, SequenceCase{"[1;9D", ""},
                      SequenceCase{"[2;5D", ""}, SequenceCase{"[M", ""}, SequenceCase{"[", ""},
                      SequenceCase{"[[F", ""}),
    ::wordloom::testing::PrintedName());

// ---- The table ----

struct CapabilityCase {
  std::string capability;
  int scan;  // the PC's scan code for the key
};

void PrintTo(const CapabilityCase& c, std::ostream* out) { *out << c.capability; }

class CapabilityToPcKey : public ::testing::TestWithParam<CapabilityCase> {};

// KeyForCapability returns an optional. An empty one never equals a Key, so a name missing from
// the table fails here too.
TEST_P(CapabilityToPcKey, GivesTheScanCode) {
  EXPECT_EQ(KeyForCapability(GetParam().capability), Extended(GetParam().scan));
}

// F1 to F10 run on from a base for each modifier: 59 plain, 84 with Shift, 94 with Ctrl, 104 with
// Alt. Thus kf22, Shift-F10, is 84 + 9 = 93. F11 and F12 lie outside those runs, from 133 on.
// Shifted cursor and editing keys give the code of the plain key: kLFT is 75 like kcub1.
INSTANTIATE_TEST_SUITE_P(
    PcScanCodes, CapabilityToPcKey,
    ::testing::Values(CapabilityCase{"kf1", 59}, CapabilityCase{"kf2", 60}, CapabilityCase{"kf3", 61},
                      CapabilityCase{"kf4", 62}, CapabilityCase{"kf5", 63}, CapabilityCase{"kf7", 65},
                      CapabilityCase{"kf10", 68}, CapabilityCase{"kf11", 133}, CapabilityCase{"kf12", 134},
                      CapabilityCase{"kf13", 84}, CapabilityCase{"kf22", 93}, CapabilityCase{"kf23", 135},
                      CapabilityCase{"kf25", 94}, CapabilityCase{"kf34", 103}, CapabilityCase{"kf36", 138},
                      CapabilityCase{"kf49", 104}, CapabilityCase{"kf58", 113}, CapabilityCase{"kf59", 139},
                      CapabilityCase{"kcuu1", 72}, CapabilityCase{"kcub1", 75}, CapabilityCase{"kcuf1", 77},
                      CapabilityCase{"kcud1", 80}, CapabilityCase{"kdch1", 83}, CapabilityCase{"kich1", 82},
                      CapabilityCase{"khome", 71}, CapabilityCase{"kend", 79}, CapabilityCase{"kpp", 73},
                      CapabilityCase{"knp", 81}, CapabilityCase{"kcbt", 15}, CapabilityCase{"kLFT", 75},
                      CapabilityCase{"kri", 72}, CapabilityCase{"kDC", 83}, CapabilityCase{"kLFT5", 115},
                      CapabilityCase{"kRIT5", 116}, CapabilityCase{"kEND5", 117}, CapabilityCase{"kNXT5", 118},
                      CapabilityCase{"kHOM5", 119}, CapabilityCase{"kPRV5", 132}, CapabilityCase{"ka1", 71},
                      CapabilityCase{"kc3", 81}),
    ::wordloom::testing::PrintedName());

// A name can be valid and still have no PC key: XtermCapability gives kf37 for [1;6P and kDN5 for
// [1;5B, and both end here with an empty optional.
TEST(CapabilityKeys, KeysThe84KeyPcLacksGiveNothing) {
  for (const char* name : {"kUP5", "kDN5", "kLFT3", "kIC5", "kDC5", "kf37", "kf48", "kf61", "kb2"}) {
    EXPECT_FALSE(KeyForCapability(name).has_value()) << name;
  }
}

// These two stand apart from the table above because its test expects a scan code for each name,
// and these give a character code with scan code 0.
TEST(CapabilityKeys, EnterAndBackspaceOfTheKeypadAreCharacters) {
  EXPECT_EQ(KeyForCapability("kent"), Character(13));
  EXPECT_EQ(KeyForCapability("kbs"), Character(8));
}

// ---- Characters ----

struct CharacterCase {
  char32_t typed;
  // Empty when the PC has no key for the character.
  std::optional<Key> key;
};

// The cast makes the stream print a number instead of a character: é comes out as U+e9.
void PrintTo(const CharacterCase& c, std::ostream* out) {
  *out << "U+" << std::hex << static_cast<std::uint32_t>(c.typed);
}

class TypedCharacter : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(TypedCharacter, GivesThePcKey) { EXPECT_EQ(KeyForCharacter(GetParam().typed), GetParam().key); }

// Control codes in this list pass through unchanged except three: 127 becomes 8, 28 becomes the
// key with only the flag set, and 0 becomes a scan code, since a character code of 0 marks a key
// without a character.
INSTANTIATE_TEST_SUITE_P(Characters, TypedCharacter,
                         ::testing::Values(CharacterCase{U'a', Character('a')}, CharacterCase{U'Q', Character('Q')},
                                           CharacterCase{U' ', Character(' ')}, CharacterCase{U'~', Character('~')},
                                           CharacterCase{3, Character(3)},    // Ctrl-C, raw
                                           CharacterCase{13, Character(13)},  // Enter
                                           CharacterCase{9, Character(9)},    // Tab
                                           CharacterCase{26, Character(26)},  // Ctrl-Z, raw
                                           CharacterCase{127, Character(8)},  // Backspace as most terminals send it
                                           CharacterCase{8, Character(8)},    // and as the others do
                                           CharacterCase{28, Key{0, 0, true}},  // Ctrl-\ stands for Ctrl-Break
                                           CharacterCase{0, Extended(3)},       // Ctrl-@, the PC's Ctrl-2
                                           CharacterCase{U'é', Character(130)}, CharacterCase{U'Ç', Character(128)},
                                           CharacterCase{U'ñ', Character(164)}, CharacterCase{U'░', Character(176)},
                                           CharacterCase{U'€', std::nullopt},  // not in code page 437
                                           CharacterCase{U'\u4E2D', std::nullopt}),
                         ::wordloom::testing::PrintedName());

// ---- Decoding a stream of inputs ----

class KeyDecoderTest : public ::testing::Test {
 protected:
  // Pretend terminal library codes for a few keys; others are unknown to it.
  static constexpr int kF1Code = 1001;
  static constexpr int kUpCode = 1002;
  static constexpr int kCtrlLeftCode = 1003;
  static constexpr int kBackspaceCode = 1004;

  // The decoder learns the library's codes through this lookup by terminfo name. The answer 0
  // means that the library has no code for the name.
  KeyDecoderTest()
      : decoder_(KeyCodesOf([](std::string_view name) {
          if (name == "kf1") return kF1Code;
          if (name == "kcuu1") return kUpCode;
          if (name == "kLFT5") return kCtrlLeftCode;
          if (name == "kbs") return kBackspaceCode;
          return 0;
        })) {}

  // Each code point is queued as an input of its own, an Esc included, as when the library has not
  // recognised a sequence. Calls append, so they can be mixed with TypeCode in typing order.
  void Type(std::u32string characters) {
    for (char32_t c : characters) waiting_.push_back(TerminalInput{false, c});
  }
  // The flag keeps library codes and characters apart, whatever their numbers.
  void TypeCode(int code) { waiting_.push_back(TerminalInput{true, static_cast<std::uint32_t>(code)}); }

  // Decodes the first waiting input with what follows it.
  std::vector<Key> DecodeNext() {
    // Needs at least one waiting input, as front() of an empty deque is undefined. The input is
    // removed before decoding because the callback takes from the same queue.
    const TerminalInput first = waiting_.front();
    waiting_.pop_front();
    // Each call uses up an input and offers no way to put it back, so what is left in waiting_
    // shows how far the decoder read. An empty optional means that nothing more has arrived, which
    // is how a lone Esc is told from the start of a sequence.
    return decoder_.Decode(first, [this]() -> std::optional<TerminalInput> {
      if (waiting_.empty()) return std::nullopt;
      const TerminalInput input = waiting_.front();
      waiting_.pop_front();
      return input;
    });
  }

  KeyDecoder decoder_;
  std::deque<TerminalInput> waiting_;
};

TEST_F(KeyDecoderTest, EscAloneIsTheEscKey) {
  Type(U"\x1b");
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Character(27)});
}

TEST_F(KeyDecoderTest, EscFollowedByALetterOrDigitIsAlt) {
  // The literal is split because a hex escape takes in every hex digit after it: "\x1ba" would be
  // the single character 0x1BA. The pieces are joined only after their escapes have been read.
  Type(
      U"\x1b"
      "a"
      "\x1b"
      "Z"
      "\x1b"
      "7"
      "\x1b"
      "0");
  // Upper and lower case give the same Alt key: the scan code belongs to the key, not to the
  // letter. In the digits 0 comes after 9, hence 129 for Alt-0 against 126 for Alt-7.
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(30)});   // Alt-A
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(44)});   // Alt-Z
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(126)});  // Alt-7
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(129)});  // Alt-0
}

TEST_F(KeyDecoderTest, AltTakesOnlyTheKeyPressedWithIt) {
  Type(U"\x1bqw");
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(16)});  // Alt-Q
  // Had the decoder read one input too many, the w would be gone from the queue.
  ASSERT_EQ(waiting_.size(), 1u);
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Character('w')});
}

TEST_F(KeyDecoderTest, SequencesTheLibraryDidNotKnowAreDecodedWhole) {
  Type(
      U"\x1b[1;5D"
      "\x1b[15;2~"
      "\x1bOQ"
      "x");
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(115)});  // Ctrl-Left
  // [15;2~ is kf17, the fifth of the Shift run that starts at 84: 84 + 4 = 88.
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(88)});   // Shift-F5
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(60)});   // F2
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Character('x')});
}

TEST_F(KeyDecoderTest, SequencesOfNoKeyAreSwallowedAndNeverTypeEsc) {
  // The k ends the third sequence, so it is swallowed with it instead of being typed as a letter.
  Type(
      U"\x1b[200~"
      "\x1b[1;5A"
      "\x1b["
      "k");
  EXPECT_TRUE(DecodeNext().empty());  // bracketed paste mark
  EXPECT_TRUE(DecodeNext().empty());  // Ctrl-Up: no PC code
  EXPECT_TRUE(DecodeNext().empty());  // Esc [ k: no key of the table
  EXPECT_TRUE(waiting_.empty());
}

TEST_F(KeyDecoderTest, AnUnfinishedSequenceGivesNothing) {
  // The input stops before a final character. Neither an Esc nor the characters already read may
  // come out as keys.
  Type(U"\x1b[1;");
  EXPECT_TRUE(DecodeNext().empty());
}

TEST_F(KeyDecoderTest, AltWithAKeyThePcGivesNoCodeForGivesNothing) {
  Type(U"\x1b,");
  EXPECT_TRUE(DecodeNext().empty());
  TypeCode(kUpCode);
  // Put in front of the code already queued, so the decoder sees Esc first and then Up.
  waiting_.push_front(TerminalInput{false, 27});
  EXPECT_TRUE(DecodeNext().empty());  // Alt-Up
}

TEST_F(KeyDecoderTest, EscBeforeAFunctionKeyIsAltWithIt) {
  Type(U"\x1b");
  TypeCode(kF1Code);
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(104)});  // Alt-F1
  // The second Esc starts the sequence for F1 and the first one is its Alt, so the result is the
  // same as with the library's code.
  Type(U"\x1b\x1bOP");
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(104)});
}

TEST_F(KeyDecoderTest, EscTwiceIsTwoEscKeys) {
  Type(U"\x1b\x1b");
  // The outer parentheses keep the comma between the keys from splitting the macro's arguments;
  // braces alone don't.
  EXPECT_EQ(DecodeNext(), (std::vector<Key>{Character(27), Character(27)}));
}

TEST_F(KeyDecoderTest, EscThenAltLetterIsEscAndTheAltKey) {
  // Unlike Esc Esc O P, the second Esc starts no sequence here: it is the Alt of the x, and the
  // first remains a key of its own. One call returns both.
  Type(U"\x1b\x1bx");
  EXPECT_EQ(DecodeNext(), (std::vector<Key>{Character(27), Extended(45)}));  // Esc, Alt-X
}

TEST_F(KeyDecoderTest, LibraryKeyCodesGoThroughTheTable) {
  TypeCode(kF1Code);
  TypeCode(kCtrlLeftCode);
  TypeCode(kBackspaceCode);
  // The fixture's lookup never hands out this number, so it must give no key rather than a wrong
  // one.
  TypeCode(4242);  // a code of no key the table has
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(59)});
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Extended(115)});
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Character(8)});
  EXPECT_TRUE(DecodeNext().empty());
}

TEST_F(KeyDecoderTest, TypedTextIsCodePage437) {
  Type(U"é\x7f\x1c");
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Character(130)});
  EXPECT_EQ(DecodeNext(), std::vector<Key>{Character(8)});
  EXPECT_EQ(DecodeNext(), std::vector<Key>{(Key{0, 0, true})});
}

}  // namespace
}  // namespace wordloom::terminal

#endif  // WORDLOOM_HAVE_TERMINAL
