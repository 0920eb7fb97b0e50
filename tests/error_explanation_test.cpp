// The message box's explanation of a failed run: the table of meanings, the
// wrapping to a width, and what a real failed run puts in the box.
#include "platform/runtime/error_explanation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/config.h"
#include "platform/base/system.h"
#include "platform/console/console.h"
#include "platform/graphics/graphics.h"
#include "tests/support/game_run.h"

namespace {

using platform::Concern;
using platform::ConcernKind;
using platform::ExplainError;
using platform::WrapText;

// The full text for error 5 with the name lista.dat. It holds no path line, so the tests below
// append "\n\nArchivo: " and a path where one is expected, and compare the result byte for byte.
constexpr std::string_view kLockedOrReadOnly =
    "005: no se pudo abrir o bloquear lista.dat: otro juego la está usando, o la carpeta no "
    "deja escribir. Cierra el otro juego o mueve el juego a una carpeta tuya.";

TEST(ErrorExplanation, EachErrorAPlayerMeetsSaysWhatItMeansAndNamesWhatItConcerns) {
  // Exit codes and graphics results go through the same int parameter, so the two sets of numbers
  // must not overlap for an explanation to be unambiguous.
  struct Case {
    int error;
    std::string_view path;
    // Compared as a prefix: the wording after it can change without failing this test.
    std::string_view starts;  // the explanation's opening
    // Empty means that the text must hold no blank line at all, not just no path.
    std::string_view path_line;
  };
  const Case cases[] = {
      {2, "/j/lista.dat", "002: no se encontró lista.dat", "Archivo: /j/lista.dat"},
      {3, "/j/lista.dat", "003: no se encontró la carpeta de lista.dat", "Archivo: /j/lista.dat"},
      {4, "/j/lista.dat", "004: hay demasiados archivos abiertos", "Archivo: /j/lista.dat"},
      {6, "/j/lista.dat", "006: el juego perdió el acceso a lista.dat", "Archivo: /j/lista.dat"},
      {8, "/j/lista.dat", "008: no hay memoria suficiente", "Archivo: /j/lista.dat"},
      {100, "/j/lista.dat", "100: lista.dat está dañada", "Archivo: /j/lista.dat"},
      {101, "/j/lista.dat", "101: no se pudo guardar en lista.dat: el disco está lleno",
       "Archivo: /j/lista.dat"},
      {kGraphicsFileNotFound, "/j/bgi/", "Falta EGAVGA.BGI en la carpeta", "Carpeta: /j/bgi/"},
      {kGraphicsInvalidDriver, "/j/bgi/", "El controlador gráfico EGAVGA.BGI está dañado",
       "Carpeta: /j/bgi/"},
      {kGraphicsIoError, "/j/bgi/", "No se pudieron iniciar los gráficos", "Carpeta: /j/bgi/"},
      // Not about the file or folder: no path, even when one was noted.
      {kGraphicsNotDetected, "/j/bgi/", "La pantalla no deja dibujar", ""},
      {kGraphicsNoDriverMemory, "/j/bgi/", "No hay memoria suficiente para cargar", ""},
      {kGraphicsTooManyFiles, "/j/bgi/", "Hay demasiados archivos abiertos para cargar", ""},
      {71, "/j/lista.dat", "No queda memoria", ""},
      {73, "", "No se pudo crear o abrir la carpeta del jugador", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string text = ExplainError(c.error, c.path);
    EXPECT_EQ(text.substr(0, c.starts.size()), c.starts) << text;
    // The first blank line separates the explanation from the path line, so an explanation that is
    // followed by a path cannot hold a blank line of its own.
    const std::size_t line = text.find("\n\n");
    if (c.path_line.empty()) {
      EXPECT_EQ(line, std::string::npos) << text;
    } else {
      // The comparison runs to the end of the text, so nothing may follow the path, not even a
      // line end. If no blank line was found, npos + 2 wraps round to 1 and the comparison fails
      // on the leftover text.
      EXPECT_EQ(text.substr(line + 2), c.path_line) << text;
    }
  }
}

TEST(ErrorExplanation, TheFileIsNamedFromItsPathOnEitherSystemAndIsListaDatWithout) {
  EXPECT_EQ(ExplainError(5, "/home/ana/juego/lista.dat"),
            std::string(kLockedOrReadOnly) + "\n\nArchivo: /home/ana/juego/lista.dat");
  // The backslash counts as a separator on every system: the name is cut from this path even where
  // the tests run on a system that uses slashes.
  EXPECT_EQ(ExplainError(5, "C:\\Juegos\\Año\\lista.dat"),
            std::string(kLockedOrReadOnly) + "\n\nArchivo: C:\\Juegos\\Año\\lista.dat");
  EXPECT_EQ(ExplainError(5, ""), kLockedOrReadOnly);
  // The 32 bytes end just after "otra.", enough to show that the name comes from the path and is
  // not a fixed lista.dat. They are all ASCII, so the cut splits no character.
  EXPECT_EQ(ExplainError(101, "/tmp/otra.dat").substr(0, 32), "101: no se pudo guardar en otra.");
}

TEST(ErrorExplanation, CodesThatNeverReachABoxOrMeanNoErrorHaveNone) {
  // 7 and 102 lie right beside explained codes (6, 8 and 101): an unlisted code gets an empty
  // string, without a general text or a path line, although a path is given.
  for (const int error : {0, 64, 69, 255, 7, 102}) {
    EXPECT_EQ(ExplainError(error, "/j/lista.dat"), "") << error;
  }
}

TEST(ErrorExplanation, AFailedStartOfGraphicsIsExplainedByItsResultNotTheExitCode) {
  struct Case {
    int exit_code;
    Concern concern;
    int error;
  };
  // The graphics result replaces the exit code when the concern is graphics and the result is an
  // error. With kGraphicsOk the exit code 5 stands, and exit code 0 stays 0 even with a failed
  // result noted.
  const Case cases[] = {
      {2, {ConcernKind::kGraphics, "/j/bgi/", kGraphicsFileNotFound}, kGraphicsFileNotFound},
      {2, {ConcernKind::kGraphics, "", kGraphicsNotDetected}, kGraphicsNotDetected},
      // "lista.dat" missing after graphics started: the file's own 2.
      {2, {ConcernKind::kFile, "lista.dat", 0}, 2},
      {5, {ConcernKind::kGraphics, "/j/bgi/", kGraphicsOk}, 5},
      {71, {ConcernKind::kNone, "", 0}, 71},
      {0, {ConcernKind::kGraphics, "/j/bgi/", kGraphicsFileNotFound}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ErrorToExplain(c.exit_code, c.concern), c.error) << c.concern.path;
  }
}

// Every line of a wrapped text within the width, and no character lost but
// the spaces where lines were broken.
void ExpectWrapped(std::string_view text, std::size_t columns, std::string_view expected) {
  const std::string wrapped = WrapText(text, columns);
  EXPECT_EQ(wrapped, expected) << "width " << columns;
  std::size_t start = 0;
  // The <= lets the loop run once for an empty text and also look at the empty line after a final
  // line end. It stops once start is size + 1.
  while (start <= wrapped.size()) {
    std::size_t end = wrapped.find('\n', start);
    if (end == std::string::npos) end = wrapped.size();
    std::size_t code_points = 0;
    for (std::size_t i = start; i < end; ++i) {
      // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 and they
      // add nothing. "ñ" is the bytes C3 B1 and counts as one.
      code_points += (static_cast<unsigned char>(wrapped[i]) & 0xC0) != 0x80;
    }
    EXPECT_LE(code_points, columns) << wrapped.substr(start, end - start);
    start = end + 1;
  }
  // Spaces are dropped as well as line ends because a break either replaces a space or is inserted
  // inside a long word. What remains must be equal on both sides.
  const auto without_breaks = [](std::string_view s) {
    std::string kept;
    for (const char c : s) {
      if (c != ' ' && c != '\n') kept += c;
    }
    return kept;
  };
  EXPECT_EQ(without_breaks(wrapped), without_breaks(text));
}

TEST(WrapText, BreaksAtSpacesWithinTheWidthInCodePointsAndKeepsLineEnds) {
  ExpectWrapped("corto", 10, "corto");
  // "uno dos" is 7 wide and " tres" would make it 12; "tres cuatro" would be 11, so it breaks
  // again.
  ExpectWrapped("uno dos tres cuatro", 9, "uno dos\ntres\ncuatro");
  ExpectWrapped("uno dos tres", 7, "uno dos\ntres");  // a line of exactly the width
  // Two bytes each: fourteen bytes are seven characters.
  ExpectWrapped("ñññ ñññ ñ", 7, "ñññ ñññ\nñ");
  // "línea uno" is 10 bytes but exactly 9 characters, so it stays whole. The empty line between
  // the two paragraphs survives.
  ExpectWrapped("línea uno\n\nlínea dos larga", 9, "línea uno\n\nlínea dos\nlarga");
  ExpectWrapped("", 5, "");
}

TEST(WrapText, BreaksAWordLongerThanTheWidthAfterASeparatorOrElseAtTheWidth) {
  // Its first part stays on the line so far when it fits there.
  ExpectWrapped("Archivo: /home/ana/juegos/cromadivinata/lista.dat", 20,
                "Archivo: /home/ana/\njuegos/\ncromadivinata/\nlista.dat");
  // "Carpeta: C:\" fills the 12 columns exactly. The space inside the folder name is an ordinary
  // place to break, and "ñandú\bgi\" then fits whole in 10.
  ExpectWrapped("Carpeta: C:\\Juegos\\Año ñandú\\bgi\\", 12,
                "Carpeta: C:\\\nJuegos\\Año\nñandú\\bgi\\");
  // "en /una/" is exactly 8 wide. "ruta/muy/" and "muy/larga" would both be 9, one too many, so
  // the parts end up on separate lines.
  ExpectWrapped("en /una/ruta/muy/larga", 8, "en /una/\nruta/\nmuy/\nlarga");
  // No separator: cut at the width, between characters, never inside one.
  ExpectWrapped("ñañañañañaña", 5, "ñañañ\nañaña\nña");
  // A separator only at the start would leave it alone on a line.
  ExpectWrapped("/abcdefgh", 4, "/abc\ndefg\nh");
}

// Whole runs on the scripted host: the box's text of a run that really failed.
class ReportBox : public test_support::WholeRun {};

TEST_F(ReportBox, AListaDatThatIsAFolderIsExplainedWithItsWholePath) {
  std::filesystem::create_directory("lista.dat");
  test_support::AnswerTitleScreen(host, "Ana", 'g');
  ASSERT_EQ(RunGame(), 5);
  const std::string report = platform::ConsoleTranscriptUtf8();
  // The 21 characters stop before the address, which this test leaves open.
  ASSERT_EQ(report.substr(0, 21), "Runtime error 005 at ");
  // The folder was made by its relative name, but the box must show the absolute path, so that a
  // player can find it.
  const std::string path = (std::filesystem::current_path() / "lista.dat").string();
  // The report's last character, its line end, is dropped before the blank line is added.
  EXPECT_EQ(platform::ReportBoxText(5), report.substr(0, report.size() - 1) + "\n\n" +
                                            std::string(kLockedOrReadOnly) +
                                            "\n\nArchivo: " + path);
  // Standard output gets the report alone.
  EXPECT_EQ(report.find("005:"), std::string::npos);
}

TEST_F(ReportBox, AMissingDriverIsExplainedWithTheDriverFolder) {
  // A copy, because the next line deletes the driver file and other tests need the build's own
  // directory intact.
  const std::string directory = test_support::CopyOfDriverDirectory(scratch.Path());
  std::filesystem::remove(directory + "EGAVGA.BGI");
  SetDriverDirectoryForTests(directory);
  test_support::AnswerTitleScreen(host, "Ana");
  // Exit code 2 also stands for a missing lista.dat. The box must therefore take its explanation
  // from the noted graphics result.
  ASSERT_EQ(RunGame(), 2);
  const std::string text = platform::ReportBoxText(2);
  // 61 is the length of this line with its line end, so the report has to come first in the box.
  EXPECT_EQ(text.substr(0, 61), "Error de graficas: Device driver file not found (EGAVGA.BGI)\n");
  EXPECT_NE(text.find("\n\nFalta EGAVGA.BGI en la carpeta de los controladores gráficos"),
            std::string::npos)
      << text;
  // In the system's own separators.
  const std::u8string folder = platform::PathFromUtf8(directory).lexically_normal().u8string();
  // The path line is the last one and has no line end, so what follows the last '\n' is the whole
  // of it. A u8string holds char8_t and does not convert to std::string, hence the copy through
  // iterators.
  EXPECT_EQ(text.substr(text.rfind('\n') + 1),
            "Carpeta: " + std::string(folder.begin(), folder.end()))
      << text;
}

TEST(ReportBoxText, ARunWithNoReportSaysItsCode) {
  // The transcript and the concern are global and outlive a run. Without both resets, an earlier
  // test's report or path could show up in this text.
  platform::ResetConsole();
  platform::ResetConcern();
  EXPECT_EQ(platform::ReportBoxText(71),
            "The game ended with exit code 71.\n\n"
            "No queda memoria, o el juego no puede abrir más archivos. Cierra otros programas y "
            "vuelve a abrir el juego.");
}

TEST(ReportBoxText, AStartErrorKeepsItsTextAndIsExplainedByItsCode) {
  // The message ends in one line end and the box adds a second, which makes the blank line before
  // the explanation. Error 73 brings no path line.
  EXPECT_EQ(platform::StartErrorBoxText("cromadivinata: /x/y is not a folder\n", 73),
            "cromadivinata: /x/y is not a folder\n\n" + ExplainError(73, ""));
}

}  // namespace
