// SPSS system files (.sav, .zsav) through the ReadStat library: the
// dictionary, the stream of cases, and a writer. This is the only file that
// includes readstat.h; the bridge above it works on the plain records here.
//
// Facts of ReadStat 1.1.8 that shaped it: value labels arrive before the
// variables and are linked to them by the label-set name the variable
// handler gives; a value handler without a variable handler crashes the
// parse; strings arrive in UTF-8 whatever the file's encoding, with or
// without their trailing blanks; the writer cuts strings longer than a
// variable's width and labels over the format's limits without a word.
// Every pass streams: memory holds the dictionary and one case, never the
// file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zev::gui {

// A failure: the ReadStat error code, or errno for our own file access
// (code 0 with a message of our own otherwise), and its text.
struct SavError {
  int32_t code = 0;
  std::string message;
};

// One value of a case, a missing value or a label key.
struct SavValue {
  bool isString = false;
  bool systemMissing = false;  // numeric system-missing
  double number = 0;           // numeric value
  std::string text;            // string value, UTF-8
};

// A missing-value range; a discrete missing value has equal ends.
struct SavMissingRange {
  SavValue low;
  SavValue high;
};

// Measurement levels and alignments as the file stores them.
enum class SavMeasure : int32_t { kUnknown = 0, kNominal, kOrdinal, kScale };
enum class SavAlignment : int32_t { kUnknown = 0, kLeft, kCenter, kRight };

// One variable of the dictionary.
struct SavVariable {
  std::string name;
  bool isString = false;
  std::string format;           // print format text ("F8.2", "A300"), may be empty
  int32_t storageWidth = 0;     // bytes a string holds in the file (0 for numbers)
  std::string label;            // variable label, empty = none
  std::string labelSet;         // name of its value-label set, empty = none
  SavMeasure measure = SavMeasure::kUnknown;
  SavAlignment alignment = SavAlignment::kUnknown;
  int32_t displayWidth = 0;     // columns in a data view, 0 = not stored
  std::vector<SavMissingRange> missing;
  int32_t longestValue = 0;     // bytes of the longest string value, after MeasureSavStrings
};

struct SavLabel {
  SavValue value;
  std::string label;
};

// A value-label set: the labels that variables naming it share.
struct SavLabelSet {
  std::string name;
  bool isString = false;
  std::vector<SavLabel> labels;
};

struct SavDictionary {
  std::vector<SavVariable> variables;
  std::vector<SavLabelSet> labelSets;
  int32_t weightIndex = -1;  // index of the frequency-weight variable, -1 = none
  std::string fileLabel;
  std::string encoding;      // the file's character encoding as stored, empty = unknown
  std::vector<std::string> notes;  // document lines
  int64_t caseCount = -1;    // cases the header announces, -1 = not stated

  // The label set of that name, or null.
  const SavLabelSet* FindLabelSet(const std::string& name) const;
};

// True for a file written in UTF-8 (or of unknown encoding, which ReadStat
// then reads as UTF-8).
bool IsUtf8Encoding(const std::string& encoding);

// Reads the dictionary (metadata, variables, weight, value labels,
// documents). False with the error on failure.
bool ReadSavDictionary(const std::string& path, SavDictionary& dictionary, SavError& error);

// A value pass that sets longestValue of every string variable. progress
// (may be empty) gets the percentage of cases read.
bool MeasureSavStrings(const std::string& path, SavDictionary& dictionary,
                       const std::function<void(int32_t percent)>& progress, SavError& error);

// Receives case after case: its 0-based index and its values in variable
// order. Returns false to stop the pass; the caller then holds its own
// reason.
using SavCaseSink = std::function<bool(int64_t caseIndex, const std::vector<SavValue>& values)>;

// Streams the cases of path to sink. False with the error when the file
// cannot be read to its end (stopped is set when sink stopped it).
bool ReadSavCases(const std::string& path, const SavCaseSink& sink, SavError& error,
                  bool* stopped = nullptr);

// What the writer makes of one variable.
struct SavOutVariable {
  std::string name;
  bool isString = false;
  int32_t width = 0;            // string width in bytes (ignored for numbers)
  std::string format;           // print and write format text
  std::string label;
  int32_t labelSet = -1;        // index into the writer's label sets, -1 = none
  SavMeasure measure = SavMeasure::kUnknown;
  SavAlignment alignment = SavAlignment::kUnknown;
  int32_t displayWidth = 0;
  std::vector<SavMissingRange> missing;
};

struct SavOutDictionary {
  std::vector<SavOutVariable> variables;
  std::vector<SavLabelSet> labelSets;
  int32_t weightIndex = -1;
  std::string fileLabel;
  std::vector<std::string> notes;
  bool zlib = false;  // .zsav compression, else row compression
};

// Writes a system file in UTF-8, one row at a time. The caller gives every
// value of a row (an untouched value is system-missing or blank) between
// BeginRow and EndRow, and exactly caseCount rows.
class SavWriter {
 public:
  SavWriter();
  ~SavWriter();
  SavWriter(const SavWriter&) = delete;
  SavWriter& operator=(const SavWriter&) = delete;

  // Opens path (created owner-only when new; a link there is refused) and
  // writes the dictionary.
  bool Begin(const std::string& path, const SavOutDictionary& dictionary, int64_t caseCount,
             SavError& error);
  bool BeginRow(SavError& error);
  bool PutNumber(int32_t variable, double value, SavError& error);
  bool PutMissing(int32_t variable, SavError& error);
  bool PutString(int32_t variable, const std::string& value, SavError& error);
  bool EndRow(SavError& error);
  // Finishes and closes the file; false when any write failed.
  bool Finish(SavError& error);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace zev::gui
