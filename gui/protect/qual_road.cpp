// The qualitative microaggregation road; see qual_road.h.
#include "gui/protect/qual_road.h"

#include <algorithm>

#include "engine/runtime/crlf_writer.h"
#include "engine/runtime/line_reader.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/work_folder.h"
#include "gui/protect/change_file_records.h"
#include "gui/protect/extract_lines.h"

namespace zev::gui {

namespace {

// Variable numbers are 1-based and index Var without subtracting one, so the numbers of a
// selection go in as they stand.
const VarRec& Var(int32_t v) { return State().Data.Metadata.Var[static_cast<size_t>(v)]; }

// Pads only: a name of 15 bytes or more is returned uncut, and the length counts bytes, not
// characters.
std::string Padded15(const std::string& name) {
  std::string s = name;
  if (s.size() < 15) s.resize(15, ' ');
  return s;
}

bool WriteText(const std::string& path, const std::string& text) {
  CrLfWriter writer;
  if (!writer.Open(path)) return false;
  writer.Write(text);
  return writer.Close();
}

const char* kResultUnfit = "Qual. microaggregation failed: the result does not fit the extract";

}  // namespace

// Codes are asked for by number from 1 until the engine answers false, so a variable without codes
// gives an empty list. The pram value the call also returns is not used.
std::vector<std::string> EngineCodes(INewZeVirCtrl& engine, int32_t varNo) {
  std::vector<std::string> codes;
  std::string code;
  int32_t pram = 0;
  for (int32_t c = 1; engine.GetVarCode(varNo, c, code, pram); ++c) codes.push_back(code);
  return codes;
}

std::string TirbexVariablesText(INewZeVirCtrl& engine, const std::vector<int32_t>& selVarNo) {
  std::string text;
  for (int32_t v : selVarNo) {
    const VarRec& var = Var(v);
    const std::vector<std::string> codes = EngineCodes(engine, v);
    // The count and the list below come from the same EngineCodes result, so the number announced
    // on the line matches the codes that follow it.
    text += Padded15(var.Name) + NumberText(var.StartPos) + " " + NumberText(var.Length) + " 1" +
            NumberText(static_cast<int64_t>(codes.size())) + "  ";
    for (const std::string& code : codes) text += code + " ";
    text += "\r\n";
  }
  return text;
}

std::string TirbexMethodsText(const std::vector<int32_t>& selVarNo) {
  std::string text;
  for (int32_t v : selVarNo) text += Padded15(Var(v).Name) + "  1   M\r\n";
  return text;
}

bool WriteFixed(const std::string& from, const std::string& to, const std::vector<int32_t>& selVarNo,
                int32_t nRec, const std::function<void(int32_t)>& progress, int64_t& lines) {
  lines = 0;
  LineReader reader;
  if (!reader.Open(from)) return false;
  CrLfWriter writer;
  if (!writer.Open(to)) return false;
  std::string out;
  std::string_view line;
  int64_t read = 0;
  while (reader.NextLine(line)) {
    ++read;
    const std::string_view text = TrimTrailingControls(line);
    if (text.size() > 1) {
      out.clear();
      for (int32_t v : selVarNo) {
        const VarRec& var = Var(v);
        // StartPos is 1-based: start 5 with length 2 takes the bytes at offsets 4 and 5. A
        // StartPos below 1 is read as the first column.
        const size_t start = static_cast<size_t>(std::max(var.StartPos - 1, 0));
        // substr throws when its offset lies beyond the text, so a field that starts after the end
        // of a short line is left out. One that starts inside the line is cut at its end.
        if (start < text.size()) out.append(text.substr(start, static_cast<size_t>(std::max(var.Length, 0))));
      }
      writer.WriteLine(out);
      ++lines;
    }
    if (read % 100 == 0 && progress) {
      const int64_t percent = nRec > 0 ? read * 100 / nRec : 100;
      progress(static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100)));
    }
  }
  // NextLine also ends the loop on a read error, so Failed must be asked to tell a broken read
  // from the end of the file. Close stands first so that it runs in either case.
  return writer.Close() && !reader.Failed();
}

// Works in two steps: the engine writes the separated values to selected.tx, then each line of it
// is turned into fixed-width fields in selection order.
bool WriteFreeExtract(INewZeVirCtrl& engine, const std::string& work, const std::string& to,
                      const std::vector<int32_t>& selVarNo, int64_t& lines, int32_t& errorCode,
                      const RoadHooks& hooks) {
  lines = 0;
  errorCode = 0;
  const std::string separator = State().Kel.Separator;
  const std::string values = work + "/selected.tx";
  bool written = false;
  InBusyState(hooks, [&] {
    written = engine.WriteVariablesInFile(ExtractSource(), values, static_cast<int32_t>(selVarNo.size()),
                                          selVarNo.data(), separator, errorCode);
  });
  if (!written) return false;
  // From here on only a file can fail, and such a failure has to be reported with code 0, whatever
  // the engine left in errorCode.
  errorCode = 0;
  CrLfWriter writer;
  if (!writer.Open(to)) return false;
  bool fits = true;
  std::string out, value;
  const int64_t read = ForEachExtractLine(values, [&](std::string_view line) {
    out.clear();
    size_t count = 0;
    SplitAtEach(line, separator, [&](std::string_view piece) {
      // Pieces beyond the selection are not written, as they have no variable to take a width
      // from, but they are still counted. A line with too many or too few values thus fails the
      // comparison after the split.
      if (count < selVarNo.size()) {
        value.assign(piece);
        out += FitToLength(value, Var(selVarNo[count]).Length);
      }
      ++count;
    });
    if (count != selVarNo.size()) fits = false;
    writer.WriteLine(out);
    return fits;
  });
  lines = read;
  // A negative line count from ForEachExtractLine is taken as a failure, as is a single line with
  // the wrong number of values.
  return writer.Close() && read >= 0 && fits;
}

bool AddKomma(const std::string& from, const std::string& to, const std::vector<int32_t>& widths,
              int64_t lines) {
  size_t total = 0;
  for (int32_t w : widths) total += static_cast<size_t>(std::max(w, 0));
  LineReader reader;
  if (!reader.Open(from)) return false;
  CrLfWriter writer;
  if (!writer.Open(to)) return false;
  std::string out;
  std::string_view line;
  int64_t count = 0;
  bool fits = true;
  while (fits && reader.NextLine(line)) {
    // LF goes first because CR stands before it. At most one of each is removed, and blanks stay,
    // since they belong to the fixed-width fields.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines of the wrong width are refused before they are counted, and the line after the last
    // expected one stops the loop. Too few lines show up only in the final comparison of count
    // with lines.
    if (line.size() != total || ++count > lines) {
      fits = false;
      break;
    }
    out.clear();
    size_t at = 0;
    // With widths 2, 3 and 1 the line "01abcX" becomes "01,abc,X". The width check above keeps
    // each cut within the line.
    for (size_t k = 0; k < widths.size(); ++k) {
      if (k > 0) out += ',';
      const size_t w = static_cast<size_t>(std::max(widths[k], 0));
      out.append(line.substr(at, w));
      at += w;
    }
    writer.WriteLine(out);
  }
  // Closed in a statement of its own so that the file is also closed when fits is false; inside
  // the && it would be skipped.
  const bool closed = writer.Close();
  return fits && closed && !reader.Failed() && count == lines;
}

bool RunQualRoad(INewZeVirCtrl& engine, const QualRoadRun& run, const RoadHooks& hooks, RoadResult& outcome) {
  const int32_t nRec = engine.NumberofRecords();
  // Rounding goes to the even neighbour on a tie, so 2.5 gives groups of 2 and 3.5 groups of 4.
  // The limits are tested on the rounded value: 1.5 becomes 2 and passes, 1.4 becomes 1 and is
  // refused.
  const int64_t k = RoundHalfEven(run.minRecValue);
  if (k < 2 || k > nRec) {
    RoadError("Illegal value for Minimum Number of Records per Group");
    return false;
  }
  if (!RefuseRecoded(run.selVarNo)) return false;
  for (int32_t v : run.selVarNo) {
    const VarRec& var = Var(v);
    // All codes and both missing codes are tested before the work folder is made, so a refusal
    // costs no extract and no run of tirbex.
    for (const std::string& code : EngineCodes(engine, v)) {
      if (CodeBreaksChangeFile(code, false)) {
        RefuseCode(var.Name, code);
        return false;
      }
    }
    for (const std::string* missing : {&var.Missing1, &var.Missing2}) {
      if (CodeBreaksChangeFile(*missing, false)) {
        RefuseCode(var.Name, Trim(*missing));
        return false;
      }
    }
  }

  const WorkingState& s = State();
  const std::string stem = "virek" + s.Data.MethodCodes[3] + std::to_string(run.runNumber);
  WorkFolder folder;
  // An empty path marks a work folder that could not be made. The test below looks at it first, so
  // nothing is written in that case.
  const std::string variables = folder.Make(s.Fn.TempDir) ? folder.File("TIRBEX1.PRM") : "";
  const std::string methods = folder.File("TIRBEX2.PRM");
  const std::string extract = folder.File(stem + ".tmp");
  const std::string result = folder.File(stem + "out.tmp");
  if (variables.empty() || !WriteText(variables, TirbexVariablesText(engine, run.selVarNo)) ||
      !WriteText(methods, TirbexMethodsText(run.selVarNo))) {
    RoadError("Error writing temporary file 0");
    return false;
  }
  int64_t lines = 0;
  int32_t errorCode = 0;
  bool written = false;
  // File types 2 and 3 have no fixed columns to cut from, so the engine picks out their values;
  // other types are cut by start and length.
  if (s.Kel.FileType == 2 || s.Kel.FileType == 3) {
    written = WriteFreeExtract(engine, folder.Path(), extract, run.selVarNo, lines, errorCode, hooks);
  } else {
    written = WriteFixed(ExtractSource(), extract, run.selVarNo, nRec, hooks.progress, lines);
  }
  // The extract needs one line for each record the engine counts. When the writing went well but
  // the count differs, the message carries 0 and not an engine code.
  if (!written || lines != nRec) {
    RoadError("Error writing temporary file" + NumberText(written ? 0 : errorCode));
    return false;
  }

  if (hooks.status) hooks.status("qual. microaggregation in progress");
  // The order is fixed: both parameter files, the extract, the result, then the settings. Apart
  // from the paths only the group size k changes between runs.
  const std::vector<std::string> arguments = {variables, methods, extract, result, "1", "1", "1", "1",
                                              std::to_string(k), "5", "0.2"};
  const int32_t code = hooks.run(run.programFolder + "/tirbex", arguments, folder.Path());
  if (code != 0) {
    RoadError("Qual. microaggregation failed; errorcode(" + NumberText(code) + ")");
    return false;
  }
  std::vector<int32_t> widths;
  // Same order and lengths as the fields of the extract, as AddKomma splits the result by these
  // widths alone.
  for (int32_t v : run.selVarNo) widths.push_back(Var(v).Length);
  const std::string changeFile = ChangeFilePath(3, run.runNumber);
  const std::string converted = folder.File(stem + "out.new");
  // The conversion goes to a file in the work folder and is moved only once AddKomma has accepted
  // every line, so a partial change file never gets the final name.
  if (!AddKomma(result, converted, widths, nRec) || !MoveIntoPlace(converted, changeFile)) {
    RoadError(kResultUnfit);
    return false;
  }
  outcome.columns = run.selVarNo;
  outcome.param = {};
  outcome.successMessage = "Qual. microaggregation successfully completed";
  outcome.failureMessage = kResultUnfit;
  return true;
}

}  // namespace zev::gui
