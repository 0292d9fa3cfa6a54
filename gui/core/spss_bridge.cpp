// The SPSS bridge; see spss_bridge.h.
#include "gui/core/spss_bridge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/runtime/line_reader.h"
#include "engine/runtime/number_format.h"
#include "gui/core/logbook.h"
#include "gui/core/metadata_file.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {
namespace {

// The state is created on first use and the slot is never left empty, because ReplaceSpssState
// puts a new object in whenever it is handed null. SpssState relies on that and dereferences
// without a check.
std::unique_ptr<SpssModuleState>& Slot() {
  static std::unique_ptr<SpssModuleState> state = std::make_unique<SpssModuleState>();
  return state;
}

// Value labels and variable labels over these byte counts are cut by the
// file format.
constexpr size_t kValueLabelLimit = 120;
constexpr size_t kVariableLabelLimit = 256;
// The widest F format.
constexpr int32_t kMaxNumberWidth = 40;

void Fail(const std::string& text) {
  std::string title = "Error";
  ShowMessage(text, kMsgCritical, title);
}

// The box of a failed export (exclamation icon) or conversion (error icon):
// titled "Error " and the ReadStat code or errno, the text after a CR.
void FailWith(const SavError& error, const std::string& context = {}, int32_t icon = kMsgCritical) {
  // Code 0 marks a failure worded here rather than by a library or the system, so the title stays
  // plain "Error". A missing file, errno 2, gives "Error 2".
  std::string title = error.code != 0 ? "Error " + FormatInt(error.code) : "Error";
  std::string text = "\r" + (context.empty() ? "" : context + "\r\n") + error.message;
  ShowMessage(text, icon, title);
}

SavError Errno(int code) { return SavError{code, std::strerror(code)}; }

// A text cut to at most limit bytes without splitting a UTF-8 character.
bool CutAtCharacter(std::string& text, size_t limit) {
  // The return value tells whether anything was cut; callers use it to collect the variables whose
  // labels were shortened.
  if (text.size() <= limit) return false;
  // text[end] is the first byte to be dropped. While it is a continuation byte, the cut would fall
  // inside a character, so end moves back to that character's lead byte. With limit 120 and a
  // two-byte character at offsets 119 and 120, end becomes 119 and the whole character goes.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return true;
}

// Strips blanks only, not tabs or line ends; a text of nothing but blanks becomes empty. Leading
// blanks stay, since they are part of a string value.
std::string TrimRight(std::string text) {
  const size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

// In SPSS syntax a quote inside a quoted literal is written twice, so O'Brien becomes O''Brien.
// The surrounding quotes are left to the caller.
std::string Quoted(const std::string& text) {
  std::string out = text;
  ReplaceAll(out, "'", "''");
  return out;
}

// Counts bytes and does not look for a dot, so it expects a three-letter extension: "safe.txt"
// less 3 is "safe.", ready for "sav" or "sps", and less 4 is "safe", ready for "JOIN.sps". A text
// shorter than n gives an empty result.
std::string DropTail(const std::string& text, size_t n) { return text.size() >= n ? text.substr(0, text.size() - n) : ""; }

// The field text of a value under a variable's format; false when it does
// not fit in width.
bool AppendValue(std::string& out, const SavValue& value, const SpssVarRec& var, int32_t width) {
  // The width comes from the caller while the decimals and the kind come from the variable's
  // format, so the export can print in the metadata's width and still follow the dictionary's
  // format.
  if (value.isString) return AppendSpssText(out, value.text, width);
  return AppendSpssNumber(out, value.number, value.systemMissing, width, var.Format.decimals,
                          var.Format.kind == SpssFieldKind::kDigits);
}

std::string ValueText(const SavValue& value) {
  if (value.isString) return value.text;
  if (value.systemMissing) return ".";
  char buf[64];
  // The shortest form that reads back as the same double takes far fewer than 64 characters, so
  // the conversion cannot run out of room and its error code needs no look.
  const auto res = std::to_chars(buf, buf + sizeof buf, value.number);
  return std::string(buf, res.ptr);
}

// Fills SpssVars from a dictionary.
void FillSpssVars(const SavDictionary& dictionary, SpssModuleState& s) {
  s.NSpssVars = static_cast<int32_t>(dictionary.variables.size());
  // SpssVars is 1-based like the metadata's Var, so there is one element more than there are
  // variables and element 0 stays blank. Dictionary index k is always SpssVars[k + 1].
  s.SpssVars.assign(dictionary.variables.size() + 1, SpssVarRec{});
  s.SpssWeightVar.clear();
  if (dictionary.weightIndex >= 0 && static_cast<size_t>(dictionary.weightIndex) < dictionary.variables.size()) {
    s.SpssWeightVar = dictionary.variables[static_cast<size_t>(dictionary.weightIndex)].name;
  }
  for (size_t k = 0; k < dictionary.variables.size(); ++k) {
    const SavVariable& v = dictionary.variables[k];
    SpssVarRec& r = s.SpssVars[k + 1];
    r.Name = v.name;
    r.Type = v.isString ? 1 : 0;
    SpssFormat f;
    // A format that cannot be parsed, or that is a text format on a number or the reverse, is
    // replaced: strings get their storage width (at least 1), numbers width 8 with 2 decimals.
    // Later code can thus count on the format's kind agreeing with the variable's type.
    if (!ParseSpssFormat(v.format, f) || (f.kind == SpssFieldKind::kText) != v.isString) {
      f = SpssFormat{};
      if (v.isString) {
        f.kind = SpssFieldKind::kText;
        f.width = std::max(1, v.storageWidth);
      } else {
        f.width = 8;
        f.decimals = 2;
      }
    }
    r.Format = f;
    r.Width = SpssFieldWidth(f);
    // A value may be longer than its format says, for instance after conversion to UTF-8, so the
    // column is made wide enough for the longest one; otherwise the export would stop on it.
    if (v.isString) r.Width = std::max(r.Width, v.longestValue);
    r.Decimals = v.isString ? 0 : f.decimals;
    // Missing codes can only be taken over as single values. One true range, say 1 to 5, makes the
    // whole variable non-discrete, and then none of its codes are set, not even a separate 9
    // beside the range.
    bool discrete = true;
    for (const SavMissingRange& m : v.missing) {
      if (m.low.isString ? m.low.text != m.high.text : m.low.number != m.high.number) discrete = false;
    }
    if (!discrete) continue;
    // j is the next free place in Missing, 1 to 3, and moves on only when a code fits in the
    // width. If the first of three codes does not fit, the other two land in Missing[1] and
    // Missing[2], without a gap.
    int32_t j = 1;
    for (const SavMissingRange& m : v.missing) {
      if (j > 3) break;
      std::string text;
      SavValue key = m.low;
      if (key.isString) key.text = TrimRight(key.text);
      if (AppendValue(text, key, r, r.Width)) r.Missing[static_cast<size_t>(j++)] = text;
    }
  }
}

// Reads the dictionary of fileName, measuring strings when the file is not
// in UTF-8 (its values then grow on the way in).
bool LoadDictionary(const std::string& fileName, SavDictionary& dictionary, SpssProgress* progress,
                    SavError& error) {
  if (!ReadSavDictionary(fileName, dictionary, error)) return false;
  if (IsUtf8Encoding(dictionary.encoding)) return true;
  // The callback is handed over even without a progress object, so the null check has to be inside
  // it.
  auto percent = [progress](int32_t p) {
    if (progress != nullptr) progress->ShowPercent(p);
  };
  return MeasureSavStrings(fileName, dictionary, percent, error);
}

// The index in SpssVars of the last variable called name, 0 for none.
int32_t SpssIndexByName(const SpssModuleState& s, const std::string& name) {
  int32_t found = 0;
  for (int32_t k = 1; k <= s.NSpssVars; ++k) {
    if (s.SpssVars[static_cast<size_t>(k)].Name == name) found = k;
  }
  return found;
}

// A unique owner-only file next to target; its name, or "" with the error.
std::string CreateTemporaryBeside(const std::string& target, SavError& error) {
  // mkstemp needs the six X's at the end and overwrites them in place with the name it chose.
  // Staying in the target's directory keeps both on one file system, which rename requires. The
  // empty file exists from here on, so every later failure has to remove it.
  std::string pattern = target + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Errno(errno);
    return "";
  }
  ::close(fd);
  return pattern;
}

// The error_code overload does not throw, and a file that is not there counts as removed.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// On POSIX, rename replaces an existing target in one step, so a reader finds either the old file
// or the complete new one. On failure the source is still there and the caller removes it.
bool RenameOver(const std::string& from, const std::string& to, SavError& error) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = Errno(errno);
    return false;
  }
  return true;
}

// Writes a record file; a failure is of no consequence.
void WriteRecord(const std::string& path, const std::string& text) { ReplaceFileAtomically(path, text); }

// Lines of a text file (a last line without LF counts); -1 when unreadable.
int64_t CountLines(const std::string& path, SavError& error) {
  zev::LineReader reader;
  if (!reader.Open(path)) {
    // The reader may fail without setting errno; a fixed code then keeps the message from
    // reporting code 0 as if nothing had gone wrong.
    error = Errno(errno != 0 ? errno : ENOENT);
    return -1;
  }
  int64_t n = 0;
  std::string_view line;
  while (reader.NextLine(line)) ++n;
  if (reader.Failed()) {
    error = Errno(errno != 0 ? errno : EIO);
    return -1;
  }
  return n;
}

// Takes off one LF and then one CR, so "12\r\n", "12\n" and "12" all give "12". The order matters,
// as the CR stands before the LF.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The field at 1-based start and width of a line; a short line reads as
// blanks.
std::string_view FieldOf(std::string_view line, int32_t start, int32_t width) {
  // For the line "  12 7", start 3 and width 2 give "12". A field that begins past the end is
  // empty, and one that runs over the end is clipped by substr. The result points into the line,
  // whose storage has to outlive it.
  if (start < 1 || width <= 0 || static_cast<size_t>(start - 1) >= line.size()) return {};
  return line.substr(static_cast<size_t>(start - 1), static_cast<size_t>(width));
}

// Ignores alignment: "  5" equals "5  ", and a field of blanks equals an empty one.
bool SameTrimmed(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  };
  return trim(a) == trim(b);
}

// Both fields read as the same number, a blank one as 0 (as the engine
// reads it).
bool SameValue(std::string_view a, std::string_view b) {
  // A field that is not a number makes the pair differ, so the text comparison made before this
  // one stands. Otherwise the doubles must be exactly equal: "1.50" and "1.5" match, and a blank
  // matches "0".
  double x = 0, y = 0;
  bool blankX = false, blankY = false;
  if (!ReadSpssNumber(a, x, blankX) || !ReadSpssNumber(b, y, blankY)) return false;
  return (blankX ? 0.0 : x) == (blankY ? 0.0 : y);
}

}  // namespace

// The reference stays with the object that was current at the call. After ReplaceSpssState it
// points to the old state, so ask again instead of keeping it.
SpssModuleState& SpssState() { return *Slot(); }

// Swaps in another state and hands the old one to the caller, who then owns it and can pass it
// back later to restore it.
std::unique_ptr<SpssModuleState> ReplaceSpssState(std::unique_ptr<SpssModuleState> fresh) {
  std::unique_ptr<SpssModuleState> old = std::move(Slot());
  Slot() = fresh ? std::move(fresh) : std::make_unique<SpssModuleState>();
  return old;
}

bool OpenSpssFile(const std::string& fileName, SpssProgress* progress) {
  // Forgetting the file name first means that a failed read leaves no name standing for a
  // dictionary that was not loaded; ExportSpssData then reads the dictionary itself.
  CloseSpss();
  if (progress != nullptr) progress->ShowText("Opening SPSS system file\r\n" + fileName + "\r\nPlease wait");
  SavDictionary dictionary;
  SavError error;
  if (!LoadDictionary(fileName, dictionary, progress, error)) {
    std::string title;
    ShowMessage("Error reading the SPSS-system file " + NumberText(static_cast<int64_t>(dictionary.variables.size())) +
                    "\r\n" + error.message,
                kMsgCritical, title);
    return false;
  }
  SpssModuleState& s = SpssState();
  FillSpssVars(dictionary, s);
  // Set only after SpssVars is filled, because ExportSpssData takes an equal name as proof that
  // SpssVars describes the data file. It stays set even when the matching below fails.
  s.DictionaryFile = fileName;
  if (progress != nullptr) progress->ShowText("Opening SPSS Data\r\nPlease wait");
  return MatchSpssVariables();
}

// Overwrites decimals, length and missing codes of each metadata variable in place. It stops at
// the first name not in the file, with the variables before it already updated. StartPos is not
// touched, so SpssStartPositions has to follow before the new lengths are used as a layout.
bool MatchSpssVariables() {
  const SpssModuleState& s = SpssState();
  MetadataRec& meta = State().Data.Metadata;
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    VarRec& v = meta.Var[static_cast<size_t>(i)];
    const int32_t k = SpssIndexByName(s, v.Name);
    if (k == 0) {
      std::string title;
      ShowMessage("Variable " + v.Name + " not found in the system file", kMsgCritical, title);
      return false;
    }
    const SpssVarRec& r = s.SpssVars[static_cast<size_t>(k)];
    v.Decimals = r.Decimals;
    v.Length = r.Width;
    v.Missing1 = r.Missing[1];
    v.Missing2 = r.Missing[2];
    v.Missing3 = r.Missing[3];
    // A variable counts as weight if either the metadata or the system file says so. A weight gets
    // no missing codes at all, not even the blank one given to other variables below.
    const bool weight = v.IsWeight || (!s.SpssWeightVar.empty() && v.Name == s.SpssWeightVar);
    if (weight) {
      v.Missing1.clear();
      v.Missing2.clear();
      v.Missing3.clear();
    } else if (v.Missing1.empty()) {
      // A blank field (system-missing) is then missing, not 0 or a code.
      v.Missing1.assign(static_cast<size_t>(std::max(0, v.Length)), ' ');
    }
  }
  return true;
}

void SpssStartPositions() {
  MetadataRec& meta = State().Data.Metadata;
  // Fields follow each other without a separator, as the export writes them: lengths 3, 8 and 2
  // give starts 1, 4 and 12. Any later change of a Length shifts all variables after it and calls
  // for a new run.
  int32_t p = 1;
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    meta.Var[static_cast<size_t>(i)].StartPos = p;
    p += meta.Var[static_cast<size_t>(i)].Length;
  }
}

// Gives the SPSS commands equivalent to the export, with the names in metadata order.
// ExportSpssData saves the text as a record and writes the data itself.
std::string SpssExportSyntax() {
  const WorkingState& s = State();
  std::string names;
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) names += s.Data.Metadata.Var[static_cast<size_t>(i)].Name + " ";
  return "GET FILE = '" + Quoted(s.Kel.DataFile) + "'.\r\nWRITE OUTFILE= '" + Quoted(s.Fn.TempDir + "/SPSSTemp.dat") +
         "'/" + names + ".\r\nEXECUTE.\r\n";
}

bool ExportSpssData(SpssProgress* progress) {
  WorkingState& s = State();
  const std::string target = s.Fn.TempDir + "/SPSSTemp.dat";
  // Any earlier export goes first, so that after a failure no old data can be taken for the new.
  RemoveQuietly(target);
  WriteRecord(s.Fn.TempDir + "/export.sps", SpssExportSyntax());
  // Called on success and, through fail, on failure, so the metadata is written beside the data in
  // both cases.
  auto writeMetadata = [&s] {
    WriteRecord(s.Fn.TempDir + "/SPSSTemp.rdx", FormatMetadata(s.Data.Metadata, 1, s.Kel.Separator));
  };
  auto fail = [&](const SavError& error) {
    FailWith(error, {}, kMsgExclamation);
    writeMetadata();
    return false;
  };

  SpssModuleState& m = SpssState();
  SavError error;
  // The dictionary is read again only if the cached one belongs to another file, which includes
  // the empty name left by CloseSpss.
  if (m.DictionaryFile != s.Kel.DataFile) {
    SavDictionary dictionary;
    if (!LoadDictionary(s.Kel.DataFile, dictionary, progress, error)) return fail(error);
    FillSpssVars(dictionary, m);
    m.DictionaryFile = s.Kel.DataFile;
  }
  if (progress != nullptr) progress->ShowText("Exporting SPSS data");

  // Which input variable each metadata variable shows, in metadata order.
  const MetadataRec& meta = s.Data.Metadata;
  struct Column {
    size_t input;            // 0-based index of the input variable
    const SpssVarRec* var;
    int32_t width;
    const std::string* name;
  };
  // Each column points into m.SpssVars and the metadata, so neither may be resized or refilled
  // until the last case is written. The width is the metadata's Length, which must agree with the
  // StartPos values by which the file is read back.
  std::vector<Column> columns;
  size_t lineWidth = 0;
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    const VarRec& v = meta.Var[static_cast<size_t>(i)];
    const int32_t k = SpssIndexByName(m, v.Name);
    if (k == 0) return fail(SavError{0, "Variable " + v.Name + " not found in the system file"});
    columns.push_back({static_cast<size_t>(k - 1), &m.SpssVars[static_cast<size_t>(k)], std::max(0, v.Length), &v.Name});
    lineWidth += static_cast<size_t>(std::max(0, v.Length));
  }

  const std::string temporary = CreateTemporaryBeside(target, error);
  if (temporary.empty()) return fail(error);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    // errno is saved before close, which may change it. If fdopen failed, the descriptor is still
    // ours to close; once it succeeds, fclose does that.
    error = Errno(errno);
    if (fd >= 0) ::close(fd);
    RemoveQuietly(temporary);
    return fail(error);
  }
  static constexpr size_t kBufferSize = 1 << 20;
  // setvbuf does not copy the buffer, so the vector has to live until fclose, and the call must
  // come before the first write.
  std::vector<char> buffer(kBufferSize);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());

  std::string line;
  line.reserve(lineWidth + 2);
  std::string ownFailure;
  bool writeFailed = false;
  int writeErrno = 0;
  int32_t shown = -1;
  int64_t expected = -1;
  // Prints one case as one line. Returning false stops the reading, and ownFailure or writeFailed
  // then tells why.
  const SavCaseSink sink = [&](int64_t caseIndex, const std::vector<SavValue>& values) {
    line.clear();
    for (const Column& c : columns) {
      if (c.input >= values.size()) {
        ownFailure = "Variable " + *c.name + " not found in the system file";
        return false;
      }
      const SavValue& value = values[c.input];
      // A value that does not fit stops the export instead of being cut, since a shortened number
      // would be a different value. The message counts cases from 1.
      if (!AppendValue(line, value, *c.var, c.width)) {
        ownFailure = "Variable " + *c.name + ", case " + FormatInt(caseIndex + 1) + ": " + ValueText(value) +
                     " does not fit in " + FormatInt(c.width) + " columns";
        return false;
      }
    }
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
      writeFailed = true;
      writeErrno = errno;
      return false;
    }
    if (progress != nullptr && expected > 0) {
      // With 1000 cases, index 249 gives 250 * 100 / 1000 = 25. shown holds the last figure, so
      // the progress object is called at most once per percent and not per case.
      const auto percent = static_cast<int32_t>((caseIndex + 1) * 100 / expected);
      if (percent != shown) progress->ShowPercent(shown = percent);
    }
    return true;
  };
  {
    // The case count for the progress bar comes from the header.
    SavDictionary header;
    SavError ignored;
    if (progress != nullptr && ReadSavDictionary(s.Kel.DataFile, header, ignored)) expected = header.caseCount;
  }
  bool stopped = false;
  const bool read = ReadSavCases(s.Kel.DataFile, sink, error, &stopped);
  // Output may still sit in the buffer, so a full disk can show up only here or in fclose; both
  // results count. The first error is kept, and fclose runs in any case to release the file.
  const bool flushed = std::fflush(file) == 0;
  if (!flushed && !writeFailed) {
    writeFailed = true;
    writeErrno = errno;
  }
  if (std::fclose(file) != 0 && !writeFailed) {
    writeFailed = true;
    writeErrno = errno;
  }
  // A write error comes first because it also ends the reading, then a failure worded by the sink,
  // and last the reader's own error.
  if (!read || writeFailed) {
    RemoveQuietly(temporary);
    if (writeFailed) return fail(Errno(writeErrno));
    if (stopped && !ownFailure.empty()) return fail(SavError{0, ownFailure});
    return fail(error);
  }
  if (!RenameOver(temporary, target, error)) {
    RemoveQuietly(temporary);
    return fail(error);
  }
  writeMetadata();
  return true;
}

// Asks the engine where each variable stands in the protected file. Places are 1-based like the
// metadata; a variable for which the call fails keeps the default place.
std::vector<SpssFieldPlace> SpssSafePlaces(INewZeVirCtrl& engine) {
  const int32_t n = State().Data.Metadata.NVar;
  std::vector<SpssFieldPlace> places(static_cast<size_t>(n) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    int32_t start = 0, width = 0, suppressed = 0, bandWidth = 0, codes = 0, missing = 0;
    double entropy = 0;
    std::string m1, m2;
    if (engine.GetVarProperties(i, start, width, suppressed, entropy, bandWidth, m1, m2, codes, missing)) {
      places[static_cast<size_t>(i)] = {start, std::max(0, width)};
    }
  }
  return places;
}

std::string SpssSafeSyntax(const std::string& safeTextFile, const std::vector<SpssFieldPlace>& places) {
  const MetadataRec& meta = State().Data.Metadata;
  std::string text = "TITLE           'SAFtoSPSS'.\r\nDATA LIST FILE = '" + Quoted(safeTextFile) + "'\r\n/\r\n";
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    const SpssFieldPlace p = static_cast<size_t>(i) < places.size() ? places[static_cast<size_t>(i)] : SpssFieldPlace{};
    // DATA LIST columns are inclusive, so start 5 and width 3 become "5 - 7". The VIR_ names
    // follow the metadata index and must stay the same as those used in SpssJoinSyntax.
    text += "      VIR_" + FormatInt(i) + "  " + NumberText(p.start) + " - " + NumberText(p.start + p.width - 1);
    if (!meta.Var[static_cast<size_t>(i)].IsNumeric) text += " (A) ";
    if (i == meta.NVar) text += ".";
    text += "\r\n";
  }
  text += "SAVE /OUTFILE '" + Quoted(DropTail(safeTextFile, 3)) + "sav'.\r\nEXECUTE.\r\n";
  return text;
}

std::string SpssJoinSyntax(const std::string& safeSavFile, const std::string& safeTextFile) {
  const WorkingState& s = State();
  const MetadataRec& meta = s.Data.Metadata;
  // MATCH FILES without a BY key pairs cases by position, so the protected file has to keep the
  // case order of the original.
  std::string text = "TITLE   'MERGECOPYCLEAN'.\r\nGET FILE = '" + Quoted(s.Kel.DataFile) +
                     "'.\r\nMATCH FILES FILE =* \r\n  /FILE = '" + Quoted(DropTail(safeTextFile, 3)) +
                     "sav'.\r\nEXECUTE.\r\n";
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    const VarRec& v = meta.Var[static_cast<size_t>(i)];
    // A variable that has no related variable, is in no table and has no change column keeps its
    // original values, so no COMPUTE is written for it.
    if (v.Related.empty() && !v.InTable && v.ChangeColumn <= 0) continue;
    text += "COMPUTE " + v.Name + "= VIR_" + FormatInt(i) + ".\r\n";
    std::string codelist;
    if (v.Recoded && !v.RecodeCodelist.empty() && ReadWholeFile(v.RecodeCodelist, codelist)) {
      text += "VALUE LABELS " + v.Name + " ";
      size_t pos = 0;
      std::string_view raw;
      while (TakeLine(codelist, pos, raw)) {
        std::string line = Trim(raw);
        if (!line.empty()) {
          const size_t comma = line.find(',');
          if (comma != std::string::npos) {
            // The codelist line "1,North" becomes "1 'North'". Only the first comma separates;
            // later ones belong to the label.
            line = line.substr(0, comma) + " '" + Quoted(line.substr(comma + 1)) + "'";
          } else {
            line += "'";
          }
        }
        text += line + "\r\n";
      }
    }
  }
  text += "EXECUTE.\r\nSAVE OUTFILE='" + Quoted(safeSavFile) + "' /DROP=VIR_1 TO VIR_" + FormatInt(meta.NVar) +
          ".\r\nEXECUTE.\r\n";
  return text;
}

// Turns codelist lines into value labels: "2, East, rural" gives code 2 with label "East, rural".
// Lines without a comma are skipped, and for a numerical variable so are codes that are blank or
// not a number.
std::vector<SavLabel> RecodeLabels(const std::string& codelistText, bool isString) {
  std::vector<SavLabel> labels;
  size_t pos = 0;
  std::string_view raw;
  while (TakeLine(codelistText, pos, raw)) {
    const std::string line = Trim(raw);
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    SavLabel label;
    label.label = Trim(line.substr(comma + 1));
    const std::string code = Trim(line.substr(0, comma));
    label.value.isString = isString;
    if (isString) {
      label.value.text = code;
    } else {
      bool systemMissing = false;
      if (!ReadSpssNumber(code, label.value.number, systemMissing) || systemMissing) continue;
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

// Builds the new file from the original one: every case is read again, and a value is replaced
// only where the protected text differs from the exported text. Untouched values thus keep their
// full precision. SPSSTemp.dat must come from an export made with the same metadata and data file.
bool WriteSafeSpssFile(const std::string& safeSavFile, const std::string& safeTextFile,
                       const std::vector<SpssFieldPlace>& places, SpssProgress* progress) {
  WorkingState& s = State();
  const MetadataRec& meta = s.Data.Metadata;
  WriteRecord(DropTail(safeTextFile, 3) + "sps", SpssSafeSyntax(safeTextFile, places));
  WriteRecord(DropTail(safeTextFile, 4) + "JOIN.sps", SpssJoinSyntax(safeSavFile, safeTextFile));
  if (progress != nullptr) progress->ShowText("Convert new file to SPSS");

  SavError error;
  SavDictionary in;
  if (!LoadDictionary(s.Kel.DataFile, in, nullptr, error)) {
    FailWith(error, s.Kel.DataFile);
    return false;
  }
  const int64_t lines = CountLines(safeTextFile, error);
  if (lines < 0) {
    FailWith(error, safeTextFile);
    return false;
  }
  // A negative case count means the header does not give one. The check is then left to the sink,
  // which notices too few lines, and to the look for an extra line after the last case.
  if (in.caseCount >= 0 && lines != in.caseCount) {
    Fail("The protected file " + safeTextFile + " holds " + FormatInt(lines) + " lines for " +
         FormatInt(in.caseCount) + " cases of " + s.Kel.DataFile);
    return false;
  }

  // What becomes of every input variable: its metadata variable (0 = none)
  // and its output index (-1 = dropped).
  struct Route {
    int32_t metaIndex = 0;
    int32_t out = -1;
    bool byValue = false;  // compared by value as well as by text
    SpssVarRec field;      // how the export printed it
  };
  std::vector<Route> routes(in.variables.size());
  SavOutDictionary out;
  out.zlib = EqualsIgnoreCase(safeSavFile.size() >= 5 ? safeSavFile.substr(safeSavFile.size() - 5) : "", ".zsav");
  out.fileLabel = in.fileLabel;
  out.notes = in.notes;
  std::vector<std::string> cutLabels;
  {
    SpssModuleState fields;
    // A local state is filled here so that the shared one and its DictionaryFile stay as they are.
    FillSpssVars(in, fields);
    for (size_t k = 0; k < in.variables.size(); ++k) routes[k].field = fields.SpssVars[k + 1];
  }
  for (size_t k = 0; k < in.variables.size(); ++k) {
    const SavVariable& v = in.variables[k];
    Route& route = routes[k];
    // The last variable with the name wins, as in SpssIndexByName. Without a match metaIndex stays
    // 0 and the variable is copied unchanged.
    for (int32_t i = 1; i <= meta.NVar; ++i) {
      if (meta.Var[static_cast<size_t>(i)].Name == v.name) route.metaIndex = i;
    }
    const VarRec* mv = route.metaIndex > 0 ? &meta.Var[static_cast<size_t>(route.metaIndex)] : nullptr;
    const SpssFieldPlace place = route.metaIndex > 0 && static_cast<size_t>(route.metaIndex) < places.size()
                                     ? places[static_cast<size_t>(route.metaIndex)]
                                     : SpssFieldPlace{};
    if (mv != nullptr && place.width <= 0) continue;  // left out of the protected file
    // The engine prints a numerical variable anew (".15" comes back as
    // "0.15") and reads a blank field as 0, so equal values are no change;
    // codes of categorical variables (suppressed ones too) compare as text.
    route.byValue = mv != nullptr && !v.isString && !mv->IsCategorical;
    SavOutVariable o;
    o.name = v.name;
    o.isString = v.isString;
    o.format = v.format;
    const SpssFormat& f = route.field.Format;
    if (v.isString) {
      // ReadStat cuts longer strings without a word.
      o.width = std::max({f.width, v.longestValue, mv != nullptr ? place.width : 0, 1});
      // With format A3, longest value 3 and a protected field of 5, the width is 5 and the format
      // becomes "A5", so format and storage agree.
      if (o.width != f.width || f.kind != SpssFieldKind::kText) o.format = "A" + FormatInt(o.width);
    } else if (mv != nullptr && mv->Recoded && f.holdsTime) {
      // Its values are codes now.
      o.format = "F" + FormatInt(std::min(kMaxNumberWidth, std::max(1, place.width))) + ".0";
    }
    o.label = v.label;
    bool cut = CutAtCharacter(o.label, kVariableLabelLimit);
    o.measure = v.measure;
    o.alignment = v.alignment;
    // Fills in an unknown alignment the way SPSS shows data by default: strings left, numbers
    // right.
    if (o.alignment == SavAlignment::kUnknown) o.alignment = v.isString ? SavAlignment::kLeft : SavAlignment::kRight;
    o.displayWidth = v.displayWidth;
    for (SavMissingRange r : v.missing) {
      if (r.low.isString) {
        r.low.text = TrimRight(r.low.text);
        r.high.text = TrimRight(r.high.text);
      }
      o.missing.push_back(std::move(r));
    }
    // Value labels: a recoded variable's come from its codelist.
    std::vector<SavLabel> labels;
    // A recoded variable does not fall back on its original labels, even when there is no readable
    // codelist, because those describe the old codes.
    if (mv != nullptr && mv->Recoded) {
      std::string codelist;
      if (!mv->RecodeCodelist.empty() && ReadWholeFile(mv->RecodeCodelist, codelist)) {
        labels = RecodeLabels(codelist, v.isString);
      }
    } else if (const SavLabelSet* set = in.FindLabelSet(v.labelSet)) {
      labels = set->labels;
    }
    // Wider strings keep their labels only at widths readers accept.
    if (v.isString && o.width > 8 && (o.width % 8 != 0 || o.width > 255)) labels.clear();
    if (!labels.empty()) {
      SavLabelSet set;
      set.name = "labels" + FormatInt(static_cast<int64_t>(out.labelSets.size()));
      set.isString = v.isString;
      for (SavLabel& l : labels) {
        if (l.value.isString) l.value.text = TrimRight(l.value.text);
        // The cut stands before the "or" on purpose: the other way round, once one label had been
        // shortened the rest would be skipped and stay too long.
        cut = CutAtCharacter(l.label, kValueLabelLimit) || cut;
        set.labels.push_back(std::move(l));
      }
      // The index is taken before the push_back below, while the size is still the position the
      // new set will get.
      o.labelSet = static_cast<int32_t>(out.labelSets.size());
      out.labelSets.push_back(std::move(set));
    }
    if (cut) cutLabels.push_back(v.name);
    route.out = static_cast<int32_t>(out.variables.size());
    // Dropped variables shift the numbering, so the weight is carried over by output index: input
    // 5 with two earlier ones dropped becomes 3.
    if (in.weightIndex == static_cast<int32_t>(k)) out.weightIndex = route.out;
    out.variables.push_back(std::move(o));
  }

  const std::string temporary = CreateTemporaryBeside(safeSavFile, error);
  if (temporary.empty()) {
    FailWith(error, safeSavFile);
    return false;
  }
  auto abandon = [&temporary](const SavError& e, const std::string& context) {
    RemoveQuietly(temporary);
    FailWith(e, context);
    return false;
  };
  zev::LineReader exported;
  zev::LineReader protectedText;
  if (!exported.Open(s.Fn.TempDir + "/SPSSTemp.dat")) {
    return abandon(Errno(errno != 0 ? errno : ENOENT), s.Fn.TempDir + "/SPSSTemp.dat");
  }
  if (!protectedText.Open(safeTextFile)) return abandon(Errno(errno != 0 ? errno : ENOENT), safeTextFile);

  bool ok = true;
  {
    // The inner block ends the writer's life before the temporary file is renamed.
    SavWriter writer;
    if (!writer.Begin(temporary, out, lines, error)) return abandon(error, safeSavFile);
    std::string ownFailure;
    std::string ownContext;
    std::string text;
    int32_t shown = -1;
    // Reads three sources in step: case n of the system file, line n of the export and line n of
    // the protected file. Each call must therefore take exactly one line from both readers.
    const SavCaseSink sink = [&](int64_t caseIndex, const std::vector<SavValue>& values) {
      std::string_view exportedLine;
      std::string_view safeLine;
      if (!exported.NextLine(exportedLine)) {
        ownFailure = "The exported file holds fewer lines than the system file has cases";
        return false;
      }
      const std::string exportedCopy(WithoutLineEnd(exportedLine));
      if (!protectedText.NextLine(safeLine)) {
        ownFailure = "The protected file " + safeTextFile + " holds fewer lines than the system file has cases";
        return false;
      }
      safeLine = WithoutLineEnd(safeLine);
      if (!writer.BeginRow(error)) return false;
      for (size_t k = 0; k < routes.size() && k < values.size(); ++k) {
        const Route& route = routes[k];
        if (route.out < 0) continue;
        const SavValue* value = &values[k];
        SavValue changed;
        if (route.metaIndex > 0) {
          const VarRec& mv = meta.Var[static_cast<size_t>(route.metaIndex)];
          const SpssFieldPlace place = places[static_cast<size_t>(route.metaIndex)];
          const std::string_view safeField = FieldOf(safeLine, place.start, place.width);
          const std::string_view exportedField = FieldOf(exportedCopy, mv.StartPos, mv.Length);
          // If 0.123456 was exported as "0.12" and comes back as "0.12", the original 0.123456 is
          // written. If it comes back as "0.20", the new value is 0.2, and a blank for a
          // categorical variable becomes system-missing.
          if (!SameTrimmed(safeField, exportedField) && !(route.byValue && SameValue(safeField, exportedField))) {
            changed.isString = value->isString;
            if (changed.isString) {
              changed.text = TrimRight(std::string(safeField));
            } else if (!ReadSpssNumber(safeField, changed.number, changed.systemMissing)) {
              ownFailure = "Variable " + mv.Name + " has a value that is not a number: " + Trim(safeField);
              return false;
            }
            value = &changed;
          }
        }
        bool put = false;
        if (value->isString) {
          put = writer.PutString(route.out, value->text, error);
        } else if (value->systemMissing) {
          put = writer.PutMissing(route.out, error);
        } else {
          put = writer.PutNumber(route.out, value->number, error);
        }
        if (!put) return false;
      }
      if (!writer.EndRow(error)) return false;
      if (progress != nullptr && lines > 0) {
        const auto percent = static_cast<int32_t>((caseIndex + 1) * 100 / lines);
        if (percent != shown) progress->ShowPercent(shown = percent);
      }
      return true;
    };
    bool stopped = false;
    SavError readError;
    const bool read = ReadSavCases(s.Kel.DataFile, sink, readError, &stopped);
    if (!read) {
      ok = false;
      // Three causes are told apart: a failure worded in the sink, an error of the writer, which
      // concerns the output file, and an error of the reader, which concerns the input file.
      if (!ownFailure.empty()) {
        RemoveQuietly(temporary);
        Fail(ownFailure);
        return false;
      }
      return abandon(stopped ? error : readError, stopped ? safeSavFile : s.Kel.DataFile);
    }
    std::string_view extra;
    // The sink stops asking after the last case, so surplus lines can only be seen here. They
    // would mean that lines and cases do not belong together.
    if (protectedText.NextLine(extra)) {
      RemoveQuietly(temporary);
      Fail("The protected file " + safeTextFile + " holds more lines than the system file has cases");
      return false;
    }
    // Must succeed before the rename, so that an incomplete file never takes the place of
    // safeSavFile.
    if (!writer.Finish(error)) return abandon(error, safeSavFile);
  }
  if (!ok || !RenameOver(temporary, safeSavFile, error)) return abandon(error, safeSavFile);
  // Shortened labels are only reported; the file is already in place and the result is still true.
  if (!cutLabels.empty()) {
    std::string names;
    for (const std::string& n : cutLabels) names += (names.empty() ? "" : ", ") + n;
    std::string title;
    ShowMessage("Labels too long for an SPSS system file were shortened for: " + names, kMsgInformation, title);
  }
  return true;
}

// Clears only the name. SpssVars keeps its contents, but the next export sees a different name and
// reads the dictionary again.
void CloseSpss() { SpssState().DictionaryFile.clear(); }

}  // namespace zev::gui
