// The HTML report; see html_report.h.
#include "gui/protect/html_report.h"

#include <cmath>
#include <vector>

#include "gui/core/codelist_file.h"
#include "gui/core/logbook.h"
#include "gui/core/metadata_file.h"
#include "gui/core/replace_file.h"
#include "gui/core/text_helpers.h"
#include "gui/protect/report_text.h"

namespace zev::gui {
namespace {

// Builds the whole report as one string, section by section in reading order, and then hands it to
// a file replace. ReportText sets a Lines object over the string and passes it to each section
// function; WriteRecodeTable puts its own Lines over the same string, so its rows fall into place.
// What the user chose comes from the working state, while counts, positions and suppressions are
// asked from the engine through Ask. Variables, tables and runs are numbered from 1. Runs tells
// OtherModifications whether their common heading is already there.
const char* const kRight = "<td align=\"right\">";

// The report under construction: one call, one line.
class Lines {
 public:
  explicit Lines(std::string& out) : out_(out) {}
  void operator()(const std::string& text) {
    out_ += text;
    out_ += "\r\n";
  }

 private:
  // The caller's string, which must outlive this object. Nothing is buffered here, so other code
  // may append to the same string between two calls without upsetting the order.
  std::string& out_;
};

// The place and state of a variable in the protected file.
struct Properties {
  int32_t start = 0;
  int32_t width = 0;
  int32_t suppressions = 0;
  double entropy = 0;
  int32_t bandwidth = 0;
  std::string missing1;
  std::string missing2;
  int32_t codes = 0;
  int32_t missings = 0;
};

// False means the engine gave no answer. Callers then leave the variable out or take zeros; they
// do not read p.
bool Ask(INewZeVirCtrl& engine, int32_t varNo, Properties& p) {
  return engine.GetVarProperties(varNo, p.start, p.width, p.suppressions, p.entropy, p.bandwidth,
                                 p.missing1, p.missing2, p.codes, p.missings);
}

// Unchecked access: i must lie in 1 to NVar, as in the loops here. For a number that comes out of
// a table list use VarName, which tests the range.
const VarRec& Var(const WorkingState& s, int32_t i) { return s.Data.Metadata.Var[static_cast<size_t>(i)]; }

// The name comes back already escaped, so callers put it into markup as it is. A number outside 1
// to NVar gives an empty text.
std::string VarName(const WorkingState& s, int32_t i) {
  if (i < 1 || i > s.Data.Metadata.NVar) return "";
  return HtmlText(Var(s, i).Name);
}

// TableVars(row, t), 0 outside the table list.
int32_t TableVar(const ZeVirekData& d, int32_t row, int32_t t) {
  // As Tables and Risk read the list, row 1 holds a table's threshold and rows 2 to MaxDim its
  // variable numbers. Both bounds are tested because the rows are separate vectors and may differ
  // in length. The 0 returned outside them is no valid variable number, so callers treat it as an
  // empty place.
  if (row < 0 || static_cast<size_t>(row) >= d.TableVars.size()) return 0;
  const std::vector<int32_t>& r = d.TableVars[static_cast<size_t>(row)];
  if (t < 0 || static_cast<size_t>(t) >= r.size()) return 0;
  return r[static_cast<size_t>(t)];
}

// nearbyint follows the current rounding mode, by default to nearest with halves going to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

void Head(Lines& line, const ReportContext& c) {
  line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"  "
       "\"http://www.w3.org/TR/REC-html40/loose.dtd\">");
  line("<html>");
  line("<head>");
  line("<title>Ze-VIREK report</title>");
  // The style sheet is linked, not copied in, so a report opened later looks as intended only
  // while that file is still at this URL.
  line("<link rel=\"stylesheet\" type=\"text/css\" href=\"" + HtmlText(c.StyleSheetUrl) + "\">");
  line("</head>");
  line("<body>");
  line("<h1>Ze-VIREK Report </h1><p>");
  line("<h2>Safe file created date: " + HtmlText(c.DateText) + ", time " + HtmlText(c.TimeText) +
       "</h2><p>");
}

void Files(Lines& line, INewZeVirCtrl& engine, const WorkingState& s, const MakeFileChoices& ch) {
  line("<table>");
  line("<tr><td width=\"25%\" height=\"11\">Original file:</td>");
  line("<td width=\"75%\" height=\"11\">" + HtmlText(s.Kel.DataFile) + "</td></tr>");
  line("<tr><td>Original meta file:</td><td>" + HtmlText(s.Kel.MetaFile) + "</td></tr>");
  line("<tr><td>Number of records:</td><td>" + NumberText(engine.NumberofRecords()) + "</td></tr>");
  line("<tr><td>Safe data file:</td><td>" + HtmlText(ch.SafeName) + "</td></tr>");
  line("<tr><td>Safe meta file:</td><td>" + HtmlText(CompanionName(ch.SafeName, ".rds")) +
       "</td></tr>");
  line("</table>");
  line("<p>");
  if (ch.RandomizeOutput) line("<h2>Records have been written in random order</h2>");
}

void IdentifyingVariables(Lines& line, INewZeVirCtrl& engine, const WorkingState& s) {
  line("<h2>Identifying variables used</h2>");
  line("<table width=\"60%\">");
  line("<tr><th width=\"50%\">Variable</th>");
  line("    <th width=\"25%\">No of categories (missings)</th>");
  line("    <th width=\"25%\">Household var</th></tr>");
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) {
    if (!Var(s, i).InTable) continue;
    int32_t codes = 0;
    int32_t missings = 0;
    // When the engine gives no answer both counts are 0, so the variable keeps its row and shows 0
    // (0).
    NofC(engine, i, codes, missings);
    line("<tr><td>" + VarName(s, i) + "</td>");
    line(std::string(kRight) + NumberText(codes) + " (" + std::to_string(missings) + ")</td>");
    line(std::string("  <td>") + (Var(s, i).IsHHVar ? "HHVar" : "&nbsp;") + "</td>");
  }
  line("</table>");
}

void Tables(Lines& line, const WorkingState& s, char sep) {
  const ZeVirekData& d = s.Data;
  line("<h2>Frequency tables used</h2>");
  line("<table>");
  // The threshold column takes 20%, and the MaxDim - 1 variable columns share the other 80%:
  // MaxDim 4 gives 80 / 3 = 26.67, printed as 27. For MaxDim 1 the division would be by zero,
  // hence the fixed 80, which is not printed because the column loop then does not run.
  const int64_t w = d.MaxDim <= 1 ? 80 : RoundHalfEven(80.0 / (d.MaxDim - 1));
  line("<tr><th width=\"20%\" height=\"11\">Treshold</th>");
  for (int32_t dim = 1; dim <= d.MaxDim - 1; ++dim) {
    line("<th align=\"Right\" width=\"" + PrintedNumber(static_cast<double>(w), sep) +
         "%\" height=\"11\">" + PrintedNumber(dim, sep) + "</th>");
  }
  line("</tr>");
  for (int32_t t = 1; t <= d.NTab; ++t) {
    line("<tr>" + std::string(kRight) + PrintedNumber(TableVar(d, 1, t), sep) + "</td>");
    for (int32_t dim = 1; dim <= d.MaxDim - 1; ++dim) {
      // Shifted by one because row 1 is the threshold. A table with fewer variables than the
      // widest one has no variable number in its last rows; it gets blank cells there, which keeps
      // the columns aligned.
      const int32_t v = TableVar(d, dim + 1, t);
      line(v < 1 ? std::string("<td>&nbsp;</td>") : "<td>" + VarName(s, v) + "</td>");
    }
    line("</tr>");
  }
  line("</table><br>");
}

void RelatedVariables(Lines& line, const WorkingState& s) {
  bool any = false;
  // A first pass over the variables, so that without any relation neither heading nor empty table
  // is written.
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) any = any || !Var(s, i).Related.empty();
  if (!any) return;
  line("<h2>Related variables</h2>");
  line("<table>");
  line("<tr><th width=\"30%\">Variable</th><th width=\"30%\">Related to</th></tr>");
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) {
    if (Var(s, i).Related.empty()) continue;
    line("<tr><td>" + VarName(s, i) + "</td><td>" + HtmlText(Var(s, i).Related) + "</td></tr>");
  }
  line("</table>");
}

// line and out must stand for the same string: the headings go through line, while
// WriteRecodeTable appends to out directly.
void Recodings(Lines& line, INewZeVirCtrl& engine, const WorkingState& s, std::string& out) {
  bool any = false;
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) {
    const VarRec& v = Var(s, i);
    if (!v.Recoded) continue;
    if (!any) line("<h2> Global recodings that have been applied: </h2><br>");
    any = true;
    line("<h2>" + VarName(s, i) + " </h2><br>");
    // Truncation comes before the recode file: a variable with truncated digits gets this sentence
    // and no rule table. TruncDigits 1 reads "1 digit has been truncated", 2 reads "2 digits have
    // been truncated".
    if (v.TruncDigits > 0) {
      line("<h2>" + NumberText(v.TruncDigits) + " digit" + (v.TruncDigits == 1 ? " has" : "s have") +
           " been truncated </h2><br>");
    } else {
      WriteRecodeTable(engine, i, out);
    }
  }
  if (!any) line("<h2>No global recodings have been applied </h2><br>");
}

void Risk(Lines& line, const WorkingState& s, char sep) {
  const ZeVirekData& d = s.Data;
  if (d.NRiskTables <= 0) return;
  line("<h6>Base ");
  // Each call ends with CR LF, which HTML shows as a blank, so the three pieces read as one
  // sentence.
  line(d.HHIdentPresent ? "Household" : "Individual");
  line("Risk has been applied: <br>");
  // The second bound keeps i inside the fixed number of risk table slots, even if the count were
  // larger.
  for (int32_t i = 1; i <= d.NRiskTables && i <= kMaxRiskTables; ++i) {
    const RiskTableRec& r = d.RiskTables[static_cast<size_t>(i)];
    if (i > 1) line("<br>");
    std::string names;
    for (int32_t row = 2; row <= d.MaxDim; ++row) {
      const int32_t v = TableVar(d, row, r.TabIndex);
      if (v > 0) names += VarName(s, v) + " x ";
    }
    // Each name brought " x " with it. Cutting two characters turns "Sex x Age x " into "Sex x Age
    // ", with one blank left. The size test covers a table without variables, where names is
    // empty.
    if (names.size() >= 2) names.erase(names.size() - 2);
    line("Table: " + names + "<br>");
    // With a household identifier only the household threshold is shown; without one, the
    // individual threshold and the re-identification rate.
    if (d.HHIdentPresent) {
      line("HH-risk:  " + PatternNumber(r.BHRThreshold, 6, sep) + "<br>");
    } else {
      line("Ind. risk: " + PatternNumber(r.BIRThreshold, 6, sep) + "<br>");
      line("Ind. re-ident rate: " + PatternNumber(r.ReIdentRate, 6, sep) + "<br>");
    }
  }
  line("</h6><br>");
}

// Part 1 of the other modifications: the perturbative runs. True when it
// wrote anything.
bool Runs(Lines& line, const WorkingState& s, char sep) {
  const ZeVirekData& d = s.Data;
  if (d.NChangeFiles <= 0) return false;
  line("<h2> Other modifications</h2><br>");
  line("<table>");
  line("<tr><th width=\"20%\" height=\"11\" valign=\"top\">Method</th>");
  line("<th width=\"40%\" height=\"11\" valign=\"top\">Variables</th>");
  line("<th width=\"40%\" height=\"11\" valign=\"top\">Parameters</th></tr>");
  for (int32_t n = 1; n <= d.NChangeFiles && n <= kMaxChangeFiles; ++n) {
    std::string names;
    for (int32_t i = 1; i <= d.Metadata.NVar; ++i) {
      // A run does not list its variables here; each variable carries the number of the one run it
      // belongs to, so the names are gathered by a search over all variables, in metadata order.
      if (Var(s, i).ChangeFileNo != n) continue;
      if (!names.empty()) names += ",";
      names += VarName(s, i);
    }
    // A run that no variable points to gets no row. The heading and the table frame depend on
    // NChangeFiles alone, and so does the result.
    if (names.empty()) continue;
    const ChangeFileRec& f = d.ChangeFiles[static_cast<size_t>(n)];
    const std::string v = "</td><td valign=\"top\">" + names + "</td><td valign=\"top\">";
    const std::string start = "<tr><td valign=\"top\">";
    switch (f.Method) {
      case 1:
        line(start + "Numerical microaggregation" + v);
        line("GroupSize:" + PrintedNumber(static_cast<double>(RoundHalfEven(f.Param[1])), sep) + "<br>");
        break;
      case 2:
        line(start + "Rank swapping" + v);
        line("Percentage:" + PrintedNumber(static_cast<double>(RoundHalfEven(f.Param[1])), sep) + "<br>");
        break;
      case 3:
        line(start + "Qualitative Micro-aggregation" + v);
        line("Unknown paraemetr<br>");
        break;
      case 5: {
        line(start + "Sullivan's masking" + v);
        const char* const labels[5] = {
            "Relative amount of noise (normal data):", "Minimum difference (normal data):",
            "Multiplier for noise slightly too small:", "Similarity of masking for all variables:",
            "Allowed difference correlation matrices:"};
        // Param is used from slot 1, so labels[k] goes with Param[k + 1]: k = 4 prints Param[5],
        // and the batch size follows from Param[6]. A change in the order of the labels must keep
        // this pairing.
        for (int k = 0; k < 5; ++k) {
          line(labels[k] + PrintedNumber(f.Param[static_cast<size_t>(k) + 1], sep) + "<br>");
        }
        line("Batch size: " + PrintedNumber(f.Param[6], sep));
        break;
      }
      // The continue acts on the loop over the runs, not on the switch, so the closing markup
      // after the switch is skipped too. A new method needs its own case that opens the row and
      // leaves with break.
      default:
        // No other method writes change files.
        continue;
    }
    line("</td></tr>");
  }
  line("</table>");
  return true;
}

void Pram(Lines& line, INewZeVirCtrl& engine, const WorkingState& s, int32_t i) {
  const VarRec& v = Var(s, i);
  std::vector<std::pair<std::string, int32_t>> codes;
  // The number of codes is not asked beforehand: codes are numbered from 1 and the first number
  // the engine refuses ends the list.
  for (int32_t c = 1;; ++c) {
    std::string code;
    int32_t percentage = 0;
    if (!engine.GetVarCode(i, c, code, percentage)) break;
    codes.emplace_back(code, percentage);
  }
  // Equal percentages are told in one sentence, others in a table: 80, 80, 80 gives the sentence,
  // 80, 80, 70 the table. An empty list starts as not equal, so codes.front() is never called on
  // it.
  bool equal = !codes.empty();
  for (const auto& entry : codes) equal = equal && entry.second == codes.front().second;
  std::string t;
  if (equal) t = " <br> diagonal probabilities are all " + NumberText(codes.front().second);
  // A bandwidth of -1 is left out of the text; any other value, 0 included, is printed.
  if (v.PramBandwidth != -1) t += " <br> bandwidth: " + NumberText(v.PramBandwidth);
  line("<h6>" + HtmlText(v.Name) + " has been ''Prammed'' " + t + "<br>");
  if (!equal) {
    // ReadCodelist gets a copy: it writes the name it found into its
    // argument.
    std::string codelist = v.Recoded ? v.RecodeCodelist : v.CodelistFile;
    // Has to run before the loop below: CodeLabel is given a code but no codelist, so it relies on
    // the list read here. Without a codelist name both calls are skipped and the label cells stay
    // blank.
    if (!codelist.empty()) ReadCodelist(codelist, i, "", "");
    line(" PRAM-probability overview for " + HtmlText(v.Name));
    line("<table width=\"50%\">");
    line("<tr><th width=\"10%\" height=\"11\">code</th>");
    line("<th width=\"15%\" height=\"11\">label</th>");
    line("<th width=\"10%\" height=\"11\">probability</th></tr>");
    for (const auto& entry : codes) {
      // CodeLabel gets a copy, so the code printed below is the engine's text whatever the call
      // does with its argument.
      std::string code = entry.first;
      int32_t position = 1;
      std::string label = codelist.empty() ? "" : CodeLabel(code, position, false);
      const std::string cell = label.empty() ? "&nbsp" : HtmlText(label);
      line("<tr><td>" + HtmlText(entry.first) + "</td><td>" + cell + "</td><td>" +
           NumberText(entry.second) + "</td></tr>");
    }
    line("</table>");
  }
  line("</h6>");
}

void OtherModifications(Lines& line, INewZeVirCtrl& engine, const WorkingState& s,
                        const MakeFileChoices& ch, bool wroteRuns) {
  // Starts from the result of Runs, so the heading shared by both parts appears once, and the
  // closing "No other modifications" only when neither part wrote anything.
  bool wrote = wroteRuns;
  // Choice 1 is the sequence number; HHIdentOption passes it to the engine as 2.
  const bool sequence = s.Data.HHIdentPresent && ch.HHIdentChoice == 1;
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) {
    const VarRec& v = Var(s, i);
    // The same two conditions as in SendVariableOptions, so noise is reported only where it was
    // also sent to the engine.
    const bool noise = v.WeightNoise != 0 && v.IsWeight;
    const bool renumbered = v.IsHHIdent && sequence;
    // Lists each modification printed below. A new kind must be added here as well, or a variable
    // with only that change would be passed over and could end up under "No other modifications".
    if (v.PramOption == 0 && v.BottomReplacement.empty() && v.TopReplacement.empty() &&
        v.RoundingBase == 0 && !noise && !renumbered) {
      continue;
    }
    if (!wrote) line("<h2> Other modifications</h2><br>");
    wrote = true;
    const std::string name = HtmlText(v.Name);
    if (v.PramOption != 0) Pram(line, engine, s, i);
    if (!v.BottomReplacement.empty()) {
      line("<h2>" + name + " Bottomcode Threshold: " + RealNumberText(v.BottomValue) +
           " replacement: " + HtmlText(v.BottomReplacement) + "</h2>");
    }
    if (!v.TopReplacement.empty()) {
      line("<h2>" + name + " Topcode Threshold: " + RealNumberText(v.TopValue) + " replacement: " +
           HtmlText(v.TopReplacement) + "</h2>");
    }
    if (v.RoundingBase != 0) line("<h2>" + name + " Rounding base: " + RealNumberText(v.RoundingBase) + "</h2>");
    if (noise) {
      line("<h2>" + name + " (weightvariable) : " + RealNumberText(v.WeightNoise) +
           "% random noise has been added </h2>");
    }
    if (renumbered) {
      line("<h2>" + name + " (HouseHold Identification variable) has been changed into a sequence number</h2>");
    }
  }
  if (!wrote) line("<h2> No other modifications</h2><br>");
}

void Suppression(Lines& line, INewZeVirCtrl& engine, const WorkingState& s, const MakeFileChoices& ch,
                 char sep) {
  line("<h2> Suppression overview </h2>");
  line("<table width=\"50%\">");
  line("<tr><th width=\"50%\" height=\"11\">Name</th>");
  line(ch.WithEntropy ? "<th width=\"25%\" height=\"11\">Entropy</th>"
                      : "<th width=\"25%\" height=\"11\">Suppr. Weight</th>");
  line("<th width=\"25%\" height=\"11\">Number of suppressions</th></tr>");
  // 64 bits wide because a sum of 32-bit counts can outgrow 32 bits.
  int64_t total = 0;
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) {
    const VarRec& v = Var(s, i);
    Properties p;
    // Only categorical variables for which the engine answers get a row, and the total is the sum
    // of just these rows.
    if (!v.IsCategorical || !Ask(engine, i, p)) continue;
    total += p.suppressions;
    // The middle cell must follow the same switch as its column head above: the entropy with two
    // decimals comes from the engine, the suppression weight from the metadata.
    line("<tr><td>" + HtmlText(v.Name) + "</td>" + kRight +
         (ch.WithEntropy ? PatternNumber(p.entropy, 2, sep) : NumberText(v.SuppressWeight)) + "</td>" +
         kRight + NumberText(p.suppressions) + "</td></tr>");
  }
  line("<tr><td>Total</td><td>&nbsp;</td>" + std::string(kRight) + NumberText(total) + "</td></tr>");
  line("</table>");
}

void RecordDescription(Lines& line, INewZeVirCtrl& engine, const WorkingState& s) {
  line("<h2> Record description safe file </h2>");
  line("<table width=\"50%\">");
  line("<tr><th width=\"20%\" height=\"11\">Name</th>");
  line("<th width=\"10%\" height=\"11\">Starting pos</th>");
  line("<th width=\"10%\" height=\"11\">Length</th>");
  line("<th width=\"10%\" height=\"11\">Decimals</th></tr>");
  std::string removed;
  for (int32_t i = 1; i <= s.Data.Metadata.NVar; ++i) {
    const VarRec& v = Var(s, i);
    Properties p;
    if (!Ask(engine, i, p)) continue;
    // Width 0 marks a variable without a place in the protected file. It gets no row; its name is
    // collected, separated by commas, for the line below the table.
    if (p.width == 0) {
      if (!removed.empty()) removed += ",";
      removed += HtmlText(v.Name);
      continue;
    }
    line("<tr><td>" + HtmlText(v.Name) + "</td>" + kRight + NumberText(p.start) + "</td>" + kRight +
         NumberText(p.width) + "</td>" + kRight + NumberText(v.Decimals) + "</td></tr>");
  }
  line("</table>");
  if (!removed.empty()) line("<h2> Variables removed: " + removed + "</h2>");
}

}  // namespace

void NofC(INewZeVirCtrl& engine, int32_t varNo, int32_t& nCodes, int32_t& nMissing) {
  Properties p;
  if (Ask(engine, varNo, p)) {
    nCodes = p.codes;
    nMissing = p.missings;
  } else {
    nCodes = 0;
    nMissing = 0;
  }
}

void WriteRecodeTable(INewZeVirCtrl& engine, int32_t varNo, std::string& out) {
  // Reads the shared working state, the same one ReportText uses, and does not check varNo, which
  // must be 1 to NVar.
  const VarRec& v = Var(State(), varNo);
  if (v.RecodeFile.empty()) return;
  std::string content;
  // Read before anything is appended, so a failure leaves out as it was, without a half-open
  // table.
  if (!ReadWholeFile(v.RecodeFile, content)) {
    std::string title;
    ShowMessage("Unable to read recode file " + v.RecodeFile, 64, title);
    return;
  }
  Lines line(out);
  line("<table>");
  line("<tr><th width=\"15%\" height=\"11\">Code</th>");
  line("<th width=\"" + NumberText(88) + "%\" height=\"11\">Categories</th></tr>");
  size_t pos = 0;
  std::string_view raw;
  while (TakeLine(content, pos, raw)) {
    const std::string rule = Trim(raw);
    const size_t colon = rule.find(':');
    // A rule is split at its first colon: "1:1-4" gives code "1" and categories "1-4", and later
    // colons stay in the categories. Empty lines, lines starting with '<' and lines without a
    // colon give no row. The test for empty must come before rule[0].
    if (rule.empty() || rule[0] == '<' || colon == std::string::npos) continue;
    line("<tr><td>" + HtmlText(rule.substr(0, colon)) + "</td>");
    line("<td>" + HtmlText(rule.substr(colon + 1)) + "</td></tr>");
  }
  Properties p;
  // The missing codes are asked from the engine, not taken from the recode file. Without an answer
  // the table simply ends after the rules.
  if (Ask(engine, varNo, p)) {
    if (!p.missing1.empty()) line("<tr><td>" + HtmlText(p.missing1) + "</td><td>Missing 1</td></tr>");
    if (!p.missing2.empty()) line("<tr><td>" + HtmlText(p.missing2) + "</td><td>Missing 2</td></tr>");
  }
  line("</table>");
}

std::string ReportText(INewZeVirCtrl& engine, const MakeFileChoices& choices,
                       const ReportContext& context) {
  const WorkingState& s = State();
  const char sep = context.DecimalSeparator;
  std::string out;
  Lines line(out);
  Head(line, context);
  Files(line, engine, s, choices);
  IdentifyingVariables(line, engine, s);
  Tables(line, s, sep);
  RelatedVariables(line, s);
  Recodings(line, engine, s, out);
  Risk(line, s, sep);
  // Must run before OtherModifications, which needs the result to decide on the heading.
  const bool wroteRuns = Runs(line, s, sep);
  OtherModifications(line, engine, s, choices, wroteRuns);
  Suppression(line, engine, s, choices, sep);
  RecordDescription(line, engine, s);
  line("<br>Ze-VIREK version: " + std::to_string(context.Major) + "." + std::to_string(context.Minor) +
       "." + std::to_string(context.Revision) + " (build:" + NumberText(1) + ")");
  line("</body>");
  line("</html>");
  return out;
}

// The text is complete in memory before the replace begins. Call it after the protected file was
// made, since the suppressions and positions are those the engine holds at this moment.
bool WriteReport(INewZeVirCtrl& engine, const MakeFileChoices& choices, const ReportContext& context) {
  return ReplaceFileAtomically(CompanionName(choices.SafeName, ".html"),
                               ReportText(engine, choices, context));
}

}  // namespace zev::gui
