// tirbex's arguments, files and work.
#include "tools/tirbex/tirbex_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/line_reader.h"
#include "engine/runtime/random15.h"
#include "sornelay/code_lookup.h"
#include "sornelay/methods_file.h"
#include "sornelay/param_tokens.h"
#include "sornelay/qual_masker.h"
#include "sornelay/variables_file.h"

namespace zev::tirbex {

using namespace zev::qual;

namespace {

// The extract's code indexes, one column per variable, and what the core
// writes back.
class ExtractColumns final : public CodeColumns {
 public:
  explicit ExtractColumns(size_t nVars) : columns_(nVars), written_(nVars) {}
  size_t LineCount() const override { return lines_; }
  void Read(size_t var, std::vector<int32_t>& codes) override { codes = columns_[var]; }
  // WriteResult indexes this vector by line number, so it needs one entry for each of the
  // extract's lines.
  void Write(size_t var, const std::vector<int32_t>& written) override { written_[var] = written; }

  std::vector<std::vector<int32_t>> columns_;  // code index per line (-1: none)
  std::vector<std::vector<int32_t>> written_;  // empty for variables not masked
  size_t lines_ = 0;                           // lines of the extract
};

// Where each variable's field lies in an extract line.
struct Layout {
  std::vector<size_t> offset;  // 0-based start
  std::vector<size_t> width;
};

// The first pass: code indexes and, per variable and code, the field bytes
// where the code first occurs. False when the extract cannot be read.
bool ReadExtract(const std::string& path, const std::vector<QualVariable>& vars,
                 const Layout& layout, ExtractColumns& columns,
                 std::vector<std::vector<std::optional<std::string>>>& firstText) {
  std::vector<CodeLookup> lookups;
  lookups.reserve(vars.size());
  firstText.assign(vars.size(), {});
  for (size_t v = 0; v < vars.size(); ++v) {
    lookups.emplace_back(vars[v].codes);
    firstText[v].resize(vars[v].codes.size());
  }
  LineReader reader;
  if (!reader.Open(path)) return false;
  std::string buffer;
  std::string_view line;
  while (reader.NextLine(line)) {
    const size_t text = LineTextLength(line);
    for (size_t v = 0; v < vars.size(); ++v) {
      int32_t code = -1;
      // Lines may be short: with widths 2 and 3 the offsets are 0 and 2, and a text of 4 bytes
      // holds the first field, but 2 + 3 = 5 passes its end, so the second variable gets -1.
      if (layout.offset[v] + layout.width[v] <= text) {
        const std::string_view field = line.substr(layout.offset[v], layout.width[v]);
        code = lookups[v].FindField(field, buffer);
        if (code >= 0 && !firstText[v][static_cast<size_t>(code)]) {
          // Only the first occurrence is kept, as a string of its own because the view is into the
          // current line. An optional left empty tells WriteResult that the code occurs nowhere in
          // the extract.
          firstText[v][static_cast<size_t>(code)].emplace(field);
        }
      }
      // Pushed for -1 as well, so that entry l of every column belongs to line l.
      columns.columns_[v].push_back(code);
    }
    ++columns.lines_;
  }
  return !reader.Failed();
}

// The second pass: the extract's lines with the changed fields, into path.
bool WriteResult(const std::string& extract, const std::string& path,
                 const std::vector<QualVariable>& vars, const Layout& layout,
                 const ExtractColumns& columns,
                 const std::vector<std::vector<std::optional<std::string>>>& firstText) {
  LineReader reader;
  if (!reader.Open(extract)) return false;
  CrLfWriter writer;
  if (!writer.Open(path)) return false;
  std::string out;
  std::string_view line;
  size_t l = 0;
  while (reader.NextLine(line)) {
    if (l >= columns.lines_) return false;  // the extract changed between the passes
    out.assign(line);
    for (size_t v = 0; v < vars.size(); ++v) {
      const std::vector<int32_t>& written = columns.written_[v];
      // The empty test comes first because an unmasked variable has no entry l to look at. A field
      // whose code did not change keeps its own bytes, even where they differ from the code's
      // first occurrence.
      if (written.empty() || written[l] < 0 || written[l] == columns.columns_[v][l]) continue;
      const size_t code = static_cast<size_t>(written[l]);
      const size_t width = layout.width[v];
      // Fields are overwritten in place, so the line keeps its length, its line end and any bytes
      // outside the changed fields.
      char* field = out.data() + layout.offset[v];
      if (firstText[v][code]) {
        firstText[v][code]->copy(field, width);
      } else {
        const std::string& text = vars[v].codes[code];  // never longer than the width
        // Right-justifies the code: width 4 and code "12" give two spaces, then "12". Work has
        // already refused codes longer than the width, which would make this unsigned difference
        // wrap round.
        std::fill(field, field + (width - text.size()), ' ');
        text.copy(field + (width - text.size()), text.size());
      }
    }
    writer.Write(out);
    // Leaves l uncounted and so below lines_, which makes the final check fail as well.
    if (!writer.Ok()) break;
    ++l;
  }
  // Close comes first so that it runs whatever the other tests say. The count catches an extract
  // that has become shorter since the first pass.
  const bool ok = writer.Close() && !reader.Failed() && l == columns.lines_;
  return ok;
}

// Goes from parameters to columns, masking and the second pass, and returns at the first failure.
// The numbers are checked before any file is opened, so exit code 4 for them wins over 2 and 3. A
// part file may stay behind on failure; RunTirbex removes it.
int Work(const TirbexArgs& args, uint32_t seed, const std::string& partPath) {
  const MaskParams& params = args.params;
  if (params.numberVar < 1 || params.constantK < 1 || params.numIterations < 1) {
    return kExitAlgorithm;
  }
  std::string text;
  if (!ReadWholeFile(args.variablesFile, text)) return kExitFile;
  std::vector<QualVariable> vars;
  if (!ParseVariableLines(text, vars)) return kExitParamFiles;
  if (!ReadWholeFile(args.methodsFile, text)) return kExitFile;
  std::vector<MethodEntry> methods;
  if (!ParseMethodsFile(text, vars, 0, methods)) return kExitParamFiles;

  Layout layout;
  size_t column = 0;
  for (const QualVariable& v : vars) {
    // Must precede the casts to size_t, where a negative width would turn into a huge one.
    if (v.width < 1) return kExitParamFiles;
    for (const std::string& code : v.codes) {
      if (code.size() > static_cast<size_t>(v.width)) return kExitParamFiles;
    }
    // Each field starts where the one before it ends: widths 2, 3 and 1 give offsets 0, 2 and 5.
    layout.offset.push_back(column);
    layout.width.push_back(static_cast<size_t>(v.width));
    column += static_cast<size_t>(v.width);
  }

  ExtractColumns columns(vars.size());
  std::vector<std::vector<std::optional<std::string>>> firstText;
  if (!ReadExtract(args.extract, vars, layout, columns, firstText)) return kExitFile;

  std::vector<MaskVariable> maskVars(vars.size());
  for (size_t v = 0; v < vars.size(); ++v) {
    maskVars[v] = {vars[v].kind, static_cast<int32_t>(vars[v].codes.size()), methods[v]};
  }
  Random15 random(seed);
  switch (MaskVariables(maskVars, params, columns, random)) {
    case MaskResult::kDone:
      break;
    case MaskResult::kBadParams:
    case MaskResult::kTooManyClusters:
      return kExitAlgorithm;
  }
  // The result is built under another name because the extract is being read again here. A result
  // path that names the extract is thus replaced only by the rename, after the second pass has
  // succeeded.
  if (!WriteResult(args.extract, partPath, vars, layout, columns, firstText)) return kExitFile;
  std::error_code ec;
  std::filesystem::rename(partPath, args.result, ec);
  return ec ? kExitFile : kExitOk;
}

// True when path names the same file as one of the inputs.
bool IsInput(const TirbexArgs& args, const std::string& path) {
  for (const std::string* in : {&args.variablesFile, &args.methodsFile, &args.extract}) {
    std::error_code ec;
    // Compares the files themselves, not the spelling, so "a.txt" and "./a.txt" match. A path that
    // does not exist sets ec and counts as no match.
    if (std::filesystem::equivalent(*in, path, ec)) return true;
  }
  return false;
}

// Removes what a failed run may have left at the result path (never an
// input given as the result path as well).
void RemoveResult(const TirbexArgs& args, const std::string& partPath) {
  std::error_code ec;
  std::filesystem::remove(partPath, ec);
  // This also takes away a result left by an earlier run, so that a failed run cannot be mistaken
  // for a finished one.
  if (!IsInput(args, args.result)) std::filesystem::remove(args.result, ec);
}

}  // namespace

// The paths are stored before any number is read, and TirbexMain relies on this: when a number
// does not read, it still uses out.result to clear the result path.
int ParseArgs(const std::vector<std::string>& args, TirbexArgs& out) {
  if (args.size() != 11) return kExitUsage;
  out.variablesFile = args[0];
  out.methodsFile = args[1];
  out.extract = args[2];
  out.result = args[3];
  // The order must be that of the command line, as entry i receives args[4 + i]; args[7], for
  // example, goes to numberVar.
  int32_t* ints[] = {&out.params.alwaysMode, &out.params.randomSelection, &out.params.makeConvex,
                     &out.params.numberVar,  &out.params.constantK,       &out.params.numIterations};
  for (size_t i = 0; i < 6; ++i) {
    if (!ReadIntToken(args[4 + i], *ints[i])) return kExitUsage;
  }
  if (!ReadDecimalToken(args[10], out.params.alfa)) return kExitUsage;
  return kExitOk;
}

int RunTirbex(const TirbexArgs& args, uint32_t seed) noexcept {
  std::string partPath;
  int code = kExitFile;
  try {
    // Joined inside the try because the allocation can throw, and an exception leaving this
    // noexcept function would end the program.
    partPath = args.result + ".part";
    code = Work(args, seed, partPath);
  } catch (const std::bad_alloc&) {
    code = kExitOutOfMemory;
  } catch (...) {
    code = kExitFile;
  }
  if (code != kExitOk) {
    // The clean-up can throw too; its failure is dropped so that the caller still gets the code of
    // the first error.
    try {
      RemoveResult(args, partPath);
    } catch (...) {
    }
  }
  return code;
}

int TirbexMain(int argc, const char* const* argv) noexcept {
  try {
    std::vector<std::string> list;
    for (int i = 1; i < argc; ++i) list.emplace_back(argv[i]);
    TirbexArgs args;
    const int parsed = ParseArgs(list, args);
    uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    bool seedReads = true;
    if (const char* fixed = std::getenv("ZEV_TEST_SEED")) {
      const std::string_view text(fixed);
      // The whole value must be a decimal number that fits 32 bits. "12x" stops before its end,
      // "-1" is refused for an unsigned type and 4294967296 is out of range. A variable that is
      // set but empty is an error too and does not fall back to the clock.
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      seedReads = !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
    }
    if (parsed != kExitOk || !seedReads) {
      // With eleven arguments the paths are known: leave nothing at the result path.
      if (list.size() == 11) RemoveResult(args, args.result + ".part");
      return kExitUsage;
    }
    return RunTirbex(args, seed);
  } catch (const std::bad_alloc&) {
    return kExitOutOfMemory;
  } catch (...) {
    return kExitFile;
  }
}

}  // namespace zev::tirbex
