// wordloom in a web page: the program on the web presenter, in a folder the page keeps in
// the browser's storage (mounted by web/page.js before the program starts).
#include <filesystem>
#include <system_error>

#include "history/history_run.h"
#include "presenters/web/web_host.h"

int main() {
  using namespace wordloom;
  namespace fs = std::filesystem;
  // The page's folder of puzzles; the state folder (the history) is under the same HOME.
  const fs::path folder = "/home/web_user/puzzles";
  std::error_code error;
  fs::create_directories(folder, error);
  // The program's short manual goes into a folder that has none, as `wordloom new` puts it,
  // so that the instructions screen offers it.
  if (!fs::exists(folder / "wordloom.doc", error)) {
    fs::copy_file("/usr/share/wordloom/wordloom.doc", folder / "wordloom.doc", error);
  }
  const auto host = web::MakeWebHost();
  const int status = history::RunWithHistory(*host, folder);
  web::ProgramEnded(status);
  return status;
}
