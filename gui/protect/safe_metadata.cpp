// Safe metadata file; see safe_metadata.h.
#include "gui/protect/safe_metadata.h"

#include <algorithm>

#include "gui/core/replace_file.h"
#include "gui/core/text_helpers.h"
#include "gui/protect/make_protected_file.h"

namespace zev::gui {

std::string SafeMetadataText(INewZeVirCtrl& engine, const WorkingState& state) {
  const MetadataRec& m = state.Data.Metadata;
  const int32_t fileType = state.Kel.FileType;
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  // The header lines the metadata writer gives the free formats.
  if (fileType == 2 || fileType == 3) line("<SEPARATOR> \"" + state.Kel.Separator + "\"");
  if (fileType == 3) line("<NAMESINFRONT> ");
  size_t longest = 1;
  for (int32_t i = 1; i <= m.NVar; ++i) longest = std::max(longest, m.Var[static_cast<size_t>(i)].Name.size());
  const size_t w = longest + 2;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    const VarRec& v = m.Var[static_cast<size_t>(i)];
    int32_t start = 0, width = 0, suppressions = 0, bandwidth = 0, codes = 0, missings = 0;
    double entropy = 0;
    std::string missing1, missing2;
    if (!engine.GetVarProperties(i, start, width, suppressions, entropy, bandwidth, missing1, missing2,
                                 codes, missings) ||
        width == 0) {
      continue;
    }
    std::string text = v.Name;
    text.resize(std::max(w, text.size()), ' ');
    if (fileType == 1) text += "  " + NumberText(start);
    text += "  " + NumberText(width);
    if (v.Recoded) {
      text += "  " + missing1 + "  " + missing2;
    } else {
      text += "  " + v.Missing1 + "  " + v.Missing2;
    }
    line(text);
    const std::string& codelist = v.Recoded ? v.RecodeCodelist : v.CodelistFile;
    if (!codelist.empty()) line("  <CODELIST> " + codelist);
    if (v.IsCategorical) line("  <RECODABLE>");
    if (v.IsNumeric) line("  <NUMERIC>");
    if (v.IsWeight) line("  <WEIGHT>");
    if (v.Decimals > 0) line("  <DECIMALS> " + NumberText(v.Decimals));
  }
  return out;
}

bool WriteSafeMetadata(INewZeVirCtrl& engine, const std::string& safeName) {
  return ReplaceFileAtomically(CompanionName(safeName, ".rds"), SafeMetadataText(engine, State()));
}

}  // namespace zev::gui
