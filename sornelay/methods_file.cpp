// The methods file.
#include "sornelay/methods_file.h"

#include "sornelay/param_tokens.h"

namespace zev::qual {

bool ParseMethodsFile(std::string_view text, const std::vector<QualVariable>& vars,
                      size_t maxTokenBytes, std::vector<MethodEntry>& methods) {
  // Every variable starts with a default entry, which it keeps if the file ends early. After a
  // false return, methods may already hold the entries before the bad one.
  methods.assign(vars.size(), MethodEntry{});
  TokenReader reader(text);
  std::string_view name, number, method, window;
  for (size_t i = 0;; ++i) {
    if (!reader.Next(name) || !reader.Next(number) || !reader.Next(method)) break;
    MethodEntry entry;
    double p = 0;
    if (method.front() == 'R') {
      // An R entry without its window ends the reading with true, before its name and number are
      // checked, and its variable keeps the default entry.
      if (!reader.Next(window)) break;
      if (!ReadDecimalToken(window, p)) return false;
      if (maxTokenBytes != 0 && window.size() > maxTokenBytes) return false;
      entry.method = QualMethod::kSwap;
      entry.window = ToSingle(p);
    } else if (method.front() == 'M') {
      entry.method = QualMethod::kMicroAgg;
    }
    int32_t unused = 0;
    if (!ReadIntToken(number, unused)) return false;
    if (maxTokenBytes != 0 && (name.size() > maxTokenBytes || number.size() > maxTokenBytes ||
                               method.size() > maxTokenBytes)) {
      return false;
    }
    // The index is tested first, so vars[i] is never read past the end: with 2 variables, a third
    // complete entry fails here.
    if (i >= vars.size() || name != vars[i].name) return false;
    methods[i] = entry;
  }
  return true;
}

}  // namespace zev::qual
