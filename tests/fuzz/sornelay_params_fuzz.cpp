// Fuzz target for the two parameter-file readers of qualitative
// microaggregation: the variables file in the library's token form (with and
// without the call limits) and in tirbex's line form, and the methods file
// against what each read. The input is a variables text and a methods text
// split at the first zero byte. Checks that nothing crashes and that what is
// read keeps the readers' promises (limits, code counts, one method per
// variable, tokens without white space).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/runtime/number_scan.h"
#include "sornelay/methods_file.h"
#include "sornelay/variables_file.h"

namespace {

using namespace zev::qual;

void CheckToken(std::string_view token) {
  if (token.empty()) std::abort();
  for (const char c : token) {
    if (zev::IsSpaceByte(c)) std::abort();
  }
}

void CheckMethods(std::string_view text, const std::vector<QualVariable>& vars, size_t limit) {
  std::vector<MethodEntry> methods;
  if (ParseMethodsFile(text, vars, limit, methods) && methods.size() != vars.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t zero = all.find('\0');
  const std::string_view varsText = all.substr(0, zero);
  const std::string_view methodsText =
      zero == std::string_view::npos ? std::string_view() : all.substr(zero + 1);

  const CallLimits limits;
  std::vector<QualVariable> vars;
  if (ParseVariablesFile(varsText, &limits, vars)) {
    if (vars.size() > limits.maxVariables) std::abort();
    for (const auto& v : vars) {
      if (v.codes.size() > limits.maxCodes || v.name.size() > limits.maxTokenBytes) std::abort();
      CheckToken(v.name);
      for (const auto& c : v.codes) {
        if (c.size() > limits.maxTokenBytes) std::abort();
        CheckToken(c);
      }
    }
    CheckMethods(methodsText, vars, limits.maxTokenBytes);
  }
  if (ParseVariablesFile(varsText, nullptr, vars)) CheckMethods(methodsText, vars, 0);
  if (ParseVariableLines(varsText, vars)) {
    for (const auto& v : vars) {
      CheckToken(v.name);
      for (const auto& c : v.codes) CheckToken(c);
    }
    CheckMethods(methodsText, vars, 0);
  }
  return 0;
}
