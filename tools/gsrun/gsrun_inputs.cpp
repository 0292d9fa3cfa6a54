// gsrun's input readers; see gsrun_inputs.h.
#include "tools/gsrun/gsrun_inputs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/runtime/number_scan.h"

namespace zev::gsrun {

namespace {

// Takes the next white-space separated token off the front of rest; empty at
// the end.
std::string_view NextToken(std::string_view& rest) {
  // i ends up past the leading white space and j past the token: "  12 7" gives i = 2 and j = 4,
  // so the token is "12" and " 7" stays in rest. At the end of the text i and j both reach its
  // size, the token is empty and every later call gives empty again.
  size_t i = 0;
  while (i < rest.size() && IsSpaceByte(rest[i])) ++i;
  size_t j = i;
  while (j < rest.size() && !IsSpaceByte(rest[j])) ++j;
  const std::string_view token = rest.substr(i, j - i);
  // Only the view moves on; the returned token still points into the caller's text. ParseContin
  // relies on this when it keeps tokens.
  rest.remove_prefix(j);
  return token;
}

// The whole token has to be used up, so "12x" and "3.0" are refused although from_chars stops
// happily after their leading digits. A value too large for int64_t comes back as an error in ec.
bool ReadWhole(std::string_view token, int64_t& value) {
  if (token.empty()) return false;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && ptr == token.data() + token.size();
}

bool ReadReal(std::string_view token, double& value) {
  bool outOfRange = false;
  return !token.empty() && ScanNumber(token, value, &outOfRange) == token.size() && !outOfRange;
}

// Takes the next line off the front of text (without its LF); false at the
// end.
bool NextLine(std::string_view& text, std::string_view& line) {
  // Text that ends in LF yields no extra empty line, since nothing is left after it: "a\n" is one
  // line, "a\n\n" two.
  if (text.empty()) return false;
  const void* lf = std::memchr(text.data(), '\n', text.size());
  const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
  line = text.substr(0, end);
  // The extra 1 skips the LF. A last line without LF has end equal to the size, and stepping one
  // further would leave the text.
  text.remove_prefix(end < text.size() ? end + 1 : end);
  return true;
}

// An empty line is blank too, as is the lone CR that NextLine leaves from a CR LF ending.
bool Blank(std::string_view line) {
  for (char c : line) {
    if (!IsSpaceByte(c)) return false;
  }
  return true;
}

std::string Num(int64_t v) { return std::to_string(v); }

// The most lines of columns values text can hold, never more than records.
int64_t LinesAtMost(std::string_view text, int64_t records, int64_t columns) {
  // Each value takes at least one character and one separator or LF. The 1 added to the quotient
  // covers a last line without LF: "1 2\n3 4" has 7 bytes and 2 columns, so 7 / 4 + 1 = 2 lines.
  const int64_t perLine = 2 * std::max<int64_t>(columns, 1);
  return std::min<int64_t>(records, static_cast<int64_t>(text.size()) / perLine + 1);
}

// Walks the non-blank lines of a file of records lines of columns tokens;
// take(column, record, token) reads one token and gives false when it does
// not. False with the reason on the first fault.
template <typename Take>
bool ReadTable(std::string_view text, const char* file, int64_t records, int64_t columns,
               const char* what, Take take, std::string& reason) {
  std::string_view line;
  int64_t record = 0;
  int64_t lineNo = 0;
  while (NextLine(text, line)) {
    ++lineNo;
    // Blank lines still count in lineNo, so messages give the line's place in the file, while
    // record counts only lines with values.
    if (Blank(line)) continue;
    // Checked before any token is taken, so take never sees a record index of records or more.
    // Blank lines after the last record have already been passed over and do no harm.
    if (record == records) {
      reason = std::string(file) + ": more than " + Num(records) + " lines of values (line " +
               Num(lineNo) + ")";
      return false;
    }
    for (int64_t c = 0; c < columns; ++c) {
      const std::string_view token = NextToken(line);
      if (token.empty()) {
        reason = std::string(file) + ": line " + Num(lineNo) + " holds " + Num(c) + " values, not " +
                 Num(columns);
        return false;
      }
      if (!take(static_cast<size_t>(c), static_cast<size_t>(record), token)) {
        reason = std::string(file) + ": line " + Num(lineNo) + ", value " + Num(c + 1) + " is not " +
                 what + ": \"" + std::string(token.substr(0, 40)) + "\"";
        return false;
      }
    }
    // The loop above has cut its tokens off the front of line, so a token found now is one too
    // many.
    if (!NextToken(line).empty()) {
      reason = std::string(file) + ": line " + Num(lineNo) + " holds more than " + Num(columns) + " values";
      return false;
    }
    ++record;
  }
  // Surplus lines have returned inside the loop, so a difference here means too few.
  if (record != records) {
    reason = std::string(file) + ": " + Num(record) + " lines of values, not " + Num(records);
    return false;
  }
  return true;
}

}  // namespace

uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
  for (char c : bytes) {
    // The cast keeps bytes from 128 up from being sign-extended where char is signed, which would
    // flip the upper bits of hash and make the result depend on the platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool ParseParas(std::string_view text, GsrunParams& out, std::string& reason) {
  std::string_view rest = text;
  // The eleventh slot is there to notice surplus: ten values break the loop at count 10 on an
  // empty token, while eleven or more end it at 11.
  std::string_view tokens[11];
  int count = 0;
  for (; count < 11; ++count) {
    tokens[count] = NextToken(rest);
    if (tokens[count].empty()) break;
  }
  if (count != 10) {
    reason = count > 10 ? "paras.txt: more than 10 values" : "paras.txt: " + Num(count) + " values, not 10";
    return false;
  }
  // The order here is the order of the tokens in the file. Values go straight into out before
  // their ranges are checked, so after a false return out may be partly filled.
  int64_t* counts[] = {&out.records, &out.continuous, &out.binary, &out.maskBinary};
  static const char* countNames[] = {"B", "NCont", "NBin", "M"};
  for (int i = 0; i < 4; ++i) {
    if (!ReadWhole(tokens[i], *counts[i])) {
      reason = std::string("paras.txt: ") + countNames[i] + " is not a whole number: \"" +
               std::string(tokens[i].substr(0, 40)) + "\"";
      return false;
    }
  }
  for (int i = 0; i < 5; ++i) {
    if (!ReadReal(tokens[4 + i], out.p[i])) {
      reason = "paras.txt: parameter p" + Num(i) + " is not a number: \"" +
               std::string(tokens[4 + i].substr(0, 40)) + "\"";
      return false;
    }
  }
  double last = 0;
  // Read as a real number, so "0.0" passes as well as "0".
  if (!ReadReal(tokens[9], last) || last != 0) {
    reason = "paras.txt: the last value must be 0";
    return false;
  }
  if (out.records < 2 || out.records > kMaxRecords) {
    reason = "paras.txt: B = " + Num(out.records) + " (2 to " + Num(kMaxRecords) + " records are needed)";
    return false;
  }
  if (out.continuous < 2 || out.continuous > kMaxColumns) {
    reason = "paras.txt: NCont = " + Num(out.continuous) + " (2 to " + Num(kMaxColumns) +
             " continuous variables are needed)";
    return false;
  }
  if (out.binary < 0 || out.binary > kMaxColumns) {
    reason = "paras.txt: NBin = " + Num(out.binary) + " (0 to " + Num(kMaxColumns) + ")";
    return false;
  }
  if (out.maskBinary != 0) {
    reason = "paras.txt: M = " + Num(out.maskBinary) + "; masking of binary variables is not built (M must be 0)";
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    // p0, p1 and p2 have no upper limit here; p3 and p4 must also stay below 1, so exactly 1 is
    // refused for them.
    const bool fits = out.p[i] > 0 && (i < 3 || out.p[i] < 1);
    if (!fits) {
      reason = "paras.txt: parameter p" + Num(i) + (i < 3 ? " must be above 0" : " must lie between 0 and 1");
      return false;
    }
  }
  return true;
}

bool ParseCountPair(std::string_view text, const char* file, int64_t first, int64_t second,
                    std::string& reason) {
  std::string_view rest = text;
  const std::string_view a = NextToken(rest);
  const std::string_view b = NextToken(rest);
  int64_t x = 0, y = 0;
  // A missing token is empty and fails in ReadWhole; the last test refuses a third token.
  if (!ReadWhole(a, x) || !ReadWhole(b, y) || !NextToken(rest).empty()) {
    reason = std::string(file) + ": two whole numbers are needed";
    return false;
  }
  if (x != first || y != second) {
    reason = std::string(file) + ": " + Num(x) + " " + Num(y) + " disagree with paras.txt (" +
             Num(first) + " " + Num(second) + ")";
    return false;
  }
  return true;
}

bool ParseContin(std::string_view text, int64_t records, int64_t columns,
                 std::vector<std::vector<double>>& values,
                 std::vector<std::vector<std::string_view>>& tokens, std::string& reason) {
  // assign drops whatever an earlier call left. After a failure the columns may hold the records
  // read so far and differ in length by one.
  values.assign(static_cast<size_t>(columns), {});
  tokens.assign(static_cast<size_t>(columns), {});
  // Room for the lines the text can hold at most (a line of c values takes
  // at least 2c bytes), never more than B.
  const int64_t room = LinesAtMost(text, records, columns);
  for (int64_t c = 0; c < columns; ++c) {
    values[static_cast<size_t>(c)].reserve(static_cast<size_t>(room));
    tokens[static_cast<size_t>(c)].reserve(static_cast<size_t>(room));
  }
  // ReadTable calls take line by line and column by column, so each push_back lands at the index
  // of its record and the record argument can be ignored. values and tokens grow together, which
  // keeps values[c][r] and tokens[c][r] the same number.
  return ReadTable(
      text, "contin.txt", records, columns, "a number",
      [&](size_t c, size_t, std::string_view token) {
        double v = 0;
        if (!ReadReal(token, v)) return false;
        values[c].push_back(v);
        tokens[c].push_back(token);
        return true;
      },
      reason);
}

bool ParseDiskret(std::string_view text, int64_t records, int64_t columns,
                  std::vector<std::vector<int32_t>>& categories, std::string& reason) {
  categories.assign(static_cast<size_t>(columns), {});
  const int64_t room = LinesAtMost(text, records, columns);
  for (auto& column : categories) column.reserve(static_cast<size_t>(room));
  return ReadTable(
      text, "diskret.txt", records, columns, "a whole number of at least 1",
      [&](size_t c, size_t, std::string_view token) {
        int64_t v = 0;
        // Parsing into 64 bits first lets 3000000000 be read and then refused by the range test,
        // so the cast below cannot change the value.
        if (!ReadWhole(token, v) || v < 1 || v > 2147483647) return false;
        categories[c].push_back(static_cast<int32_t>(v));
        return true;
      },
      reason);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // fread gives 0 at the end of the file as well as on an error, and only ferror tells them apart;
  // it has to be asked before fclose. An empty file therefore succeeds with empty bytes.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// paras.txt comes first because its counts are what the other files are checked against. The first
// fault ends the reading, and in may then be partly filled.
int ReadInputs(const std::string& folder, GsrunInputs& in, std::string& reason) {
  auto read = [&](const char* name, std::string& bytes) {
    if (ReadFileBytes(folder + "/" + name, bytes)) return true;
    reason = std::string(name) + ": cannot be opened or read";
    return false;
  };
  std::string paras, parain, paraout, diskret;
  if (!read("paras.txt", paras)) return kReadFile;
  if (!ParseParas(paras, in.params, reason)) return kReadUnfit;
  const GsrunParams& p = in.params;
  if (!read("parain.txt", parain)) return kReadFile;
  if (!ParseCountPair(parain, "parain.txt", p.records, p.binary, reason)) return kReadUnfit;
  if (!read("paraout.txt", paraout)) return kReadFile;
  if (!ParseCountPair(paraout, "paraout.txt", p.records, p.continuous, reason)) return kReadUnfit;
  if (!read("contin.txt", in.continText)) return kReadFile;
  // in.tokens points into in.continText, so that string must stay unchanged as long as the tokens
  // are used. A copy of in would have tokens that still point at the original's text.
  if (!ParseContin(in.continText, p.records, p.continuous, in.values, in.tokens, reason)) return kReadUnfit;
  if (p.binary > 0) {
    if (!read("diskret.txt", diskret)) return kReadFile;
    if (!ParseDiskret(diskret, p.records, p.binary, in.categories, reason)) return kReadUnfit;
  } else {
    // Categories from an earlier use of in would otherwise remain beside a batch that has no
    // binary variables.
    in.categories.clear();
  }
  // Files are told apart in the hash by their lengths.
  uint64_t hash = Fnv1a({});
  // The order of this list is part of the result. With no binary variables diskret is empty and
  // still adds its "0:".
  for (const std::string* file : {&paras, &parain, &paraout, &in.continText, &diskret}) {
    // Without the length in front, files "1 2" and "3" would hash like "1 " and "23", since
    // chained calls of Fnv1a equal one call over the joined bytes.
    const std::string size = std::to_string(file->size()) + ":";
    hash = Fnv1a(*file, Fnv1a(size, hash));
  }
  in.fingerprint = hash;
  return kReadOk;
}

}  // namespace zev::gsrun
