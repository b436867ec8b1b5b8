// Names a parameterised case by how its parameter prints (its PrintTo), in the letters,
// digits and underscores gtest allows: "edit mode at cell 1" names edit_mode_at_cell_1.
// Two cases that print alike after that are told apart by their place: typed_abc_d and
// typed_abc_d_4.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

namespace wordloom::testing {

struct PrintedName {
  template <typename T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    std::string name;
    for (const char c : ::testing::PrintToString(info.param)) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        name += c;
      } else if (c == '-' && name.empty()) {
        name += "minus_";
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.empty()) name = "empty";
    // gtest asks for the names of one instantiation in order, from index 0, once for
    // each test of the suite, each time through a new PrintedName.
    static std::set<std::string> used;
    if (info.index == 0) used.clear();
    if (!used.insert(name).second) name += "_" + std::to_string(info.index);
    used.insert(name);
    return name;
  }
};

// `text` with every character a case name cannot hold spelled out, for a PrintTo that
// names a case by a script, a pattern or a command line: "<F1>" as lt_F1_gt, "*.CRP" as
// star_dot_CRP, a blank as _, and a control code or a byte outside ASCII as its number
// in hex ("\xC3" as xC3).
inline std::string Spelled(std::string_view text) {
  static constexpr struct {
    char c;
    const char* word;
  } kWords[] = {
      {'*', "star"},    {'?', "query"}, {'.', "dot"},   {'<', "lt"},    {'>', "gt"},
      {'#', "hash"},    {'-', "minus"}, {'+', "plus"},  {'=', "eq"},    {'/', "slash"},
      {'\\', "bslash"}, {'!', "bang"},  {',', "comma"}, {':', "colon"}, {';', "semi"},
      {'\'', "apos"},   {'"', "quote"}, {'|', "bar"},   {'[', "open"},  {']', "close"},
  };
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    std::string word;
    if (std::isalnum(byte) && byte < 0x80) {
      out += c;
      continue;
    }
    if (c == ' ' || c == '_') {
      out += '_';
      continue;
    }
    for (const auto& known : kWords) {
      if (known.c == c) word = known.word;
    }
    if (word.empty()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "x%02X", byte);
      word = hex;
    }
    if (!out.empty() && out.back() != '_') out += '_';
    out += word + '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace wordloom::testing
