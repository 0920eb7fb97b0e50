// What a failed run's message box says beyond the report.
#include "platform/runtime/error_explanation.h"

#include "platform/base/system.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/graphics/driver_file.h"
#include "platform/graphics/graphics.h"
#include "platform/runtime/options.h"

namespace platform {
namespace {

// Which path an explanation ends with.
enum class Shows { kNothing, kFile, kFolder };

// '@' stands for the name of the file concerned. Only the errors a player can
// meet in a box: a usage error (64) never starts a window, and a lost display (69)
// has nowhere to show one.
struct Meaning {
  int error;
  Shows shows;
  std::string_view text;
};
constexpr Meaning kMeanings[] = {
    {kFileNotFound, Shows::kFile,
     "002: no se encontró @: el archivo o su carpeta ya no existen, o @ es un enlace a un "
     "archivo que ya no está. Borra el enlace, o vuelve a abrir el juego desde una carpeta que "
     "exista."},
    {kPathNotFound, Shows::kFile,
     "003: no se encontró la carpeta de @: una parte de la ruta no es una carpeta, o hay "
     "demasiados enlaces. Mueve el juego a una carpeta tuya y vuelve a abrirlo."},
    {kTooManyOpenFiles, Shows::kFile,
     "004: hay demasiados archivos abiertos para abrir @. Cierra otros programas y vuelve a "
     "abrir el juego."},
    {kAccessDenied, Shows::kFile,
     "005: no se pudo abrir o bloquear @: otro juego la está usando, o la carpeta no deja "
     "escribir. Cierra el otro juego o mueve el juego a una carpeta tuya."},
    {kInvalidHandle, Shows::kFile,
     "006: el juego perdió el acceso a @ mientras la usaba. Vuelve a abrir el juego."},
    {kNotEnoughMemory, Shows::kFile,
     "008: no hay memoria suficiente para usar @. Cierra otros programas y vuelve a abrir el "
     "juego."},
    {kReadFault, Shows::kFile,
     "100: @ está dañada: se corta en medio de un jugador o no se pudo leer, y el juego no la "
     "toca. Si no quieres conservar la lista de mejores jugadores, mueve @ a otra carpeta o "
     "bórrala: el juego empezará una nueva."},
    {kWriteFault, Shows::kFile,
     "101: no se pudo guardar en @: el disco está lleno o el archivo no puede crecer más. La "
     "lista que había se conserva. Deja espacio libre en el disco y vuelve a jugar."},
    {kNoMemoryExitCode, Shows::kNothing,
     "No queda memoria, o el juego no puede abrir más archivos. Cierra otros programas y "
     "vuelve a abrir el juego."},
    {kPlayerFolderExitCode, Shows::kNothing,
     "No se pudo crear o abrir la carpeta del jugador, donde se guarda la lista de mejores "
     "jugadores. Comprueba que tu carpeta personal existe y deja escribir."},
    {kGraphicsNotDetected, Shows::kNothing,
     "La pantalla no deja dibujar la ventana del juego. Prueba con otra profundidad de color "
     "(24 bits, por ejemplo) o con otro escritorio."},
    {kGraphicsFileNotFound, Shows::kFolder,
     "Falta @ en la carpeta de los controladores gráficos, o falta la carpeta. Vuelve a "
     "instalar el juego sin quitar nada de esa carpeta."},
    {kGraphicsInvalidDriver, Shows::kFolder,
     "El controlador gráfico @ está dañado o no es el del juego. Vuelve a instalar el juego."},
    {kGraphicsNoDriverMemory, Shows::kNothing,
     "No hay memoria suficiente para cargar el controlador gráfico. Cierra otros programas y "
     "vuelve a abrir el juego."},
    {kGraphicsTooManyFiles, Shows::kNothing,
     "Hay demasiados archivos abiertos para cargar el controlador gráfico. Cierra otros "
     "programas y vuelve a abrir el juego."},
};
// Any other failed start of graphics.
constexpr Meaning kGraphicsFailed = {0, Shows::kFolder,
                                     "No se pudieron iniciar los gráficos. Vuelve a instalar el "
                                     "juego."};

// The name the explanations of file errors give when no file was noted: the
// only file the game opens to read and write.
constexpr std::string_view kRecordsName = "lista.dat";

std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) count += IsContinuationByte(byte) ? 0u : 1u;
  return count;
}

// The bytes of the first count code points of text.
std::size_t BytesOfCodePoints(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  while (pos < text.size() && count > 0) {
    ++pos;
    while (pos < text.size() && IsContinuationByte(text[pos])) ++pos;
    --count;
  }
  return pos;
}

// The bytes of the longest start of word of at most columns code points that
// ends with a path separator; 0 when there is none but at its very start.
std::size_t UpToSeparator(std::string_view word, std::size_t columns) {
  const std::string_view head = word.substr(0, BytesOfCodePoints(word, columns));
  const std::size_t separator = head.find_last_of("/\\");
  return separator != std::string_view::npos && separator > 0 ? separator + 1 : 0;
}

void WrapLine(std::string_view line, std::size_t columns, std::string& out) {
  std::string current;
  std::size_t width = 0;
  bool first = true;
  const auto emit = [&](std::string_view piece) {
    if (!first) out += '\n';
    out += piece;
    first = false;
  };
  std::size_t pos = 0;
  while (pos <= line.size()) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    std::size_t word_width = CodePoints(word);
    if (width > 0 && width + 1 + word_width <= columns) {
      current += ' ';
      current += word;
      width += 1 + word_width;
      continue;
    }
    // A path has no spaces: it is broken after a separator where one fits,
    // starting on the line so far when its first part fits there.
    if (width > 0 && word_width > columns && width + 1 < columns) {
      if (const std::size_t take = UpToSeparator(word, columns - width - 1); take > 0) {
        current += ' ';
        current += word.substr(0, take);
        word.remove_prefix(take);
        word_width = CodePoints(word);
      }
    }
    if (width > 0) emit(current);
    while (word_width > columns) {
      std::size_t take = UpToSeparator(word, columns);
      if (take == 0) take = BytesOfCodePoints(word, columns);
      emit(word.substr(0, take));
      word.remove_prefix(take);
      word_width = CodePoints(word);
    }
    current = word;
    width = word_width;
  }
  if (width > 0 || first) emit(current);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string WithExplanation(std::string report, int error, std::string_view path) {
  const std::string explanation = ExplainError(error, path);
  if (!explanation.empty()) report += "\n\n" + explanation;
  return report;
}

}  // namespace

int ErrorToExplain(int exit_code, const Concern& concern) {
  // A failed start of graphics ends the run at once: nothing is noted after it.
  if (exit_code != 0 && concern.kind == ConcernKind::kGraphics &&
      concern.graphics_result != kGraphicsOk) {
    return concern.graphics_result;
  }
  return exit_code;
}

std::string ExplainError(int error, std::string_view path) {
  const Meaning* meaning = error < 0 ? &kGraphicsFailed : nullptr;
  for (const Meaning& row : kMeanings) {
    if (row.error == error) meaning = &row;
  }
  if (meaning == nullptr) return {};
  std::string_view name = error < 0 ? kDriverFileName : LastPart(path);
  if (name.empty()) name = kRecordsName;
  std::string text;
  for (const char c : meaning->text) {
    if (c == '@') {
      text += name;
    } else {
      text += c;
    }
  }
  if (!path.empty() && meaning->shows == Shows::kFile) text += "\n\nArchivo: " + std::string(path);
  if (!path.empty() && meaning->shows == Shows::kFolder)
    text += "\n\nCarpeta: " + std::string(path);
  return text;
}

std::string WrapText(std::string_view utf8, std::size_t columns) {
  if (columns == 0) columns = 1;
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = utf8.find('\n', start);
    WrapLine(utf8.substr(start, end == std::string_view::npos ? end : end - start), columns, out);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string ReportBoxText(int exit_code) {
  std::string report = Trimmed(ConsoleTranscriptUtf8());
  if (report.empty()) report = "The game ended with exit code " + std::to_string(exit_code) + ".";
  const Concern& concern = LastConcern();
  const int error = ErrorToExplain(exit_code, concern);
  // The path only where it is what the error concerns: a file for a file's
  // error, the driver folder for a failed start of graphics.
  const bool graphics = error < 0;
  const bool concerned = concern.kind == (graphics ? ConcernKind::kGraphics : ConcernKind::kFile);
  const std::string path = concerned && !concern.path.empty() ? WholePath(concern.path) : "";
  return WithExplanation(std::move(report), error, path);
}

std::string StartErrorBoxText(std::string_view text, int exit_code) {
  return WithExplanation(Trimmed(std::string(text)), exit_code, {});
}

}  // namespace platform
