#include "solver/languages.h"

#include <gtest/gtest.h>

#include <algorithm>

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
// The language a text is read in: the one asked for, else the one kept with its plain text,
// else the one detected (only then looked for), English where none is; a code that names
// no language counts as none given.
TEST(Languages, ATextIsReadInTheLanguageAskedForElseTheOneKeptElseTheOneDetected) {
  const Detection italian{.language = FindLanguageName("it"), .sureness = 1, .scores = {}};
  const struct {
    std::string_view asked, kept;
    Detection detected;
    std::string_view read;
    bool detects;
  } cases[] = {
      {"de", "pt", italian, "de", false}, {"", "pt", italian, "pt", false}, {"", "", italian, "it", true},
      {"xx", "pt", italian, "pt", false}, {"", "xx", italian, "it", true},  {"", "", Detection{}, "en", true},
  };
  for (const auto& c : cases) {
    int detections = 0;
    const LanguageName& read = ReadingLanguage(c.asked, c.kept, [&] {
      ++detections;
      return c.detected;
    });
    EXPECT_EQ(read.code, c.read) << c.asked << " " << c.kept;
    EXPECT_EQ(detections, c.detects ? 1 : 0) << c.asked << " " << c.kept;
  }
}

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

// The detection's lighter solve reaches the solver's own key on a clear text, and scores
// it as ScoreKey() does; the text of a language solved in another scores lower.
TEST(Languages, ALighterSolveScoresAClearTextAsTheSolversKey) {
  const struct {
    std::string_view code, plain;
  } cases[] = {
      {"en", "the man and the woman are going to the city with their children tonight."},
      {"es", "el hombre y la mujer van esta noche con sus hijos a la ciudad."},
      {"pt", "o homem e a mulher voltam para casa esta noite com os filhos."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    const std::string coded = EncodeText(c.plain);
    const BoardReading reading = ReadBoard(CellsFromText(coded));
    const Solution solution = Solve(Table(c.code), reading, /*keep_guesses_as_locks=*/false, /*with_doubt=*/false);
    ASSERT_EQ(Decoded(solution, coded), c.plain);
    const double own = QuickSolveScore(Table(c.code), reading, 0.5);
    EXPECT_NEAR(own, ScoreKey(Table(c.code), reading, solution.key), 1e-6);
    EXPECT_LT(QuickSolveScore(Table(c.code == "en" ? "de" : "en"), reading, 0.5), own);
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
      // Two whose words' shapes read as Portuguese more likely: solved, they read best in
      // their own language.
      {"es", "la paciencia es amarga, pero su fruto es dulce como la miel de las abejas."},
      {"it", "chi parla molto fa poco, e chi parla poco sa ascoltare gli altri."},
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
    // Where languages were solved, the one taken is one of them, and no other solved one
    // read the text likelier; where none was, no other language's shapes came close.
    for (const auto& score : detection.scores) {
      if (score.solved_log_likelihood) {
        ASSERT_TRUE(detection.scores.front().solved_log_likelihood.has_value());
        EXPECT_LE(*score.solved_log_likelihood, *detection.scores.front().solved_log_likelihood);
      }
    }
    // The guesses never count: a board with every letter guessed wrong reads the same.
    for (char& guess : reading.guesses) guess = 'q';
    EXPECT_EQ(DetectLanguage(reading).language, detection.language);
    // Nor the key: the same text coded another way is the same language.
    const std::string shifted = testing::Shifted(coded, 5);
    EXPECT_EQ(DetectLanguage(ReadBoard(CellsFromText(shifted))).language, detection.language);
  }
  EXPECT_EQ(DetectLanguage(ReadBoard(CellsFromText("1984. --"))).language, nullptr);
}

// The two stages: the shapes alone never solve, and two texts whose shapes read as
// Portuguese are settled by solving as the languages they are in. Asking about other texts
// in between (whose solves take the place of the kept ones) changes no bit of the answer.
TEST(Languages, TheShapesAloneNeverSolveAndSolvingSettlesTheCloseLanguages) {
  const struct {
    std::string_view code, plain;
  } cases[] = {
      {"es", "la paciencia es amarga, pero su fruto es dulce como la miel de las abejas."},
      {"it", "chi parla molto fa poco, e chi parla poco sa ascoltare gli altri."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plain));
    const BoardReading reading = ReadBoard(CellsFromText(EncodeText(c.plain)));
    const Detection shapes = DetectLanguageByShapes(reading);
    ASSERT_NE(shapes.language, nullptr);
    EXPECT_EQ(shapes.language->code, "pt");
    for (const auto& score : shapes.scores) EXPECT_FALSE(score.solved_log_likelihood.has_value());
    LanguageDetector detector;
    const Detection typed = detector.Detect(reading);
    EXPECT_EQ(typed.language, shapes.language);
    for (const auto& score : typed.scores) EXPECT_FALSE(score.solved_log_likelihood.has_value());

    const Detection solved = DetectLanguage(reading);
    ASSERT_NE(solved.language, nullptr);
    EXPECT_EQ(solved.language->code, c.code);
    ASSERT_TRUE(solved.scores.front().solved_log_likelihood.has_value());
    // Each language's shapes' score is the first stage's.
    for (const auto& score : solved.scores) {
      const auto same = std::find_if(shapes.scores.begin(), shapes.scores.end(),
                                     [&](const auto& s) { return s.language == score.language; });
      ASSERT_NE(same, shapes.scores.end());
      EXPECT_EQ(same->log_likelihood, score.log_likelihood);
    }
    DetectLanguage(ReadBoard(CellsFromText(EncodeText("the man and the woman are going to the city tonight."))));
    DetectLanguage(
        ReadBoard(CellsFromText(EncodeText(cases[0].plain == c.plain ? cases[1].plain : cases[0].plain))));
    const Detection again = DetectLanguage(reading);
    ASSERT_EQ(again.scores.size(), solved.scores.size());
    EXPECT_EQ(again.sureness, solved.sureness);
    for (std::size_t i = 0; i < solved.scores.size(); ++i) {
      EXPECT_EQ(again.scores[i].language, solved.scores[i].language);
      EXPECT_EQ(again.scores[i].solved_log_likelihood, solved.scores[i].solved_log_likelihood);
    }
  }
}

// A board in groups of five has no words: its detection reads its letter counts alone, so
// the same letters in another order within the groups are detected the same, to the last
// bit, and an English text so coded is English.
TEST(Languages, ABoardInGroupsIsDetectedByItsLetterCountsAlone) {
  // "it is a truth universally acknowledged that a single man in possession of a good
  // fortune must be", shifted by 7, in groups; then each group's letters reversed.
  const std::string groups =
      "PAPZH AYBAO BUPCL YZHSS FHJRU VDSLK NLKAO HAHZP UNSLT HUPUW VZZLZ ZPVUV MHNVV KMVYA BULTB ZAIL";
  const std::string reversed =
      "HZPAP OABYA LCPUB SSHZY URJHF KLSDV OAKLN PZHAH TLSNU WUPUH ZLZZV VUVPZ VVNHM AYVMK BTLUB LIAZ";
  const BoardReading reading = ReadBoard(CellsFromText(groups));
  const BoardReading other = ReadBoard(CellsFromText(reversed));
  const Detection detection = DetectLanguage(reading);
  ASSERT_NE(detection.language, nullptr);
  EXPECT_EQ(detection.language->code, "en");
  const Detection detected_other = DetectLanguage(other);
  LanguageDetector detector;
  const Detection typed = detector.Detect(other);
  ASSERT_EQ(detected_other.scores.size(), detection.scores.size());
  ASSERT_EQ(typed.scores.size(), detection.scores.size());
  for (std::size_t i = 0; i < detection.scores.size(); ++i) {
    EXPECT_FALSE(detection.scores[i].solved_log_likelihood.has_value());
    EXPECT_EQ(detected_other.scores[i].language, detection.scores[i].language);
    EXPECT_EQ(detected_other.scores[i].log_likelihood, detection.scores[i].log_likelihood);
    EXPECT_EQ(typed.scores[i].log_likelihood, detection.scores[i].log_likelihood);
  }
  // The same letters as words of other lengths are read by their shapes too.
  const std::string words =
      "PAPZ HAYBAOB UPCLY ZHSSFHJRUVD SLK NLKAOHAHZPUNSLTHUPUW VZZLZ ZPVUV MHNVV KMVYA BULTB ZAIL";
  EXPECT_NE(DetectLanguage(ReadBoard(CellsFromText(words))).scores.front().log_likelihood,
            detection.scores.front().log_likelihood);
}

// A text typed a character at a time, then taken back and typed otherwise: the detection
// that remembers each word's terms gives, at every step, exactly what a detection by the
// shapes from scratch gives, though the words it remembers were read beside other words
// before.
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
    const Detection expected = DetectLanguageByShapes(reading);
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
