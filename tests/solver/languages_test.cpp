#include "solver/languages.h"

#include <gtest/gtest.h>

#include "solver/board_cells.h"
#include "solver/solve.h"
#include "support/shift_code.h"

namespace wordloom::solver {
namespace {

using testing::CellsFromText;
using testing::Decoded;

// Each plain letter coded by a shift of 11: no letter stands for itself.
std::string EncodeText(std::string_view plain) { return testing::Shifted(plain, 11); }

const Language& Table(std::string_view code) {
  const LanguageName* name = FindLanguageName(code);
  EXPECT_NE(name, nullptr) << code;
  const Language* table = name ? FindLanguage(*name) : nullptr;
  if (!table) throw std::runtime_error(name ? LanguageProblem(*name) : "no such language");
  return *table;
}

TEST(Languages, TheCodesNameTheirLanguagesAndNothingElse) {
  ASSERT_NE(FindLanguageName("de"), nullptr);
  EXPECT_EQ(FindLanguageName("de")->name, "German");
  EXPECT_EQ(FindLanguageName("pt")->file, "portuguese.wlng");
  EXPECT_EQ(FindLanguageName("en")->file, kEnglishTableFile);
  for (const std::string_view code : {"", "fr", "DE", "deu", "german"})
    EXPECT_EQ(FindLanguageName(code), nullptr) << code;
  EXPECT_EQ(LanguageCodes(), "en, de, es, it, pt");
}

// Short, clear sentences of each language, accents folded, solved in that language.
TEST(Languages, APuzzleInEachLanguageIsSolvedWithItsTable) {
  const struct {
    std::string_view code, plain;
  } cases[] = {
      {"de", "der mann und die frau gehen heute abend mit den kindern in die stadt."},
      {"es", "el hombre y la mujer van esta noche con sus hijos a la ciudad."},
      {"it", "l'uomo e la donna tornano a casa questa sera con i bambini."},
      {"pt", "o homem e a mulher voltam para casa esta noite com os filhos."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    const std::string coded = EncodeText(c.plain);
    const Solution solution = Solve(Table(c.code), ReadBoard(CellsFromText(coded)));
    ASSERT_TRUE(solution.consistent);
    EXPECT_EQ(Decoded(solution, coded), c.plain);
  }
}

TEST(Languages, TheLanguageOfACodedTextIsDetectedFromItsShapeAlone) {
  const struct {
    std::string_view code, plain;
  } cases[] = {
      {"en", "the man and the woman are going to the city with their children tonight."},
      {"en", "i have no time today because i must go to the city with my mother and my brother."},
      {"de", "der mann und die frau gehen heute abend mit den kindern in die stadt."},
      {"de", "ich habe heute keine zeit, weil ich mit meiner mutter in die stadt fahren muss."},
      {"es", "el hombre y la mujer van esta noche con sus hijos a la ciudad."},
      {"es", "la vida es demasiado corta para beber vino malo y para preocuparse por nada."},
      {"it", "l'uomo e la donna tornano a casa questa sera con i bambini."},
      {"it", "non ho tempo oggi perche devo andare in citta con mia madre e mio fratello."},
      {"pt", "o homem e a mulher voltam para casa esta noite com os filhos."},
      {"pt", "nao tenho tempo hoje porque preciso ir para a cidade com a minha mae e o meu irmao."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plain));
    const std::string coded = EncodeText(c.plain);
    BoardReading reading = ReadBoard(CellsFromText(coded));
    const Detection detection = DetectLanguage(reading);
    ASSERT_NE(detection.language, nullptr);
    EXPECT_EQ(detection.language->code, c.code);
    EXPECT_GT(detection.sureness, 0.0);
    EXPECT_LE(detection.sureness, 1.0);
    ASSERT_EQ(detection.scores.size(), kLanguages.size());
    EXPECT_EQ(detection.scores.front().language, detection.language);
    // The guesses never count: a board with every letter guessed wrong reads the same.
    for (char& guess : reading.guesses) guess = 'q';
    EXPECT_EQ(DetectLanguage(reading).language, detection.language);
    // Nor the key: the same text coded another way is the same language.
    const std::string shifted = testing::Shifted(coded, 5);
    EXPECT_EQ(DetectLanguage(ReadBoard(CellsFromText(shifted))).language, detection.language);
  }
  EXPECT_EQ(DetectLanguage(ReadBoard(CellsFromText("1984. --"))).language, nullptr);
}

// A text typed a character at a time, then taken back and typed otherwise: the detection
// that remembers each word's terms gives, at every step, exactly what a detection from
// scratch gives, though the words it remembers were read beside other words before.
TEST(Languages, TheDetectionThatRemembersWordsGivesWhatOneFromScratchGives) {
  const std::string_view texts[] = {
      "der mann und die frau gehen heute abend, mit den kindern in die stadt. -- max frisch",
      "the man and the woman are going to the city with their children tonight.",
      "a b c. i am, so it is: to be or not to be -- w. shakespeare",
      "el hombre y la mujer van esta noche con sus hijos a la ciudad.",
  };
  LanguageDetector detector;
  const auto same = [&](const std::string& coded) {
    SCOPED_TRACE(coded);
    const BoardReading reading = ReadBoard(CellsFromText(coded));
    const Detection expected = DetectLanguage(reading);
    const Detection detected = detector.Detect(reading);
    ASSERT_EQ(detected.language, expected.language);
    ASSERT_EQ(detected.scores.size(), expected.scores.size());
    for (std::size_t i = 0; i < expected.scores.size(); ++i) {
      EXPECT_EQ(detected.scores[i].language, expected.scores[i].language);
      EXPECT_EQ(detected.scores[i].log_likelihood, expected.scores[i].log_likelihood);
    }
    EXPECT_EQ(detected.sureness, expected.sureness);
  };
  for (const std::string_view plain : texts) {
    const std::string coded = EncodeText(plain);
    for (std::size_t typed = 0; typed <= coded.size(); ++typed) same(coded.substr(0, typed));
    // A word's letters changed in place: its pair with the words beside it changes too.
    std::string changed = coded;
    for (std::size_t i = 0; i < changed.size(); i += 7) {
      if (changed[i] >= 'A' && changed[i] <= 'Z')
        changed[i] = static_cast<char>('A' + (changed[i] - 'A' + 3) % 26);
      same(changed);
    }
  }
  // The texts again, each word now remembered from the steps above.
  for (const std::string_view plain : texts) same(EncodeText(plain));
  // Letters typed without a gap, a word growing past every table's longest pattern, and
  // such a word after a short one: then typed over.
  std::string run;
  while (run.size() < 114) run += "qwertyuiopasdfghjklzxcvbnm";
  for (const std::string& text : {run.substr(0, 114), "the " + run.substr(0, 110)}) {
    const std::string coded = EncodeText(text);
    for (std::size_t typed = 1; typed <= coded.size(); typed += 3) same(coded.substr(0, typed));
    std::string changed = coded;
    for (std::size_t i = 4; i < changed.size(); i += 29) {
      changed[i] = static_cast<char>('A' + (changed[i] - 'A' + 1) % 26);
      same(changed);
    }
  }
  // Scores of a language a text of the others' words reads otherwise: the same words in
  // a new order, so that each word stands beside new ones.
  same(EncodeText("tonight children the man die stadt frau und the are"));
}

TEST(Languages, WordsShowTheirAccentsWhereTheDictionaryGivesOneReading) {
  const struct {
    std::string_view code, plain, shown;
  } cases[] = {
      {"de", "uber die brucke", "über die brücke"},
      {"de", "grosse", "grosse"},  // "größe" has a letter less: the columns would shift
      {"de", "schon", "schon"},    // "schon" and "schön": two readings
      {"es", "el nino y la cancion.", "el niño y la canción."},
      {"pt", "o coracao", "o coração"},
      {"en", "the cafe", "the cafe"},  // English's table holds no accents
      {"es", "NINO", "NINO"},          // only the solver's lower-case letters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plain));
    EXPECT_EQ(WithAccents(Table(c.code), c.plain), c.shown);
  }
}

}  // namespace
}  // namespace wordloom::solver
