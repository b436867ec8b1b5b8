// Names a parameterised case by how its parameter prints (its PrintTo), in the letters,
// digits and underscores gtest allows: "edit mode at cell 1" names edit_mode_at_cell_1.
// Two cases that print alike after that are told apart by their place: typed_abc_d and
// typed_abc_d_4.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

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

}  // namespace wordloom::testing
