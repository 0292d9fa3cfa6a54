// DoMicroAgg and Test of the component.
#include "sornelay/qual_micro_agg.h"

#include <vector>

#include "sornelay/memory_lines.h"
#include "sornelay/methods_file.h"
#include "sornelay/param_tokens.h"
#include "sornelay/qual_masker.h"

namespace zev {

using namespace zev::qual;

bool QualMicroAgg::DoMicroAgg(const std::string& variablesFile, const std::string& methodsFile,
                              const std::string& originalFile, const std::string& maskedFile,
                              int32_t alwaysMode, int32_t randomSelection, int32_t makeConvex,
                              int32_t numberVar, int32_t constantK, int32_t numIterations,
                              double alfa) noexcept {
  // The operation is noexcept, so an exception leaving it, such as a failed allocation, would end
  // the process; the catch turns it into false.
  try {
    const MaskParams params{alwaysMode, randomSelection, makeConvex, numberVar,
                            constantK,  numIterations,   alfa};
    if (numberVar < 1 || constantK < 1 || numIterations < 1) return false;
    const CallLimits limits;
    for (const std::string* path : {&variablesFile, &methodsFile, &originalFile, &maskedFile}) {
      if (path->size() > limits.maxPathBytes) return false;
    }
    std::string text;
    std::vector<QualVariable> vars;
    // The variables come first because the methods reader and the line store both need them. text
    // is reused for the second file, as ReadWholeFile clears it after opening.
    if (!ReadWholeFile(variablesFile, text) || !ParseVariablesFile(text, &limits, vars)) {
      return false;
    }
    std::vector<MethodEntry> methods;
    if (!ReadWholeFile(methodsFile, text) ||
        !ParseMethodsFile(text, vars, limits.maxTokenBytes, methods)) {
      return false;
    }
    MemoryLines lines(vars);
    if (!lines.Load(originalFile, limits.maxLines)) return false;

    std::vector<MaskVariable> maskVars(vars.size());
    for (size_t v = 0; v < vars.size(); ++v) {
      // methods is read by the variable's index, so both lists must stay in the same order. The
      // code limit keeps the cast within range.
      maskVars[v] = {vars[v].kind, static_cast<int32_t>(vars[v].codes.size()), methods[v]};
    }
    // Seeding here, once per call, makes calls with a fixed seed start from the same draws.
    random_.Seed(seeds_.Next());
    // A failure can leave some columns in lines already masked; returning before Save discards
    // them.
    if (MaskVariables(maskVars, params, lines, random_) != MaskResult::kDone) return false;
    return lines.Save(maskedFile);
  } catch (...) {
    return false;
  }
}

bool QualMicroAgg::Test(const std::string& TestString) noexcept {
  try {
    const std::string copy = TestString;
    (void)copy;
  } catch (...) {
  }
  return true;
}

}  // namespace zev
