// Metadata file reader and writer; see metadata_file.h.
#include "gui/core/metadata_file.h"

#include <cstdio>
#include <cstdlib>

#include "engine/runtime/crlf_writer.h"
#include "gui/core/replace_file.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Physical lines of the text, numbered from 1. At the end it yields empty
// lines and never reads further.
class MetaLines {
 public:
  // Keeps only a view of the text, so the caller's string must outlive this object.
  explicit MetaLines(std::string_view content) : content_(content) {}

  bool AtEnd() const { return pos_ >= content_.size(); }

  // ReadMetaLine: the next line, line counter advanced, blanks trimmed at
  // both ends and then every tab turned into a blank.
  std::string Next(int32_t& lineNo) {
    if (AtEnd()) return "";
    // The counter moves only when a line is really taken, so at the end of the text messages still
    // name the last line.
    ++lineNo;
    std::string_view raw;
    TakeLine(content_, pos_, raw);
    std::string line = Trim(raw);
    for (char& c : line) {
      if (c == '\t') c = ' ';
    }
    return line;
  }

 private:
  std::string_view content_;
  size_t pos_ = 0;
};

std::string InLine(int32_t lineNo) { return " in line " + NumberText(lineNo); }

bool StartsWithUpper(std::string_view line, std::string_view keyword) {
  // The keyword must be given in upper case; only the line is converted, so "<separator> ;"
  // matches "<SEPARATOR>". The length test comes first to keep shorter lines from matching.
  return line.size() >= keyword.size() && UpperAscii(line.substr(0, keyword.size())) == keyword;
}

// Takes a missing code off the line: checked against the width and
// right-justified to it. False with the message when it is too long.
bool TakeMissing(std::string& line, int32_t length, bool keepEmpty, std::string& code,
                 int32_t lineNo, std::string& error) {
  code = NextToken(line, true);
  // An absent code is passed over unless keepEmpty is set; then it is fitted to the width like any
  // other. With width 2 the code 9 becomes " 9", and 999 is refused.
  if (code.empty() && !keepEmpty) return true;
  if (code.size() > static_cast<size_t>(length)) {
    error = "Missing value (" + code + ") too long" + InLine(lineNo);
    return false;
  }
  FitToLength(code, length);
  return true;
}

}  // namespace

std::string& StripQuotes(std::string& text) {
  text = Trim(text);
  // The size test keeps a single quote character from counting as both the opening and the closing
  // one. One pair at most is removed, in place, and the result refers to the caller's string.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// A line not starting with "<" opens a new variable, and the keyword lines after it add to that
// variable. The result goes straight into the target, so after a failure the variables read so far
// are still there.
bool ParseMetadata(std::string_view content, MetadataTarget target, const MetaBoxSink& boxes) {
  MetadataRec& meta = target.metadata;
  meta.NVar = 0;
  MetaLines lines(content);
  int32_t lineNo = 0;
  std::string error;
  // Returns false so that callers can report and leave in one statement; without a box function
  // the parse fails silently.
  auto fail = [&](const std::string& text) {
    if (boxes) boxes(text, kMsgCritical);
    return false;
  };

  while (!lines.AtEnd()) {
    std::string line = lines.Next(lineNo);
    if (lineNo == 1 && StartsWithUpper(line, "<SEPARATOR>")) {
      // 11 is the length of "<SEPARATOR>"; what follows is the separator, taken in upper case.
      std::string rest = UpperAscii(Trim(std::string_view(line).substr(11)));
      std::string separator = NextToken(rest, true);
      // An empty separator would split nothing; the line is refused.
      if (separator.empty()) return fail("error in metafile (" + line + ")" + InLine(lineNo));
      target.fileType = 2;
      target.separator = separator;
      line = lines.Next(lineNo);
    }
    if (lineNo == 1 && UpperAscii(line) == "<SPSS>") {
      target.fileType = 4;
      line = lines.Next(lineNo);
    }
    if (lineNo == 2 && StartsWithUpper(line, "<NAMESINFRONT>")) {
      target.fileType = 3;
      line = lines.Next(lineNo);
    }
    // Removes blanks that the conversion of tabs may have left at the ends, so that the test of
    // the first character holds.
    line = Trim(line);
    if (line.empty()) continue;

    if (line[0] != '<') {
      if (meta.NVar >= kMaxVars) {
        return fail("Too many variables (more than 450)" + InLine(lineNo));
      }
      ++meta.NVar;
      // Starts from the empty variable, so nothing remains from metadata read earlier into the
      // same slot.
      meta.Var[meta.NVar] = target.emptyVar;
    }
    // A keyword before the first name has no variable to belong to; without this stop it would be
    // written to slot 0.
    if (meta.NVar == 0) return fail("error in metafile (" + line + ")" + InLine(lineNo));
    VarRec& var = meta.Var[meta.NVar];

    std::string token = NextToken(line, false);
    // Keywords are matched in any case, while variable names keep the case they have in the file.
    if (!token.empty() && token[0] == '<') token = UpperAscii(token);

    if (token == "<RECODEABLE>" || token == "<RECODABLE>") {
      var.IsCategorical = true;
    } else if (token == "<CODELIST>") {
      var.CodelistFile = StripQuotes(line);
    } else if (token == "<RELATED>") {
      var.Related = StripQuotes(line);
    } else if (token == "<IDLEVEL>" || token == "<SUPPRESSWEIGHT>") {
      const bool idLevel = token == "<IDLEVEL>";
      const int32_t value = WholeNumber(line);
      const int32_t high = idLevel ? 5 : 100;
      // Both ends are allowed: an id level from 0 to 5, a suppress weight from 0 to 100. A weight
      // of 100 passes and 101 ends the parse.
      if (!(value >= 0 && value <= high)) {
        return fail((idLevel ? "Illegal IdLevel (" : "Illegal local suppress weight (") + line +
                    ")" + InLine(lineNo));
      }
      (idLevel ? var.IdLevel : var.SuppressWeight) = value;
    } else if (token == "<NUMERIC>") {
      var.IsNumeric = true;
    } else if (token == "<DECIMALS>") {
      var.Decimals = WholeNumber(line);
    } else if (token == "<WEIGHT>") {
      var.IsWeight = true;
      // Codes were padded to the field width when read, so an absent one may hold blanks; trimming
      // tells it from a real code. Real ones give a notice only, and the parse goes on.
      if (!Trim(var.Missing1).empty() || !Trim(var.Missing2).empty() ||
          !Trim(var.Missing3).empty()) {
        if (boxes) {
          boxes("No missing values allowed for weight variable.\r\nMissing value will be ignored",
                kMsgInformation);
        }
      }
      var.Missing1.clear();
      var.Missing2.clear();
      var.Missing3.clear();
    } else if (token == "<TRUNCABLE>") {
      var.Truncable = true;
    } else if (token == "<HOUSE_ID>") {
      var.IsHHIdent = true;
    } else if (token == "<HOUSEHOLD>") {
      var.IsHHVar = true;
    } else if (!token.empty() && token[0] == '<') {
      return fail("Unknown keyword (" + token + ")" + InLine(lineNo));
    } else {
      var.Name = token;
      if (target.fileType == 4) continue;
      // The start position must be taken before the length, and only in fixed format. There "AGE
      // 10 2 99" gives start 10, length 2 and missing code 99; in the other formats the first
      // number is already the length.
      var.StartPos = target.fileType == 1 ? WholeNumber(NextToken(line, false)) : 0;
      const int32_t length = WholeNumber(NextToken(line, false));
      var.Length = length;
      // Must precede the missing codes: TakeMissing converts the length to an unsigned type, where
      // a negative one would turn into a huge limit.
      if (length <= 0 || length > kMaxMetaFieldWidth) {
        return fail("VarLen (" + NumberText(length) + ") is illegal" + InLine(lineNo));
      }
      if (!TakeMissing(line, length, true, var.Missing1, lineNo, error)) return fail(error);
      if (!line.empty() && !TakeMissing(line, length, false, var.Missing2, lineNo, error)) {
        return fail(error);
      }
      if (!line.empty() && !TakeMissing(line, length, false, var.Missing3, lineNo, error)) {
        return fail(error);
      }
    }
  }
  return true;
}

bool ReadWholeFile(const std::string& fileName, std::string& content) {
  content.clear();
  // Binary mode keeps the bytes as they are, line ends included.
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  bool ok = true;
  while (true) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    content.append(buffer, got);
    // A short read means either the end or an error, and ferror tells which. A file of exactly
    // 65536 bytes takes a second read that returns 0.
    if (got < sizeof buffer) {
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  return ok;
}

bool LeesRDX() {
  WorkingState& s = State();
  std::string content;
  // A file that cannot be read ends here without a message, and the metadata in memory is left
  // untouched, since the parser has not yet reset NVar.
  if (!ReadWholeFile(s.Kel.MetaFile, content)) return false;
  MetadataTarget target{s.Data.Metadata, s.Data.EmptyVar, s.Kel.FileType, s.Kel.Separator};
  return ParseMetadata(content, target, [](const std::string& text, int32_t style) {
    Messages().Box(text, style, kAppTitle);
  });
}

std::string FormatMetadata(const MetadataRec& metadata, int32_t fileType,
                           const std::string& separator) {
  auto field = [](int64_t value) { return NumberText(value) + " "; };
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  if (fileType == 2 || fileType == 3) line("<SEPARATOR> \"" + separator + "\"");
  if (fileType == 4) line("<SPSS>");
  if (fileType == 3) line("<NAMESINFRONT> ");
  for (int32_t i = 1; i <= metadata.NVar && i <= kMaxVars; ++i) {
    const VarRec& v = metadata.Var[i];
    if (fileType == 4) {
      line(v.Name);
    } else {
      std::string text = v.Name;
      // Start positions only for fixed format, as the reader takes them.
      if (fileType == 1) text += field(v.StartPos);
      text += field(v.Length);
      text += "\"" + v.Missing1 + "\" \"" + v.Missing2 + "\"";
      line(text);
    }
    if (v.IsCategorical) line("  <RECODABLE>");
    if (v.IsWeight) line("  <WEIGHT>");
    if (v.Truncable) line("  <TRUNCABLE>");
    if (v.IsHHIdent) line("  <HOUSE_ID>");
    if (v.IsHHVar) line("  <HOUSEHOLD>");
    if (v.IdLevel > 0) line("  <IDLEVEL> " + field(v.IdLevel));
    if (v.IsCategorical) line("  <SUPPRESSWEIGHT> " + field(v.SuppressWeight));
    if (v.IsNumeric) line("  <NUMERIC>");
    if (!v.Related.empty()) line("  <RELATED> \"" + v.Related + "\"");
    // Code lists and decimals are left out for type 4, whose variables are written with the name
    // alone and no widths.
    if (fileType != 4) {
      if (!v.CodelistFile.empty()) line("  <CODELIST> \"" + v.CodelistFile + "\"");
      if (v.Decimals > 0) line("  <DECIMALS> " + field(v.Decimals));
    }
  }
  return out;
}

bool SchrijfRDX(const std::string& fileName) {
  const WorkingState& s = State();
  // The whole text is formatted in memory first and then handed over in one piece to replace the
  // file.
  return ReplaceFileAtomically(
      fileName, FormatMetadata(s.Data.Metadata, s.Kel.FileType, s.Kel.Separator));
}

}  // namespace zev::gui
