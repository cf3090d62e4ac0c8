#include "app/ArchiveSides.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/FileNaming.h"

namespace velmora::app {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Why text is not a P-CAD ASCII export, or empty when it can be one: a P-CAD
// ASCII file begins with a header word such as ACCEL_ASCII (headerless exports
// with its first list) and holds no NUL bytes, which binary P-CAD files do.
std::string NotPcadAscii(std::string_view text) {
  const std::string_view probe = text.substr(0, kSidesProbeBytes);
  if (probe.find('\0') != std::string_view::npos) {
    return "not a P-CAD ASCII file: it holds binary data (a binary P-CAD design must be saved "
           "as ASCII from P-CAD first)";
  }
  std::size_t i = 0;
  if (probe.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < probe.size() && IsBlank(probe[i])) ++i;
  if (i == probe.size()) return "not a P-CAD ASCII file: it is empty";
  if (probe[i] == '(') return {};
  std::size_t end = i;
  while (end < probe.size() && IsWordChar(probe[end])) ++end;
  const std::string_view word = probe.substr(i, end - i);
  if (word.size() > 6 && word.substr(word.size() - 6) == "_ASCII") return {};
  std::string start(probe.substr(i, std::min<std::size_t>(40, probe.size() - i)));
  for (char& c : start) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return "not a P-CAD ASCII file: it begins with \"" + start +
         "\", not with a header such as ACCEL_ASCII";
}

// Which definitions a library holds: list keywords outside quoted strings
// (a backslash does not escape a quote in this format).
struct LibraryContent {
  bool patterns = false;
  bool symbols = false;
  bool components = false;
};

LibraryContent ScanLibrary(std::string_view text) {
  LibraryContent found;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\n') {
      quoted = false;  // a string never spans lines
    } else if (c == '(' && !quoted) {
      std::size_t end = i + 1;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      const std::string_view keyword = text.substr(i + 1, end - i - 1);
      if (keyword == "patternDef" || keyword == "patternDefExtended") found.patterns = true;
      if (keyword == "symbolDef") found.symbols = true;
      if (keyword == "compDef") found.components = true;
      i = end - 1;
    }
  }
  return found;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Ends(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

FileSides SidesFromText(std::string_view fileName, std::string_view text) {
  const std::string extension = Lower(Extension(fileName));
  FileSides result;
  if (extension != ".pcb" && extension != ".sch" && extension != ".lia") {
    result.reason =
        extension.empty() ? "no P-CAD extension" : "not a P-CAD extension (" + extension + ")";
    return result;
  }
  // The schematics this program writes beside their inputs.
  if (Ends(fileName, ".KiCad.SCH")) {
    result.reason = "a KiCad schematic written by a conversion";
    return result;
  }
  result.reason = NotPcadAscii(text);
  if (!result.reason.empty()) {
    result.verdict = FileSides::Verdict::Fail;
    return result;
  }
  result.verdict = FileSides::Verdict::Convert;
  if (extension == ".pcb") {
    result.sides = {Side::Board};
  } else if (extension == ".sch") {
    result.sides = {Side::Schematic};
  } else {
    // A footprint library's component definitions map its patterns' pads to
    // pins; only without patterns do component definitions alone make a
    // symbol library.
    const LibraryContent content = ScanLibrary(text);
    if (content.patterns) result.sides.push_back(Side::Board);
    if (content.symbols || (content.components && !content.patterns)) {
      result.sides.push_back(Side::Schematic);
    }
    if (result.sides.empty()) {
      result.verdict = FileSides::Verdict::Fail;
      result.reason = "the library holds no footprint, symbol or component definitions";
    }
  }
  return result;
}

FileSides DetectSides(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  FileSides byName = SidesFromText(name, {});
  if (byName.verdict == FileSides::Verdict::Skip) return byName;  // not opened at all
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    FileSides failed;
    failed.verdict = FileSides::Verdict::Fail;
    failed.reason = std::string("cannot open the file: ") + std::strerror(errno);
    return failed;
  }
  std::string text;
  if (Lower(Extension(name)) == ".lia") {
    std::ostringstream whole;
    whole << in.rdbuf();
    text = std::move(whole).str();
  } else {
    text.resize(kSidesProbeBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  return SidesFromText(name, text);
}

}  // namespace velmora::app
