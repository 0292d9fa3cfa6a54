#include "engine/recode/recode_spec.h"

#include "engine/variables/variable_info.h"
#include "interfaces/EngineErrors.h"

namespace zev {

namespace {

// Reads one line of rules. Positions are byte indexes into line (the bytes
// before the first CR or LF); columns are indexes + 1.
class RuleReader {
 public:
  RuleReader(std::string_view line, int32_t lineNo, int32_t width)
      : line_(line), lineNo_(lineNo), width_(width) {}

  // True when the line holds a rule (it is not skipped).
  bool HasRule() {
    SkipBlanks();
    if (AtEnd()) return false;
    const auto c = static_cast<unsigned char>(line_[pos_]);
    return c >= 32 && c < 128;
  }

  // Reads the rule; false with fault set.
  bool Read(RecodeRule& rule, RecodeSpecFault& fault) {
    rule.line = lineNo_;
    rule.items.clear();
    if (!ReadNewCode(rule.newCode, fault)) return false;
    // pos_ is at the colon.
    for (;;) {
      ++pos_;  // the colon or comma
      RecodeItem item;
      item.column = Column(pos_);
      if (!ReadItem(',', &item, fault)) return false;
      rule.items.push_back(std::move(item));
      SkipBlanks();
      if (AtEnd()) return true;
      if (line_[pos_] != ',') return Syntax(pos_, fault);
    }
  }

 private:
  bool AtEnd() const { return pos_ >= line_.size(); }
  void SkipBlanks() {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
  }
  static int32_t Column(size_t pos) { return static_cast<int32_t>(pos) + 1; }

  bool Fault(int32_t type, int32_t column, RecodeSpecFault& fault) const {
    fault.type = type;
    fault.line = lineNo_;
    fault.column = column;
    return false;
  }
  bool Syntax(size_t pos, RecodeSpecFault& fault) const {
    return Fault(kErrHardError, Column(pos), fault);
  }

  // Reads one code at pos_ (blanks already passed over) up to a blank, dash
  // or sep, or between double quotes. Sets start to where it began.
  bool ReadCode(char sep, std::string& code, size_t& start, RecodeSpecFault& fault) {
    start = pos_;
    if (AtEnd()) return Syntax(pos_, fault);
    const size_t limit = static_cast<size_t>(kMaxRecodeCodeLength);
    if (line_[pos_] == '"') {
      const size_t first = pos_ + 1;
      size_t end = first;
      while (end < line_.size() && line_[end] != '"') {
        if (end - first == limit) return Syntax(end, fault);  // the 101st byte
        ++end;
      }
      if (end >= line_.size()) return Syntax(end, fault);  // no closing quote
      if (end == first) return Syntax(pos_, fault);        // ""
      code.assign(line_.substr(first, end - first));
      pos_ = end + 1;
      return true;
    }
    size_t end = pos_;
    while (end < line_.size() && line_[end] != ' ' && line_[end] != '-' && line_[end] != sep) {
      if (end - pos_ == limit) return Syntax(end, fault);
      ++end;
    }
    if (end == pos_) return Syntax(pos_, fault);  // an empty code
    code.assign(line_.substr(pos_, end - pos_));
    pos_ = end;
    return true;
  }

  // An item code: measured against the width and right-justified to it.
  bool ReadItemCode(char sep, RecodeItem* item, std::string& code, RecodeSpecFault& fault) {
    size_t start = 0;
    if (!ReadCode(sep, code, start, fault)) return false;
    if (item == nullptr) return true;
    if (static_cast<int32_t>(code.size()) > width_) {
      return Fault(kErrLengthError, item->column, fault);
    }
    code = PadCodeLeft(code, width_);
    return true;
  }

  // Reads an item ending before sep or the end of the line. item null: the
  // new code of a rule, read like an item without measuring its codes; its
  // kind is reported through kind and its codes through codes[].
  bool ReadItem(char sep, RecodeItem* item, RecodeSpecFault& fault,
                RecodeItemKind* kindOut = nullptr, std::string* codes = nullptr,
                size_t* secondStart = nullptr) {
    std::string a, b;
    RecodeItemKind kind;
    SkipBlanks();
    if (!AtEnd() && line_[pos_] == '-') {
      kind = RecodeItemKind::kUpTo;
      ++pos_;
      SkipBlanks();
      if (!ReadItemCode(sep, item, b, fault)) return false;
      SkipBlanks();
      if (!AtEnd() && line_[pos_] != sep && line_[pos_] != '-') {
        // A second code after the first is read and disregarded.
        std::string ignored;
        size_t start = 0;
        if (!ReadCode(sep, ignored, start, fault)) return false;
        SkipBlanks();
      }
      if (!AtEnd() && line_[pos_] == '-') return Syntax(pos_, fault);
    } else {
      if (!ReadItemCode(sep, item, a, fault)) return false;
      SkipBlanks();
      if (!AtEnd() && line_[pos_] == '-') {
        ++pos_;
        SkipBlanks();
        if (AtEnd() || line_[pos_] == sep) {
          kind = RecodeItemKind::kFrom;
        } else if (line_[pos_] == '-') {
          return Syntax(pos_, fault);
        } else {
          kind = RecodeItemKind::kRange;
          if (secondStart != nullptr) *secondStart = pos_;
          if (!ReadItemCode(sep, item, b, fault)) return false;
          if (item != nullptr && a > b) return Fault(kErrWrongRange, item->column, fault);
          SkipBlanks();
          if (!AtEnd() && line_[pos_] == '-') return Syntax(pos_, fault);
        }
      } else {
        kind = RecodeItemKind::kSingle;
      }
    }
    if (item != nullptr) {
      item->kind = kind;
      item->a = std::move(a);
      item->b = std::move(b);
    }
    if (kindOut != nullptr) *kindOut = kind;
    if (codes != nullptr) {
      codes[0] = std::move(a);
      codes[1] = std::move(b);
    }
    return true;
  }

  // The new code: a code with a dash before or after it passed over; a
  // range in its place, or anything but the colon after it, is a fault.
  bool ReadNewCode(std::string& newCode, RecodeSpecFault& fault) {
    RecodeItemKind kind;
    std::string codes[2];
    size_t secondStart = 0;
    SkipBlanks();
    size_t codeStart = pos_;
    if (!AtEnd() && line_[pos_] == '-') {
      ++codeStart;
      while (codeStart < line_.size() && line_[codeStart] == ' ') ++codeStart;
    }
    if (!ReadItem(':', nullptr, fault, &kind, codes, &secondStart)) return false;
    if (kind == RecodeItemKind::kRange) return Syntax(secondStart, fault);
    if (AtEnd()) return Syntax(codeStart, fault);  // the line ends without a colon
    if (line_[pos_] != ':') return Syntax(pos_, fault);
    newCode = kind == RecodeItemKind::kUpTo ? std::move(codes[1]) : std::move(codes[0]);
    return true;
  }

  std::string_view line_;
  int32_t lineNo_;
  int32_t width_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseRecodeSpec(std::string_view text, int32_t width, std::vector<RecodeRule>& rules,
                     RecodeSpecFault& fault) {
  rules.clear();
  int32_t lineNo = 0;
  size_t start = 0;
  for (;;) {
    ++lineNo;
    const size_t brk = text.find("\r\n", start);
    std::string_view line =
        text.substr(start, brk == std::string_view::npos ? std::string_view::npos : brk - start);
    // What follows a lone CR or LF up to the next CR LF is no part of any rule.
    const size_t cut = line.find_first_of("\r\n");
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    RuleReader reader(line, lineNo, width);
    if (reader.HasRule()) {
      RecodeRule rule;
      if (!reader.Read(rule, fault)) return false;
      rules.push_back(std::move(rule));
    }
    if (brk == std::string_view::npos) return true;
    start = brk + 2;
  }
}

}  // namespace zev
