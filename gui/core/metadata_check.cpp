// Metadata validation; see metadata_check.h.
#include "gui/core/metadata_check.h"

#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Tests metadata variable by variable and stops at the first fault, reported with its kind,
// variable number and message. FindMetadataFault runs the tests in a fixed order for variables 1
// to NVar, so with several faults the order decides which one is reported. The helpers only judge
// the values they are given and change nothing.
bool LegalName(const std::string& name) {
  if (name.empty() || name.front() == '<') return false;
  return name.find_first_of(" \t") == std::string::npos;
}

bool HoldsQuote(const VarRec& v) {
  return v.Missing1.find('"') != std::string::npos || v.Missing2.find('"') != std::string::npos ||
         v.Missing3.find('"') != std::string::npos;
}

// Both ends are inclusive: start 1 with length 3 covers 1 to 3, so a start of 3 overlaps and 4
// does not. The 64-bit sums cannot overflow.
bool Overlap(const VarRec& a, const VarRec& b) {
  const int64_t aEnd = int64_t{a.StartPos} + a.Length - 1;
  const int64_t bEnd = int64_t{b.StartPos} + b.Length - 1;
  return a.StartPos <= bEnd && b.StartPos <= aEnd;
}

// A negative length counts as 0, as the cast would otherwise make it huge.
bool TooLong(const std::string& code, int32_t length) {
  return code.size() > static_cast<size_t>(length < 0 ? 0 : length);
}

}  // namespace

// Returns true when no fault is found, and then leaves fault untouched.
bool FindMetadataFault(const MetadataRec& metadata, int32_t fileType, MetaFault& fault) {
  const int32_t n = metadata.NVar;
  auto fail = [&](MetaFaultKind kind, int32_t varNo, std::string message) {
    fault.kind = kind;
    fault.varNo = varNo;
    fault.message = std::move(message);
    return false;
  };
  for (int32_t i = 1; i <= n; ++i) {
    const VarRec& v = metadata.Var[i];
    if (!LegalName(v.Name)) {
      return fail(MetaFaultKind::kIllegalName, i, "Illegal name for variable" + NumberText(i));
    }
    if (HoldsQuote(v)) {
      return fail(MetaFaultKind::kIllegalMissing, i, "Illegal missing value for variable " + v.Name);
    }
    if (fileType == 1) {
      // Only later variables are compared, so each pair is tested once.
      for (int32_t j = i + 1; j <= n; ++j) {
        if (Overlap(v, metadata.Var[j])) {
          return fail(MetaFaultKind::kOverlap, i,
                      "Variable " + v.Name + " and variable " + metadata.Var[j].Name + " overlap");
        }
      }
    }
    if (v.Missing1.empty() && (v.IsCategorical || !v.Missing2.empty() || !v.Missing3.empty())) {
      return fail(MetaFaultKind::kMissingSpec, i, "Error in missing specification of variable " + v.Name);
    }
    if (TooLong(v.Missing1, v.Length) || TooLong(v.Missing2, v.Length) || TooLong(v.Missing3, v.Length)) {
      return fail(MetaFaultKind::kMissingTooLong, i, "Missing value too long for variable " + v.Name);
    }
    if (!v.Related.empty()) {
      int32_t found = 0;
      for (int32_t j = 1; j <= n; ++j) {
        // The search does not stop at a match, so the last of several equal names counts.
        if (metadata.Var[j].Name == v.Related) found = j;
      }
      if (found == 0) {
        return fail(MetaFaultKind::kRelatedUnknown, i, "Incorrect related variable for variable " + v.Name);
      }
      // A missing value of blanks alone counts as none.
      if (Trim(metadata.Var[found].Missing1).empty()) {
        return fail(MetaFaultKind::kRelatedNoMissing, i,
                    "No missing value for related variable for variable " + v.Name);
      }
    }
  }
  return true;
}

}  // namespace zev::gui
