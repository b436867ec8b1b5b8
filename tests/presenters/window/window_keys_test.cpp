// The window's key table: each host key must give the PC key string the program tests
// for, and text must arrive once, not twice, and never for Alt or Ctrl combinations.
#ifdef WORDLOOM_HAVE_WINDOW

#include "presenters/window/window_keys.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/pc_key_list.h"

#include <ostream>
#include <vector>

namespace wordloom::window {

namespace {
using testing::Break;
using testing::Chr;
using testing::Ext;
using testing::Keys;
using testing::None;

// The translator is passed by reference because its state must carry from one event to the next.
// The braces wrap the returned keys in a Keys, which the tests compare as a whole.
Keys Down(KeyTranslator& translator, SDL_Keycode sym, std::uint16_t mod) { return {translator.KeyDown(sym, mod)}; }
Keys Typed(KeyTranslator& translator, const char* utf8) { return {translator.Text(utf8)}; }

// A host key with its modifier bits, and the keys that KeyDown alone must return for it.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  std::uint16_t mod;
  Keys expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a case would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyDownTable : public ::testing::TestWithParam<KeyCase> {};

// Neither Text nor Flush is called here, so None() means only that the key press itself gives
// nothing. A character may still follow as text.
TEST_P(KeyDownTable, GivesThePcKey) {
  KeyTranslator translator;
  const KeyCase& c = GetParam();
  EXPECT_EQ(Down(translator, c.sym, c.mod), c.expected) << c.name;
}

// These have to be compile-time constants. Combining two with | gives an int, and the braces of a
// KeyCase accept that for a 16-bit field only when the value is constant and fits.
constexpr std::uint16_t kNone = KMOD_NONE;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
// The left Alt on purpose: the right one may be AltGr, so KeyDown holds its keys back until text,
// another key or Flush settles them, and the Alt rows would see None().
constexpr std::uint16_t kAlt = KMOD_LALT;
constexpr std::uint16_t kNum = KMOD_NUM;

// The scan codes are those of the PC BIOS: F1..F10 59.., Shift 84.., Ctrl 94.., Alt
// 104..; F11/F12 133/134, Shift 135/136, Ctrl 137/138, Alt 139/140.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyDownTable,
    ::testing::Values(KeyCase{"F1", SDLK_F1, kNone, Ext(59)}, KeyCase{"F2", SDLK_F2, kNone, Ext(60)},
                      KeyCase{"F5", SDLK_F5, kNone, Ext(63)}, KeyCase{"F7", SDLK_F7, kNone, Ext(65)},
                      KeyCase{"F10", SDLK_F10, kNone, Ext(68)}, KeyCase{"Shift-F1", SDLK_F1, kShift, Ext(84)},
                      KeyCase{"Ctrl-F1", SDLK_F1, kCtrl, Ext(94)}, KeyCase{"Alt-F1", SDLK_F1, kAlt, Ext(104)},
                      KeyCase{"Alt-F10", SDLK_F10, kAlt, Ext(113)}, KeyCase{"F11", SDLK_F11, kNone, Ext(133)},
                      KeyCase{"F12", SDLK_F12, kNone, Ext(134)}, KeyCase{"Shift-F11", SDLK_F11, kShift, Ext(135)},
                      KeyCase{"Ctrl-F12", SDLK_F12, kCtrl, Ext(138)}, KeyCase{"Alt-F12", SDLK_F12, kAlt, Ext(140)},
                      KeyCase{"Ctrl-Alt-F1 counts as Alt", SDLK_F1, kCtrl | kAlt, Ext(104)}),
    ::wordloom::testing::PrintedName());

// Shift leaves a cursor key's code alone, but Ctrl gives it a new one with no fixed offset: Left
// goes from 75 to 115, Right from 77 to 116 and PageUp from 73 to 132. Each pair therefore needs a
// row of its own.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyDownTable,
    ::testing::Values(
        KeyCase{"Up", SDLK_UP, kNone, Ext(72)}, KeyCase{"Down", SDLK_DOWN, kNone, Ext(80)},
        KeyCase{"Left", SDLK_LEFT, kNone, Ext(75)}, KeyCase{"Right", SDLK_RIGHT, kNone, Ext(77)},
        KeyCase{"Insert", SDLK_INSERT, kNone, Ext(82)}, KeyCase{"Delete", SDLK_DELETE, kNone, Ext(83)},
        KeyCase{"Home", SDLK_HOME, kNone, Ext(71)}, KeyCase{"End", SDLK_END, kNone, Ext(79)},
        KeyCase{"PageUp", SDLK_PAGEUP, kNone, Ext(73)}, KeyCase{"PageDown", SDLK_PAGEDOWN, kNone, Ext(81)},
        KeyCase{"Shift-Up", SDLK_UP, kShift, Ext(72)},
        KeyCase{"Delete with Num Lock on", SDLK_DELETE, kNum, Ext(83)},
        KeyCase{"Ctrl-Left", SDLK_LEFT, kCtrl, Ext(115)}, KeyCase{"Ctrl-Right", SDLK_RIGHT, kCtrl, Ext(116)},
        KeyCase{"Ctrl-End", SDLK_END, kCtrl, Ext(117)}, KeyCase{"Ctrl-PageDown", SDLK_PAGEDOWN, kCtrl, Ext(118)},
        KeyCase{"Ctrl-Home", SDLK_HOME, kCtrl, Ext(119)}, KeyCase{"Ctrl-PageUp", SDLK_PAGEUP, kCtrl, Ext(132)},
        // Not on the 84-key keyboard: dropped.
        KeyCase{"Ctrl-Up", SDLK_UP, kCtrl, None()}, KeyCase{"Ctrl-Down", SDLK_DOWN, kCtrl, None()},
        KeyCase{"Alt-Left", SDLK_LEFT, kAlt, None()}, KeyCase{"Ctrl-Delete", SDLK_DELETE, kCtrl, None()}),
    ::wordloom::testing::PrintedName());

// Without Num Lock the keypad gives the same codes as the cursor keys, 8 being Up (72). With it,
// KeyDown must stay silent for 8, because the digit arrives through Text and would otherwise be
// typed twice.
INSTANTIATE_TEST_SUITE_P(NumericKeypad, KeyDownTable,
                         ::testing::Values(KeyCase{"keypad 8, Num Lock off", SDLK_KP_8, kNone, Ext(72)},
                                           KeyCase{"keypad 4, Num Lock off", SDLK_KP_4, kNone, Ext(75)},
                                           KeyCase{"keypad 6, Num Lock off", SDLK_KP_6, kNone, Ext(77)},
                                           KeyCase{"keypad 2, Num Lock off", SDLK_KP_2, kNone, Ext(80)},
                                           KeyCase{"keypad 7, Num Lock off", SDLK_KP_7, kNone, Ext(71)},
                                           KeyCase{"keypad 3, Num Lock off", SDLK_KP_3, kNone, Ext(81)},
                                           KeyCase{"keypad 0, Num Lock off", SDLK_KP_0, kNone, Ext(82)},
                                           KeyCase{"keypad point, Num Lock off", SDLK_KP_PERIOD, kNone, Ext(83)},
                                           KeyCase{"Ctrl-keypad 4", SDLK_KP_4, kCtrl, Ext(115)},
                                           // With Num Lock the digit comes as text; Shift turns it back.
                                           KeyCase{"keypad 8, Num Lock on", SDLK_KP_8, kNum, None()},
                                           KeyCase{"Shift-keypad 8, Num Lock on", SDLK_KP_8, kNum | kShift, Ext(72)},
                                           KeyCase{"keypad Enter", SDLK_KP_ENTER, kNone, Chr(13)}),
                         ::wordloom::testing::PrintedName());

INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, KeyDownTable,
    ::testing::Values(
        KeyCase{"Enter", SDLK_RETURN, kNone, Chr(13)}, KeyCase{"Shift-Enter", SDLK_RETURN, kShift, Chr(13)},
        KeyCase{"Ctrl-Enter", SDLK_RETURN, kCtrl, Chr(10)}, KeyCase{"Esc", SDLK_ESCAPE, kNone, Chr(27)},
        KeyCase{"Tab", SDLK_TAB, kNone, Chr(9)}, KeyCase{"Shift-Tab", SDLK_TAB, kShift, Ext(15)},
        KeyCase{"Backspace", SDLK_BACKSPACE, kNone, Chr(8)},
        KeyCase{"Ctrl-Backspace", SDLK_BACKSPACE, kCtrl, Chr(127)}, KeyCase{"Ctrl-A", SDLK_a, kCtrl, Chr(1)},
        KeyCase{"Ctrl-C", SDLK_c, kCtrl, Chr(3)}, KeyCase{"Ctrl-Z", SDLK_z, kCtrl, Chr(26)},
        KeyCase{"Ctrl-Shift-C", SDLK_c, kCtrl | kShift, Chr(3)},
        KeyCase{"right Ctrl-C", SDLK_c, KMOD_RCTRL, Chr(3)}, KeyCase{"Ctrl-[", SDLK_LEFTBRACKET, kCtrl, Chr(27)},
        KeyCase{"Ctrl-\\ is 28", SDLK_BACKSLASH, kCtrl, Chr(28)}, KeyCase{"Ctrl-2 is NUL", SDLK_2, kCtrl, Ext(3)},
        KeyCase{"Ctrl-6", SDLK_6, kCtrl, Chr(30)}, KeyCase{"Ctrl-Space", SDLK_SPACE, kCtrl, Chr(32)},
        // Plain keys type through text, not here.
        KeyCase{"a", SDLK_a, kNone, None()}, KeyCase{"Shift-a", SDLK_a, kShift, None()},
        KeyCase{"1", SDLK_1, kNone, None()}, KeyCase{"space", SDLK_SPACE, kNone, None()}),
    ::wordloom::testing::PrintedName());

// Letters give the scan code of their place on the keyboard, not in the alphabet, so Q is 16 and A
// is 30. The digit row runs on from 120 in keyboard order: 1 is 120, 9 is 128, and 0 comes after 9
// as 129, so 120 + digit - 1 would be wrong for 0.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, KeyDownTable,
    ::testing::Values(KeyCase{"Alt-A", SDLK_a, kAlt, Ext(30)}, KeyCase{"Alt-Q", SDLK_q, kAlt, Ext(16)},
                      KeyCase{"Alt-M", SDLK_m, kAlt, Ext(50)}, KeyCase{"Alt-Z", SDLK_z, kAlt, Ext(44)},
                      KeyCase{"Alt-Shift-A", SDLK_a, kAlt | kShift, Ext(30)},
                      KeyCase{"Alt-1", SDLK_1, kAlt, Ext(120)}, KeyCase{"Alt-9", SDLK_9, kAlt, Ext(128)},
                      KeyCase{"Alt-0", SDLK_0, kAlt, Ext(129)}, KeyCase{"Alt-minus", SDLK_MINUS, kAlt, Ext(130)},
                      KeyCase{"Alt-Esc", SDLK_ESCAPE, kAlt, None()},
                      KeyCase{"Alt-point", SDLK_PERIOD, kAlt, None()}),
    ::wordloom::testing::PrintedName());

// The first macro argument is only used to build names, so it does not clash with the Break()
// called in the rows.
INSTANTIATE_TEST_SUITE_P(Break, KeyDownTable,
                         ::testing::Values(KeyCase{"Ctrl-Pause", SDLK_PAUSE, kCtrl, Break()},
                                           KeyCase{"Ctrl-Scroll Lock", SDLK_SCROLLLOCK, kCtrl, Break()},
                                           KeyCase{"Pause alone", SDLK_PAUSE, kNone, None()}),
                         ::wordloom::testing::PrintedName());

// ---- Text ----

TEST(WindowText, TypesEachCharacterInCodePage437) {
  KeyTranslator translator;
  // One text event may carry several characters. Each becomes a key of its own, in order.
  EXPECT_EQ(Typed(translator, "aZ9 "), (Keys{{platform::CharacterKey('a'), platform::CharacterKey('Z'),
                                              platform::CharacterKey('9'), platform::CharacterKey(' ')}}));
  // é 0x82, ß 0xE1, £ 0x9C, Ä 0x8E, ½ 0xAB in code page 437.
  EXPECT_EQ(Typed(translator, "é"), Chr(0x82));
  EXPECT_EQ(Typed(translator, "ß"), Chr(0xE1));
  // Each of these characters takes two bytes in UTF-8, so the three keys also show that the text
  // is decoded by character and not by byte.
  EXPECT_EQ(Typed(translator, "£Ä½"),
            (Keys{{platform::CharacterKey(0x9C), platform::CharacterKey(0x8E), platform::CharacterKey(0xAB)}}));
}

TEST(WindowText, DropsCharactersThePcLacksAndControlCharacters) {
  KeyTranslator translator;
  EXPECT_EQ(Typed(translator, "€"), None());
  // Only the character that has no code is dropped; its neighbours are still typed.
  EXPECT_EQ(Typed(translator, "a€b"), (Keys{{platform::CharacterKey('a'), platform::CharacterKey('b')}}));
  // Tab and Enter already give 9 and 13 through KeyDown, so taking them from text too would type
  // them twice.
  EXPECT_EQ(Typed(translator, "\t\r"), None());
}

// The usual order of events for a plain key: the press first, which gives nothing, then its text,
// which gives the character.
TEST(WindowText, PlainKeyGivesItsCharacterOnce) {
  KeyTranslator translator;
  EXPECT_EQ(Down(translator, SDLK_a, kNone), None());
  EXPECT_EQ(Typed(translator, "a"), Chr('a'));
}

TEST(WindowText, AltLetterGivesOnlyTheExtendedKey) {
  KeyTranslator translator;
  EXPECT_EQ(Down(translator, SDLK_a, kAlt), Ext(30));
  // The press has already given Alt-A, so the text belonging to the same press must be swallowed,
  // or the program would see a second key.
  EXPECT_EQ(Typed(translator, "a"), None());
  // Alt with a key that means nothing on the PC types nothing either.
  EXPECT_EQ(Down(translator, SDLK_PERIOD, kAlt), None());
  // Swallowing therefore cannot depend on whether KeyDown returned a key.
  EXPECT_EQ(Typed(translator, "."), None());
}

TEST(WindowText, SwallowedTextIsOnlyTheTranslatedKeysOwn) {
  KeyTranslator translator;
  EXPECT_EQ(Down(translator, SDLK_a, kCtrl), Chr(1));  // Ctrl+letter sends no text
  // The next press ends any wait for text to swallow. If Ctrl-A still held one open, this b would
  // be lost.
  EXPECT_EQ(Down(translator, SDLK_b, kNone), None());
  EXPECT_EQ(Typed(translator, "b"), Chr('b'));

  // Text from an input method after a translated key, in a later batch of events.
  EXPECT_EQ(Down(translator, SDLK_RETURN, kNone), Chr(13));
  // Flush marks the end of a batch of events. Nothing was held back, so it returns no key, but
  // text arriving later no longer counts as belonging to Enter.
  EXPECT_EQ(Keys{translator.Flush()}, None());
  EXPECT_EQ(Typed(translator, "x"), Chr('x'));
}

// With the right Alt, the press alone cannot tell Alt from AltGr, so KeyDown returns nothing and
// the text decides. Here '@' is not what the Q key types by itself, so it was AltGr.
TEST(WindowText, RightAltThatTypesACharacterOfItsOwnIsAltGr) {
  KeyTranslator translator;
  EXPECT_EQ(Down(translator, SDLK_q, KMOD_RALT), None());
  EXPECT_EQ(Typed(translator, "@"), Chr('@'));
  // The held Alt-Q must be dropped once the text is accepted; otherwise scan code 16 would follow
  // the '@' here.
  EXPECT_EQ(Keys{translator.Flush()}, None());
}

TEST(WindowText, RightAltThatTypesThePlainCharacterIsAlt) {
  KeyTranslator translator;
  EXPECT_EQ(Down(translator, SDLK_a, KMOD_RALT), None());
  // The text is just the key's own character, so no AltGr was at work. The held Alt-A is delivered
  // in place of the text.
  EXPECT_EQ(Typed(translator, "a"), Ext(30));
  EXPECT_EQ(Down(translator, SDLK_a, KMOD_RALT | kShift), None());
  // With Shift held, the capital counts as the key's own character too, so comparing "A" with the
  // key's lower-case code alone would not do.
  EXPECT_EQ(Typed(translator, "A"), Ext(30));
}

TEST(WindowText, RightAltWithoutTextIsAltOnceTheEventsAreRead) {
  KeyTranslator translator;
  EXPECT_EQ(Down(translator, SDLK_F1, KMOD_RALT), None());
  // F1 sends no text, so only the end of the batch shows that this was Alt-F1. A caller that never
  // flushed would leave the key waiting until the next event.
  EXPECT_EQ(Keys{translator.Flush()}, Ext(104));
  // A held key is handed over once only.
  EXPECT_EQ(Keys{translator.Flush()}, None());
  // The next key settles it as well, and comes after it.
  EXPECT_EQ(Down(translator, SDLK_1, KMOD_RALT), None());
  // One KeyDown can return two keys: the held Alt-1 (120) first and then F1 (59), in the order
  // they were pressed. Callers have to take the whole list.
  EXPECT_EQ(Down(translator, SDLK_F1, kNone), (Keys{{platform::ExtendedKey(120), platform::ExtendedKey(59)}}));
}

// ---- Alt with the numeric keypad ----

TEST(WindowAltKeypad, TypesTheDecimalCodeWhenAltIsReleased) {
  KeyTranslator translator;
  const std::uint16_t mod = kAlt | kNum;
  EXPECT_EQ(Down(translator, SDLK_KP_1, mod), None());
  // With Num Lock on, the digit also arrives as text. It must be swallowed, since it already
  // counts towards the code.
  EXPECT_EQ(Typed(translator, "1"), None());
  EXPECT_EQ(Down(translator, SDLK_KP_3, mod), None());
  EXPECT_EQ(Down(translator, SDLK_KP_0, mod), None());
  // Releasing a digit key does not end the number; only releasing Alt does.
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_KP_0)}, None());
  // 1, 3 and 0 make 130, the code page 437 character é.
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, Chr(130));
  // The next Alt starts afresh: 6 5 is "A".
  Down(translator, SDLK_KP_6, kAlt);
  // Num Lock is off here, yet 6 and 5 count as digits: while Alt is held the keypad 6 is not the
  // Right key. 6 * 10 + 5 = 65 is 'A'.
  Down(translator, SDLK_KP_5, kAlt);
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, Chr('A'));
}

TEST(WindowAltKeypad, CodesWrapAt256AndZeroTypesNothing) {
  KeyTranslator translator;
  for (SDL_Keycode digit : {SDLK_KP_2, SDLK_KP_6, SDLK_KP_5}) Down(translator, digit, kAlt);
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, Chr(265 - 256));
  Down(translator, SDLK_KP_0, kAlt);
  // A total of 0 gives no key at all, not character 0.
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, None());
  // However many digits: twelve nines are 999999999999, which is 255 modulo 256.
  for (int i = 0; i < 12; ++i) Down(translator, SDLK_KP_9, kAlt);
  // Twelve nines overflow a 32-bit int, so a total kept in one has to be reduced at each digit.
  // Reducing early leaves the remainder unchanged: 10 to the 12th is a multiple of 256, so one
  // less leaves 255.
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, Chr(255));
  // Alt released with no digits typed gives nothing.
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, None());
}

TEST(WindowAltKeypad, LosingTheKeyboardForgetsTheDigits) {
  KeyTranslator translator;
  Down(translator, SDLK_KP_6, kAlt);
  translator.Reset();
  // Alt may be released while another window has the keyboard, so its release cannot be relied on
  // to clear the digits. Without the Reset, this one would type character 6.
  EXPECT_EQ(Keys{translator.KeyUp(SDLK_LALT)}, None());
}

// Either Enter key with either Alt switches. The three refusals each break one condition: no
// modifier, the wrong modifier, the wrong key. Plain Enter and Ctrl-Enter stay free for the
// program, as characters 13 and 10.
TEST(WindowKeys, AltEnterSwitchesFullScreen) {
  EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullScreenToggle(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsFullScreenToggle(SDLK_a, KMOD_LALT));
}

}  // namespace
}  // namespace wordloom::window

#endif  // WORDLOOM_HAVE_WINDOW
