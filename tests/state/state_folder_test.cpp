/*
 * Checks where StateSubfolder puts a folder when XDG_STATE_HOME is unset and HOME decides: a
 * missing home is refused with an error that names it, an existing one gets the folders below it
 * made. Both tests declare the scratch directory before the variables, so the environment is put
 * back before the directory is removed.
 */
#include "state/state_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/headless_run.h"

namespace wordloom::state {
namespace {

// Sets an environment variable for one test, and puts it back afterwards.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
  // Empty when the variable was not set at all, which is kept apart from set to nothing: the
  // destructor then unsets it.
  std::optional<std::string> old_;
};

TEST(StateFolder, AMissingHomeIsNeverCreated) {
  testing::ScratchDirectory scratch;
  const auto home = scratch.path() / "gone";
  Environment xdg("XDG_STATE_HOME", nullptr);
  Environment home_variable("HOME", home.c_str());
  std::string error;
  EXPECT_FALSE(StateSubfolder("keys", error));
  EXPECT_NE(error.find(home.string()), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(home));
}

TEST(StateFolder, BelowAnExistingHomeItsFoldersAreMadePrivate) {
  testing::ScratchDirectory scratch;
  Environment xdg("XDG_STATE_HOME", nullptr);
  Environment home_variable("HOME", scratch.path().c_str());
  std::string error;
  const auto folder = StateSubfolder("keys", error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, scratch.path() / ".local" / "state" / "wordloom" / "keys");
  for (const auto& made : {scratch.path() / ".local", *folder}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    // The mask drops the file type but keeps the set-ID and sticky bits, so the mode must be
    // exactly 0700; 0755 fails.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
}

}  // namespace
}  // namespace wordloom::state
