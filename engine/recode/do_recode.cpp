#include "engine/recode/do_recode.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/recode/recode_checks.h"
#include "engine/recode/recode_spec.h"
#include "engine/runtime/number_format.h"
#include "interfaces/EngineErrors.h"

namespace zev {

namespace {

std::string_view WithoutLeadingBlanks(std::string_view code) {
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  return code;
}

// Codes that differ only by blanks in front are the same recoded code.
bool SameCode(std::string_view a, std::string_view b) {
  return WithoutLeadingBlanks(a) == WithoutLeadingBlanks(b);
}

// A code as it stands in a recoded list of the given width. Blanks in front
// are disregarded first: a code merged with an entry that has fewer of them
// (an untouched " 1" with a new code "1", say) must find that entry even when
// no other code makes the list as wide as the code itself.
std::string Justified(std::string_view code, int32_t width) {
  return PadCodeLeft(WithoutLeadingBlanks(code), width);
}

// The recoded list while it is built: each code once, the first spelling
// kept, in the order of first appearance.
class RecodedListBuilder {
 public:
  explicit RecodedListBuilder(std::vector<std::string>& codes) : codes_(codes) {}
  void Add(std::string_view code) {
    if (seen_.emplace(WithoutLeadingBlanks(code)).second) codes_.emplace_back(code);
  }
  bool Empty() const { return codes_.empty(); }

 private:
  std::vector<std::string>& codes_;
  std::unordered_set<std::string> seen_;
};

// The old code positions an item covers: lo to hi, nothing when hi < lo.
struct Cover {
  int32_t lo = 0;
  int32_t hi = -1;
  bool missingEnd = false;  // an end of the item is an old missing code
  bool Empty() const { return hi < lo; }
  int64_t Size() const { return Empty() ? 0 : int64_t{hi} - lo + 1; }
};

// The lookups of an item among the old codes: the non-missing codes
// (positions below v, ascending) and the missing codes after them.
class OldCodes {
 public:
  explicit OldCodes(const VariableInfo& var)
      : var_(var), v_(std::max<int32_t>(var.nCodes - var.nMissing, 0)) {}

  Cover Of(const RecodeItem& item) const {
    Cover c;
    switch (item.kind) {
      case RecodeItemKind::kSingle: {
        bool missing = false;
        const int32_t at = Find(item.a, missing);
        if (at >= 0) c = {at, at, missing};
        break;
      }
      case RecodeItemKind::kUpTo:
        c.lo = 0;
        c.hi = UpperEnd(item.b, c.missingEnd);
        break;
      case RecodeItemKind::kFrom:
        c.lo = LowerEnd(item.a, c.missingEnd);
        c.hi = v_ - 1;
        break;
      case RecodeItemKind::kRange: {
        bool missingB = false;
        c.lo = LowerEnd(item.a, c.missingEnd);
        c.hi = UpperEnd(item.b, missingB);
        c.missingEnd = c.missingEnd || missingB;
        break;
      }
    }
    return c;
  }

 private:
  int32_t Find(const std::string& code, bool& missing) const {
    return var_.FindOriginalCode(code, var_.nMissing, missing);
  }
  // Position of the first non-missing code not below code (v when none).
  int32_t LowerBound(const std::string& code) const {
    const auto begin = var_.Codes.begin();
    return static_cast<int32_t>(std::lower_bound(begin, begin + v_, code) - begin);
  }
  // An item's first end: the code's position, or the first non-missing
  // code above it.
  int32_t LowerEnd(const std::string& code, bool& missing) const {
    const int32_t at = Find(code, missing);
    return at >= 0 ? at : LowerBound(code);
  }
  // An item's last end: the code's position, or the last non-missing code
  // below it (-1 when none).
  int32_t UpperEnd(const std::string& code, bool& missing) const {
    const int32_t at = Find(code, missing);
    return at >= 0 ? at : LowerBound(code) - 1;
  }

  const VariableInfo& var_;
  int32_t v_;
};

// Positions with "next not yet assigned" links, for assigning the items from
// the last to the first so that each position takes the last item's code.
class Unassigned {
 public:
  explicit Unassigned(int32_t n) : next_(static_cast<size_t>(n) + 1) {
    for (size_t i = 0; i < next_.size(); ++i) next_[i] = static_cast<int32_t>(i);
  }
  int32_t Find(int32_t p) {
    while (next_[static_cast<size_t>(p)] != p) {
      auto& link = next_[static_cast<size_t>(p)];
      link = next_[static_cast<size_t>(link)];
      p = link;
    }
    return p;
  }
  void Take(int32_t p) { next_[static_cast<size_t>(p)] = p + 1; }

 private:
  std::vector<int32_t> next_;
};

std::string WarningText(int32_t untouched, int32_t overlap, int32_t noSense) {
  std::string text;
  if (untouched > 0) {
    text += "Number of untouched codes: ";
    AppendInt(text, untouched);
    text += "\r\n";
  }
  if (overlap > 0) {
    text += "Number of overlapping codes: ";
    AppendInt(text, overlap);
    text += "\r\n";
  }
  if (noSense > 0) {
    text += "Number of \"no sense\" codes: ";
    AppendInt(text, noSense);
    text += "\r\n";
  }
  return text.empty() ? std::string("Recode OK") : text;
}

int32_t ClampCount(int64_t n) {
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool DoRecode(EngineState& st, int32_t VarIndex, const std::string& RecodeString,
              const std::string& eMissing1, const std::string& eMissing2, int32_t& ErrorType,
              int32_t& ErrorLine, int32_t& ErrorPos, std::string& WarningString) {
  ErrorType = ErrorLine = ErrorPos = -1;
  st.RecodeCounters[0] = st.RecodeCounters[1] = st.RecodeCounters[2] = 0;
  st.RecodeWarning.clear();
  if (const int32_t refusal = RecodeRefusal(st, VarIndex); refusal != 0) {
    ErrorType = refusal;
    return false;
  }
  VariableInfo& var = st.Vars[static_cast<size_t>(VarIndex - 1)];
  // From here on every failure leaves the variable unrecoded.
  var.DropRecode();
  auto fail = [&](int32_t type, int32_t line, int32_t pos) {
    ErrorType = type;
    ErrorLine = line;
    ErrorPos = pos;
    return false;
  };

  // Syntax pass. A new missing code longer than any code may be would make
  // the recoded codes too wide.
  const size_t maxCode = static_cast<size_t>(kMaxRecodeCodeLength);
  if (eMissing1.size() > maxCode || eMissing2.size() > maxCode) {
    return fail(kErrLengthError, -1, -1);
  }
  std::vector<RecodeRule> rules;
  RecodeSpecFault fault;
  if (!ParseRecodeSpec(RecodeString, var.nPos, rules, fault)) {
    return fail(fault.type, fault.line, fault.column);
  }
  if (!var.StartRecode()) return fail(kErrNoMemory, -1, -1);

  // The new missing codes: one given stands for both; none keeps the
  // variable's own (none for a variable without missing codes).
  std::string m1 = eMissing1, m2 = eMissing2;
  if (m1.empty() && m2.empty()) {
    m1 = var.Missing1;
    m2 = var.Missing2;
  } else if (m1.empty()) {
    m1 = m2;
  } else if (m2.empty()) {
    m2 = m1;
  }

  // The new codes in text order make up the recoded list.
  RecodedListBuilder list(var.RecodedCodes);
  for (const auto& rule : rules) list.Add(rule.newCode);
  if (list.Empty()) return fail(kErrEmptyRecodeSpec, 1, 1);

  // Coverage of the old codes, item by item in text order.
  const OldCodes old(var);
  const int32_t nCodes = var.nCodes;
  const int32_t v = std::max<int32_t>(nCodes - var.nMissing, 0);
  std::vector<Cover> covers;
  std::vector<int32_t> starts(static_cast<size_t>(nCodes) + 1, 0);  // +1 at lo, -1 after hi
  int64_t coveredTotal = 0;
  for (const auto& rule : rules) {
    for (const auto& item : rule.items) {
      const Cover c = old.Of(item);
      if (!c.Empty()) {
        if (c.missingEnd && !SameCode(rule.newCode, m1) && !SameCode(rule.newCode, m2)) {
          return fail(kErrMissingToValid, rule.line, item.column);
        }
        ++starts[static_cast<size_t>(c.lo)];
        --starts[static_cast<size_t>(c.hi) + 1];
        coveredTotal += c.Size();
      }
      covers.push_back(c);
    }
  }
  std::vector<char> covered(static_cast<size_t>(nCodes), 0);
  int64_t coveredDistinct = 0;
  for (int32_t p = 0, depth = 0; p < nCodes; ++p) {
    depth += starts[static_cast<size_t>(p)];
    covered[static_cast<size_t>(p)] = depth > 0;
    coveredDistinct += depth > 0;
  }

  // Untouched non-missing codes stay as they are.
  int32_t untouched = 0;
  for (int32_t p = 0; p < v; ++p) {
    if (covered[static_cast<size_t>(p)]) continue;
    ++untouched;
    list.Add(var.Codes[static_cast<size_t>(p)]);
  }

  // Width, then the missing codes out of the list, sorted, and back at the end.
  const int32_t width = var.FinishRecodedCodes(m1, m2);
  auto& codes = var.RecodedCodes;
  if (!m1.empty()) {
    const std::string pad1 = Justified(m1, width), pad2 = Justified(m2, width);
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [&](const std::string& c) { return c == pad1 || c == pad2; }),
                codes.end());
  }
  std::sort(codes.begin(), codes.end());
  if (m1.empty()) {
    var.RecMissing1.clear();
    var.RecMissing2.clear();
    var.nRecMissing = 0;
  } else {
    var.RecMissing1 = PadCodeLeft(m1, width);
    if (SameCode(m1, m2)) {
      var.RecMissing2 = var.RecMissing1;
      var.nRecMissing = 1;
    } else {
      var.RecMissing2 = PadCodeLeft(m2, width);
      var.nRecMissing = 2;
    }
    codes.push_back(var.RecMissing1);
    if (var.nRecMissing == 2) codes.push_back(var.RecMissing2);
  }
  var.nRecodedCodes = static_cast<int32_t>(codes.size());

  // Mapping against the finished list: each covered position takes the code
  // of the last item that covers it, and every further item over a position
  // counts as one overlap.
  std::vector<int32_t> targets;
  targets.reserve(covers.size());
  int32_t noSense = 0;
  size_t k = 0;
  for (const auto& rule : rules) {
    const std::string newCode = Justified(rule.newCode, width);
    bool isMissing = false;
    const int32_t target = var.FindRecodedCode(newCode, var.nRecMissing, isMissing);
    for (const auto& item : rule.items) {
      const Cover& c = covers[k++];
      if (c.Empty()) {
        ++noSense;
      } else if (target < 0 || (c.missingEnd && !isMissing)) {
        // Cannot happen after the coverage pass; refused rather than mapped wrongly.
        return fail(kErrMissingToValid, rule.line, item.column);
      }
      targets.push_back(target);
    }
  }
  Unassigned open(nCodes);
  for (size_t i = covers.size(); i-- > 0;) {
    const Cover& c = covers[i];
    if (c.Empty()) continue;
    for (int32_t p = open.Find(c.lo); p <= c.hi; p = open.Find(p)) {
      var.RecodeMap[static_cast<size_t>(p)] = targets[i];
      open.Take(p);
    }
  }
  const int32_t overlap = ClampCount(coveredTotal - coveredDistinct);

  // Old missing codes that no item covered go to the recoded missing codes.
  if (var.nRecMissing > 0) {
    if (var.nMissing >= 1 && !covered[static_cast<size_t>(v)]) {
      var.RecodeMap[static_cast<size_t>(v)] = var.nRecodedCodes - var.nRecMissing;
    }
    if (var.nMissing == 2 && !covered[static_cast<size_t>(v) + 1]) {
      var.RecodeMap[static_cast<size_t>(v) + 1] = var.nRecodedCodes - 1;
    }
  }
  // Untouched codes go to their own code, or to the missing code they equal.
  for (int32_t p = 0; p < v; ++p) {
    if (covered[static_cast<size_t>(p)]) continue;
    bool isMissing = false;
    var.RecodeMap[static_cast<size_t>(p)] = var.FindRecodedCode(
        Justified(var.Codes[static_cast<size_t>(p)], width), var.nRecMissing, isMissing);
  }

  st.RecodeCounters[0] = overlap;
  st.RecodeCounters[1] = untouched;
  st.RecodeCounters[2] = noSense;
  st.RecodeWarning = WarningText(untouched, overlap, noSense);
  WarningString = st.RecodeWarning;
  var.IsRecoded = true;
  return true;
}

}  // namespace zev
