// The two forms of the variables file.
#include "sornelay/variables_file.h"

#include "sornelay/param_tokens.h"

namespace zev::qual {

namespace {

// Token stream with the capacity check on every token.
class LimitedTokens {
 public:
  LimitedTokens(std::string_view text, const CallLimits* limits)
      : reader_(text), limits_(limits) {}
  // False at the end of the text; sets tooLong for a token beyond the limit.
  bool Next(std::string_view& token) {
    if (!reader_.Next(token)) return false;
    // The flag is never reset and the token is still handed out, so the caller decides when to
    // refuse.
    if (limits_ != nullptr && token.size() > limits_->maxTokenBytes) tooLong = true;
    return true;
  }
  bool tooLong = false;

 private:
  TokenReader reader_;
  const CallLimits* limits_;
};

}  // namespace

bool ParseVariablesFile(std::string_view text, const CallLimits* limits,
                        std::vector<QualVariable>& vars) {
  vars.clear();
  LimitedTokens tokens(text, limits);
  std::string_view token;
  for (;;) {
    QualVariable v;
    if (!tokens.Next(token)) break;
    v.name.assign(token);
    int32_t numbers[4] = {0, 0, 0, 0};  // start, width, kind, c
    bool complete = true;
    for (int32_t& number : numbers) {
      if (!tokens.Next(token)) {
        complete = false;
        break;
      }
      // A token that is no integer refuses the whole file, whereas a missing one only ends the
      // reading and drops the unfinished entry.
      if (!ReadIntToken(token, number)) return false;
    }
    if (!complete) break;
    v.start = numbers[0];
    v.width = numbers[1];
    v.kind = numbers[2];
    const int32_t c = numbers[3];
    // Tested before any code is read, so an excessive count fails even if the text ends early.
    if (limits != nullptr && c > 0 && static_cast<size_t>(c) > limits->maxCodes) return false;
    if (c <= 0) {
      // The ignored token must exist: an entry "A 1 2 1 0" at the very end is dropped.
      if (!tokens.Next(token)) break;  // the ignored token
    } else {
      for (int32_t i = 0; i < c && complete; ++i) {
        if (tokens.Next(token)) {
          v.codes.emplace_back(token);
        } else {
          complete = false;
        }
      }
      if (!complete) break;
    }
    if (tokens.tooLong) return false;
    // Only a complete entry counts against the limit; an unfinished one after the last allowed
    // variable ends the loop above instead.
    if (limits != nullptr && vars.size() >= limits->maxVariables) return false;
    vars.push_back(std::move(v));
  }
  // A break can leave an unfinished entry behind; an overlong token in it still makes the call
  // fail.
  return !tokens.tooLong;
}

bool ParseVariableLines(std::string_view text, std::vector<QualVariable>& vars) {
  vars.clear();
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const std::string_view line = lf == std::string_view::npos ? text : text.substr(0, lf);
    // Only the view moves on, so line stays valid. A CR before the LF needs no handling, since
    // SplitTokens treats it as white space.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    const std::vector<std::string_view> tokens = SplitTokens(line);
    if (tokens.empty()) continue;
    if (tokens.size() < 5) return false;
    QualVariable v;
    v.name.assign(tokens[0]);
    int32_t c = 0;
    if (!ReadIntToken(tokens[1], v.start) || !ReadIntToken(tokens[2], v.width) ||
        !ReadIntToken(tokens[3], v.kind) || !ReadIntToken(tokens[4], c)) {
      return false;
    }
    // The sign is tested first, as a negative c would wrap in the cast. With c = 2 the line must
    // hold exactly 7 tokens.
    if (c < 0 || tokens.size() - 5 != static_cast<size_t>(c)) return false;
    v.codes.assign(tokens.begin() + 5, tokens.end());
    vars.push_back(std::move(v));
  }
  return true;
}

}  // namespace zev::qual
