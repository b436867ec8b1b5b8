// wordloom in a web page: the program on the web presenter, in a folder the page keeps in
// the browser's storage (mounted by web/page.js before the program starts).
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "companions/puzzle_commands.h"
#include "history/history_run.h"
#include "presenters/web/web_host.h"
#include "puzzles/key_store.h"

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
  // "New puzzle" and "Import": what `wordloom new` and `wordloom import` write, in the
  // page's folder; the answer is the file's name or the command's message.
  const auto request = [folder](std::string_view kind, std::string_view name, std::string_view text) {
    std::ostringstream out, err;
    int status = 2;
    if (kind == "new") {
      companions::NewPuzzleOptions options;
      options.target = {folder, std::string(name), false};
      status = companions::MakeNewPuzzle(options, out, err);
    } else if (kind == "import" || kind == "encode") {
      companions::ImportOptions options;
      options.target = {folder, std::string(name), false};
      options.text = std::string(text);
      options.encode = kind == "encode";
      status = companions::ImportPuzzle(options, out, err);
    }
    std::string answer = status == 0 ? out.str() : err.str();
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return (status == 0 ? "ok " : "error ") + answer;
  };
  // The kept key of a board the page coded ("New puzzle", "Import" with "plain: code it").
  const auto kept_key = [](const view::BoardView& view) {
    puzzles::TextCells cipher;
    for (std::size_t i = 0; i < cipher.size(); ++i) cipher[i] = view.cipher[i];
    const auto key = puzzles::KeptTrueKey(cipher);
    if (!key) return std::string();
    std::string letters;
    for (const char plain : key->plain) letters += plain ? plain : '.';
    return letters;
  };
  const auto host = web::MakeWebHost(request, kept_key);
  const int status = history::RunWithHistory(*host, folder);
  web::ProgramEnded(status);
  return status;
}
