// The page's key table: each browser key event (KeyboardEvent's key, code and modifiers)
// must give the PC key the program tests for, whatever the keyboard layout makes of
// `key`, and nothing for combinations the PC keyboard lacks.
#include "presenters/web/web_keys.h"

#include "support/pc_key_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace wordloom::web {

namespace {

using testing::Break;
using testing::Chr;
using testing::Ext;
using testing::Keys;
using testing::None;

constexpr KeyModifiers kPlain{};
// The flags are set by position: Shift, Ctrl, Alt, AltGraph, Num Lock. Reordering the fields of
// KeyModifiers would still compile, but each constant here would then press a different key.
constexpr KeyModifiers kShift{true, false, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false, false};
constexpr KeyModifiers kAlt{false, false, true, false, false};
constexpr KeyModifiers kNumLock{false, false, false, false, true};
// AltGr as Linux reports it (AltGraph alone) and as Windows does (with Ctrl and Alt).
constexpr KeyModifiers kAltGraph{false, false, false, true, false};
// Ctrl and Alt are set as well, so AltGraph has to be tested before them. Otherwise AltGr with Q
// would be taken for a Ctrl or Alt combination and the '@' would be lost.
constexpr KeyModifiers kAltGraphAsCtrlAlt{false, true, true, true, false};

// One key press and the whole list of PC keys it must give. An expected None() means that the
// press gives no key. The description serves twice, as the failure message and as the source of
// the test's name.
struct Case {
  const char* what;
  std::string key;
  std::string code;
  KeyModifiers modifiers;
  Keys expected;
};

class WebKeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(WebKeyTable, GivesThePcKey) {
  const Case& c = GetParam();
  // A new translator for each case, because it keeps keypad digits between calls.
  KeyTranslator translator;
  EXPECT_EQ(Keys{translator.KeyDown(c.key, c.code, c.modifiers)}, c.expected) << c.what;
}

// Typed characters follow `key`: "q" from KeyA gives 'q'. With Ctrl, a `key` that is no Latin
// letter leaves only `code` to go by: KeyC gives 3, C being the third letter. For the keypad,
// `key` tells the two uses of Numpad4 apart, "ArrowLeft" giving scan code 75 and "4" the digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyTable,
    ::testing::Values(
        Case{"a letter", "q", "KeyQ", kPlain, Chr('q')}, Case{"a capital", "Q", "KeyQ", kShift, Chr('Q')},
        Case{"a letter of another layout (AZERTY's A key)", "q", "KeyA", kPlain, Chr('q')},
        Case{"a digit", "7", "Digit7", kPlain, Chr('7')},
        Case{"punctuation from the layout", "?", "Slash", kShift, Chr('?')},
        Case{"a letter code page 437 has", "\xC3\xA9", "Digit2", kPlain, Chr(130)},
        Case{"a character code page 437 lacks", "\xC5\x93", "KeyO", kPlain, None()},
        Case{"space", " ", "Space", kPlain, Chr(' ')}, Case{"Enter", "Enter", "Enter", kPlain, Chr(13)},
        Case{"the keypad's Enter", "Enter", "NumpadEnter", kPlain, Chr(13)},
        Case{"Esc", "Escape", "Escape", kPlain, Chr(27)},
        Case{"Backspace", "Backspace", "Backspace", kPlain, Chr(8)}, Case{"Tab", "Tab", "Tab", kPlain, Chr(9)},
        Case{"Shift-Tab", "Tab", "Tab", kShift, Ext(15)}, Case{"Delete", "Delete", "Delete", kPlain, Ext(83)},
        Case{"Insert", "Insert", "Insert", kPlain, Ext(82)}, Case{"Home", "Home", "Home", kPlain, Ext(71)},
        Case{"Up", "ArrowUp", "ArrowUp", kPlain, Ext(72)}, Case{"Down", "ArrowDown", "ArrowDown", kPlain, Ext(80)},
        Case{"Left", "ArrowLeft", "ArrowLeft", kPlain, Ext(75)},
        Case{"Right", "ArrowRight", "ArrowRight", kPlain, Ext(77)},
        Case{"Ctrl-Left", "ArrowLeft", "ArrowLeft", kCtrl, Ext(115)},
        Case{"the keypad's 4 without Num Lock", "ArrowLeft", "Numpad4", kPlain, Ext(75)},
        Case{"the keypad's 4 with Num Lock", "4", "Numpad4", kNumLock, Chr('4')},
        Case{"F1", "F1", "F1", kPlain, Ext(59)}, Case{"F2", "F2", "F2", kPlain, Ext(60)},
        Case{"F7", "F7", "F7", kPlain, Ext(65)}, Case{"F10", "F10", "F10", kPlain, Ext(68)},
        Case{"Shift-F1", "F1", "F1", kShift, Ext(84)}, Case{"Ctrl-F1", "F1", "F1", kCtrl, Ext(94)},
        Case{"Alt-F1", "F1", "F1", kAlt, Ext(104)}, Case{"Ctrl-C", "c", "KeyC", kCtrl, Chr(3)},
        Case{"Ctrl with a letter of another script", "\xD1\x81", "KeyC", kCtrl, Chr(3)},
        Case{"Alt-X", "x", "KeyX", kAlt, Ext(45)}, Case{"Alt-1", "1", "Digit1", kAlt, Ext(120)},
        Case{"Ctrl-Pause", "Pause", "Pause", kCtrl, Break()},
        Case{"Ctrl-Pause given as Cancel", "Cancel", "", kCtrl, Break()},
        Case{"Ctrl-\\", "\\", "Backslash", kCtrl, Break()},
        Case{"a plain backslash", "\\", "Backslash", kPlain, Chr('\\')},
        Case{"Pause alone", "Pause", "Pause", kPlain, None()},
        Case{"Ctrl with a key of no PC meaning", ";", "Semicolon", kCtrl, None()},
        Case{"Alt with punctuation", ";", "Semicolon", kAlt, None()},
        Case{"AltGr with Q on a German layout", "@", "KeyQ", kAltGraph, Chr('@')},
        Case{"AltGr reported as Ctrl and Alt", "@", "KeyQ", kAltGraphAsCtrlAlt, Chr('@')},
        Case{"a modifier alone", "Shift", "ShiftLeft", kShift, None()}),
    [](const ::testing::TestParamInfo<Case>& param) {
      // The case's description, in the letters and digits a test name may hold.
      std::string name;
      // A run of other characters becomes one underscore, and none is put at the start: "the
      // keypad's 4 with Num Lock" becomes "the_keypad_s_4_with_Num_Lock".
      for (const char* c = param.param.what; *c != '\0'; ++c) {
        // Explicit ranges do not depend on the locale or on whether char is signed, as
        // std::isalnum would.
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (plain) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
      }
      // GoogleTest needs a different name for each case. The index ensures that even when two
      // descriptions differ only in punctuation.
      return name + "_" + std::to_string(param.index);
    });

// The digits give no key when pressed. The translator gathers them across calls, 1 and then 4
// making 1 * 10 + 4 = 14, and hands the character over when Alt is released, which also clears the
// number.
TEST(WebKeys, AltWithKeypadDigitsTypesThatCodeOnRelease) {
  KeyTranslator translator;
  EXPECT_EQ(Keys{translator.KeyDown("1", "Numpad1", kAlt)}, None());
  EXPECT_EQ(Keys{translator.KeyDown("4", "Numpad4", kAlt)}, None());
  EXPECT_EQ(Keys{translator.KeyUp("Alt", "AltLeft")}, Chr(14));
  // Released again without digits: nothing.
  EXPECT_EQ(Keys{translator.KeyUp("Alt", "AltLeft")}, None());
  // Codes above 255 wrap, as on the PC; 0 types nothing.
  translator.KeyDown("3", "Numpad3", kAlt);
  translator.KeyDown("0", "Numpad0", kAlt);
  translator.KeyDown("0", "Numpad0", kAlt);
  // 300 - 256 = 44. Had the 14 from before been kept, 14300 would wrap to 220 instead. The right
  // Alt key ends a code just as the left one does.
  EXPECT_EQ(Keys{translator.KeyUp("Alt", "AltRight")}, Chr(44));
  translator.KeyDown("0", "Numpad0", kAlt);
  EXPECT_EQ(Keys{translator.KeyUp("Alt", "AltLeft")}, None());
}

TEST(WebKeys, ResetForgetsAHalfTypedKeypadCode) {
  KeyTranslator translator;
  translator.KeyDown("6", "Numpad6", kAlt);
  translator.Reset();
  // Without the Reset, this release would type character 6.
  EXPECT_EQ(Keys{translator.KeyUp("Alt", "AltLeft")}, None());
}

}  // namespace

}  // namespace wordloom::web
