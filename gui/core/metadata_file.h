// The metadata file (".rdx"): the kind of the microdata file and, per
// variable, its name, position, width, missing codes and attributes.
//
// The reader turns the text into VarRec records and reports the first
// malformed line with its message and 1-based line number; it never reads
// past the end and accepts LF and CR LF. The writer lays the records out
// byte for byte as the reader expects them (CR LF line ends) and replaces the
// target only once the new file is complete. A file holds at most 450
// variables; metadata files are small, so the reader takes the file whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gui/core/replace_file.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Widest field the reader accepts. Larger widths are refused as illegal,
// because every missing code is padded to the width in memory.
inline constexpr int32_t kMaxMetaFieldWidth = 32767;

// A message box the reader wants shown: text and box style.
using MetaBoxSink = std::function<void(const std::string& text, int32_t style)>;

// What the reader works on: the records it fills and the layout values a
// header line may change.
struct MetadataTarget {
  MetadataRec& metadata;     // NVar and Var[1..NVar] are replaced
  const VarRec& emptyVar;    // template of each new variable
  int32_t& fileType;         // kept unless a header line sets it
  std::string& separator;    // kept unless a <SEPARATOR> line sets it
};

// Reads metadata text. True when the whole text was read; false after the
// first error, which is passed to boxes as a critical box (style 16), with
// the variables read before that line kept. Information boxes (style 64,
// <WEIGHT> over missing codes) go to boxes as they arise.
bool ParseMetadata(std::string_view content, MetadataTarget target, const MetaBoxSink& boxes);

// StripQuotes: trims text and, when it is then at least two bytes long and
// begins and ends with a double quote, removes those two. Changes text in
// place and returns it.
std::string& StripQuotes(std::string& text);

// Reads the file MetaFile names into the working state (Metadata, FileType,
// Separator). False without a message when the file cannot be opened; false
// after the first reading error, shown as a critical box titled "ZEVirek".
bool LeesRDX();

// The metadata text SchrijfRDX writes for these records and layout.
std::string FormatMetadata(const MetadataRec& metadata, int32_t fileType,
                           const std::string& separator);

// Writes Metadata, FileType and Separator of the working state to fileName.
// The text goes to a new file in the target's folder, which replaces the
// target only when complete: on false the old file is left as it was.
bool SchrijfRDX(const std::string& fileName);

// Reads a whole file in binary; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& content);

}  // namespace zev::gui
