// The original file of a library call, held in memory (at most 2000 lines
// of any length), with the fields of the variables file read from and
// written into its lines. Every line keeps its own line end (LF, CR LF, or
// none on a last line), since the masking changes nothing but the fields.
//
// A field counts only when it lies wholly inside its line's text, before
// the line end; otherwise its code index is -1 and it is never written, so
// a short line can never lose its line end to a field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sornelay/code_lookup.h"
#include "sornelay/qual_masker.h"
#include "sornelay/qual_types.h"

namespace zev::qual {

class MemoryLines final : public CodeColumns {
 public:
  // vars must outlive the object.
  explicit MemoryLines(const std::vector<QualVariable>& vars);

  // Reads the file; false when it cannot be opened or read, or has more
  // than maxLines lines.
  bool Load(const std::string& path, size_t maxLines);

  // Writes the lines as they now stand; false (and no file left) when the
  // file cannot be created or a write fails.
  bool Save(const std::string& path) const;

  size_t LineCount() const override { return lines_.size(); }
  void Read(size_t var, std::vector<int32_t>& codes) override;
  // Code texts go in left-aligned, cut to the width and padded with blanks.
  void Write(size_t var, const std::vector<int32_t>& written) override;

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  const std::vector<QualVariable>& vars_;
  std::vector<CodeLookup> lookups_;  // one per variable
  std::vector<std::string> lines_;   // each with its line end
  std::vector<size_t> textLength_;   // bytes before the line end
};

}  // namespace zev::qual
