// SPSS system files through ReadStat; see sav_file.h.
#include "gui/core/sav_file.h"

#include <fcntl.h>
#include <readstat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gui/core/text_helpers.h"

namespace zev::gui {
namespace {

// Reads and writes SPSS system files through ReadStat, whose callbacks get their state through a
// context pointer. The dictionary and the cases are read in separate parses of the same file, each
// with its own parser. MeasureSavStrings runs a case pass and needs a dictionary read beforehand,
// as it stores its results there. Writing goes in a fixed order: Begin, then BeginRow, the Put
// calls and EndRow for each case, then Finish. A callback stops a parse by returning an abort
// code, which comes back as a failed parse and fills SavError.
SavValue ValueOf(readstat_value_t value) {
  SavValue v;
  if (readstat_value_type(value) == READSTAT_TYPE_STRING) {
    v.isString = true;
    const char* text = readstat_string_value(value);
    if (text != nullptr) v.text = text;
  } else {
    v.systemMissing = readstat_value_is_system_missing(value) != 0;
    v.number = readstat_double_value(value);
  }
  return v;
}

// ReadStat gives a null pointer for a text that is absent, and a std::string must not be built
// from null.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

void SetError(SavError& error, readstat_error_t code) {
  error.code = static_cast<int32_t>(code);
  error.message = OrEmpty(readstat_error_message(code));
}

// A parser freed on every road.
struct Parser {
  readstat_parser_t* p = readstat_parser_init();
  ~Parser() { readstat_parser_free(p); }
};

struct DictionaryPass {
  SavDictionary* dictionary;
};

int OnMetadata(readstat_metadata_t* metadata, void* ctx) {
  SavDictionary& d = *static_cast<DictionaryPass*>(ctx)->dictionary;
  const int rows = readstat_get_row_count(metadata);
  // -1 stands for an unknown number of cases; MeasureSavStrings then reports no progress.
  d.caseCount = rows >= 0 ? rows : -1;
  d.fileLabel = OrEmpty(readstat_get_file_label(metadata));
  d.encoding = OrEmpty(readstat_get_file_encoding(metadata));
  const int vars = readstat_get_var_count(metadata);
  if (vars > 0) d.variables.reserve(static_cast<size_t>(vars));
  return READSTAT_HANDLER_OK;
}

int OnVariable(int index, readstat_variable_t* variable, const char* valLabels, void* ctx) {
  SavDictionary& d = *static_cast<DictionaryPass*>(ctx)->dictionary;
  // Keeps a variable's position in the vector equal to its ReadStat index. weightIndex relies on
  // this, so a gap or a repeat aborts the parse.
  if (index != static_cast<int>(d.variables.size())) return READSTAT_HANDLER_ABORT;
  SavVariable v;
  v.name = OrEmpty(readstat_variable_get_name(variable));
  v.isString = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
  v.format = OrEmpty(readstat_variable_get_format(variable));
  v.storageWidth = v.isString ? static_cast<int32_t>(readstat_variable_get_storage_width(variable)) : 0;
  v.label = OrEmpty(readstat_variable_get_label(variable));
  // Only the name of the label set is kept here; FindLabelSet turns it into the set.
  v.labelSet = OrEmpty(valLabels);
  // The measure and the alignment are cast straight across, here and in SavWriter::Begin, so both
  // enums must keep ReadStat's numbering.
  v.measure = static_cast<SavMeasure>(readstat_variable_get_measure(variable));
  v.alignment = static_cast<SavAlignment>(readstat_variable_get_alignment(variable));
  v.displayWidth = readstat_variable_get_display_width(variable);
  const int ranges = readstat_variable_get_missing_ranges_count(variable);
  for (int k = 0; k < ranges; ++k) {
    // A single missing value arrives as a range with equal ends; Begin uses that equality to tell
    // the two apart when writing.
    v.missing.push_back({ValueOf(readstat_variable_get_missing_range_lo(variable, k)),
                         ValueOf(readstat_variable_get_missing_range_hi(variable, k))});
  }
  d.variables.push_back(std::move(v));
  return READSTAT_HANDLER_OK;
}

int OnWeight(readstat_variable_t* variable, void* ctx) {
  static_cast<DictionaryPass*>(ctx)->dictionary->weightIndex = readstat_variable_get_index(variable);
  return READSTAT_HANDLER_OK;
}

// Called once for each label, so a set grows over several calls. The first label with a new set
// name creates the set, and the type of its value decides whether the set is for strings.
int OnValueLabel(const char* setName, readstat_value_t value, const char* label, void* ctx) {
  SavDictionary& d = *static_cast<DictionaryPass*>(ctx)->dictionary;
  const std::string name = OrEmpty(setName);
  SavLabelSet* set = nullptr;
  for (SavLabelSet& s : d.labelSets) {
    if (s.name == name) set = &s;
  }
  if (set == nullptr) {
    d.labelSets.push_back(SavLabelSet{name, readstat_value_type(value) == READSTAT_TYPE_STRING, {}});
    // The pointer into the vector is used at once and not kept, because a later push_back may move
    // the sets.
    set = &d.labelSets.back();
  }
  set->labels.push_back({ValueOf(value), OrEmpty(label)});
  return READSTAT_HANDLER_OK;
}

int OnNote(int, const char* note, void* ctx) {
  static_cast<DictionaryPass*>(ctx)->dictionary->notes.emplace_back(OrEmpty(note));
  return READSTAT_HANDLER_OK;
}

// A case pass: the values of the case being read, handed on at its last
// variable.
struct CasePass {
  // Borrowed from the caller of ReadSavCases, for the length of the parse.
  const SavCaseSink* sink = nullptr;
  std::vector<SavValue> values;
  int64_t lastCase = -1;
  // Tells a stop asked for by the sink from a real read error, since ReadStat returns a failure
  // code for both.
  bool stopped = false;
};

// Makes one slot per variable before the first value arrives. The size matters beyond storage:
// OnCaseValue takes the last slot as the end of the case.
int OnCaseMetadata(readstat_metadata_t* metadata, void* ctx) {
  auto& pass = *static_cast<CasePass*>(ctx);
  const int vars = readstat_get_var_count(metadata);
  pass.values.assign(static_cast<size_t>(std::max(vars, 0)), SavValue{});
  return READSTAT_HANDLER_OK;
}

int OnCaseVariable(int index, readstat_variable_t*, const char*, void* ctx) {
  auto& pass = *static_cast<CasePass*>(ctx);
  // Makes room when a variable's index lies beyond the count given in the metadata.
  if (static_cast<size_t>(index) >= pass.values.size()) pass.values.resize(static_cast<size_t>(index) + 1);
  return READSTAT_HANDLER_OK;
}

// Collects one value per call and hands the case on with the last variable: with three variables,
// indexes 0 and 1 are only stored and index 2 calls the sink. The same vector serves every case,
// so a sink must copy what it wants to keep.
int OnCaseValue(int obsIndex, readstat_variable_t* variable, readstat_value_t value, void* ctx) {
  auto& pass = *static_cast<CasePass*>(ctx);
  const int index = readstat_variable_get_index(variable);
  if (index < 0 || static_cast<size_t>(index) >= pass.values.size()) return READSTAT_HANDLER_ABORT;
  SavValue& v = pass.values[static_cast<size_t>(index)];
  if (readstat_value_type(value) == READSTAT_TYPE_STRING) {
    v.isString = true;
    v.systemMissing = false;
    const char* text = readstat_string_value(value);
    if (text != nullptr) {
      v.text.assign(text);
    } else {
      // Without this the slot would still hold the text of the case before.
      v.text.clear();
    }
  } else {
    // Only the fields of the current type are refreshed; text may still hold an older string, so
    // isString must be tested before a field is used.
    v.isString = false;
    v.systemMissing = readstat_value_is_system_missing(value) != 0;
    v.number = readstat_double_value(value);
  }
  if (static_cast<size_t>(index) + 1 == pass.values.size()) {
    pass.lastCase = obsIndex;
    // A sink that returns false ends the parse here, and no further cases are read.
    if (!(*pass.sink)(obsIndex, pass.values)) {
      pass.stopped = true;
      return READSTAT_HANDLER_ABORT;
    }
  }
  return READSTAT_HANDLER_OK;
}

}  // namespace

// Returns a pointer into labelSets, valid until that vector changes, or null when no set has the
// name.
const SavLabelSet* SavDictionary::FindLabelSet(const std::string& name) const {
  for (const SavLabelSet& s : labelSets) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// A file that names no encoding counts as UTF-8. Case is ignored, so "utf-8" is accepted too.
bool IsUtf8Encoding(const std::string& encoding) {
  const std::string e = UpperAscii(encoding);
  return e.empty() || e == "UTF-8" || e == "UTF8";
}

bool ReadSavDictionary(const std::string& path, SavDictionary& dictionary, SavError& error) {
  // Emptied first, so after a failure the dictionary may hold part of this file but nothing of an
  // earlier one.
  dictionary = SavDictionary{};
  DictionaryPass pass{&dictionary};
  Parser parser;
  readstat_set_metadata_handler(parser.p, OnMetadata);
  readstat_set_variable_handler(parser.p, OnVariable);
  readstat_set_fweight_handler(parser.p, OnWeight);
  readstat_set_value_label_handler(parser.p, OnValueLabel);
  readstat_set_note_handler(parser.p, OnNote);
  const readstat_error_t rc = readstat_parse_sav(parser.p, path.c_str(), &pass);
  if (rc != READSTAT_OK) {
    SetError(error, rc);
    return false;
  }
  return true;
}

// Finds the longest value of each string variable by reading all cases. Lengths are in bytes, not
// characters. Numeric variables get 0, and when the read fails the dictionary keeps its old
// lengths.
bool MeasureSavStrings(const std::string& path, SavDictionary& dictionary,
                       const std::function<void(int32_t)>& progress, SavError& error) {
  std::vector<int32_t> longest(dictionary.variables.size(), 0);
  const int64_t total = dictionary.caseCount;
  int32_t shown = -1;
  const SavCaseSink sink = [&](int64_t caseIndex, const std::vector<SavValue>& values) {
    // Guards against a case with more or fewer variables than the dictionary passed in.
    const size_t n = std::min(values.size(), longest.size());
    for (size_t k = 0; k < n; ++k) {
      if (values[k].isString) longest[k] = std::max(longest[k], static_cast<int32_t>(values[k].text.size()));
    }
    if (progress && total > 0) {
      // caseIndex starts at 0. With 2000 cases, index 19 gives 20 * 100 / 2000 = 1, so progress is
      // called once per 20 cases and not for each one.
      const auto percent = static_cast<int32_t>((caseIndex + 1) * 100 / total);
      if (percent != shown) progress(shown = percent);
    }
    return true;
  };
  if (!ReadSavCases(path, sink, error)) return false;
  for (size_t k = 0; k < longest.size(); ++k) dictionary.variables[k].longestValue = longest[k];
  return true;
}

// Hands each complete case to the sink. The result is false both on a read error and when the sink
// stops the read, so a caller whose sink may stop has to pass stopped to tell them apart.
bool ReadSavCases(const std::string& path, const SavCaseSink& sink, SavError& error, bool* stopped) {
  CasePass pass;
  pass.sink = &sink;
  Parser parser;
  readstat_set_metadata_handler(parser.p, OnCaseMetadata);
  readstat_set_variable_handler(parser.p, OnCaseVariable);
  readstat_set_value_handler(parser.p, OnCaseValue);
  const readstat_error_t rc = readstat_parse_sav(parser.p, path.c_str(), &pass);
  if (stopped != nullptr) *stopped = pass.stopped;
  if (rc != READSTAT_OK) {
    SetError(error, rc);
    return false;
  }
  return true;
}

// Owns the ReadStat writer and the output file, and is the context pointer of both callbacks. It
// therefore has to keep its address while writing, which the separate allocation in SavWriter
// ensures.
struct SavWriter::Impl {
  readstat_writer_t* writer = readstat_writer_init();
  std::FILE* file = nullptr;
  bool writeFailed = false;
  int writeErrno = 0;
  std::string lastMessage;
  std::vector<readstat_variable_t*> variables;
  std::vector<bool> isString;

  ~Impl() {
    readstat_writer_free(writer);
    // Still open only when Finish has not taken the file over, for instance after an error
    // halfway.
    if (file != nullptr) std::fclose(file);
  }

  // Receives the bytes ReadStat produces. The first failure is remembered: errno is saved before
  // other calls can change it, and later writes fail at once, so no data follows a gap.
  static ssize_t Write(const void* data, size_t length, void* ctx) {
    auto& self = *static_cast<Impl*>(ctx);
    if (self.writeFailed) return -1;
    if (std::fwrite(data, 1, length, self.file) != length) {
      self.writeFailed = true;
      self.writeErrno = errno;
      return -1;
    }
    return static_cast<ssize_t>(length);
  }

  static void OnError(const char* message, void* ctx) {
    static_cast<Impl*>(ctx)->lastMessage = OrEmpty(message);
  }

  // Turns a ReadStat result into a SavError. After a failed write the saved errno replaces
  // ReadStat's code, as it names the actual cause, such as a full disk. error.code may thus come
  // from either numbering, and the message is what explains it.
  bool Check(readstat_error_t rc, SavError& error) const {
    if (rc == READSTAT_OK) return true;
    if (writeFailed && writeErrno != 0) {
      error.code = writeErrno;
      error.message = std::strerror(writeErrno);
    } else {
      SetError(error, rc);
      if (!lastMessage.empty()) error.message += "\r\n" + lastMessage;
    }
    return false;
  }
};

SavWriter::SavWriter() : impl_(new Impl) {}
SavWriter::~SavWriter() { delete impl_; }

// Opens the file and declares the whole dictionary before any row. Label sets come before the
// variables that refer to them, and the weight after the variables, because each step uses
// pointers made by the one before.
bool SavWriter::Begin(const std::string& path, const SavOutDictionary& dictionary, int64_t caseCount,
                      SavError& error) {
  Impl& m = *impl_;
  // An existing file is emptied right here, before the dictionary is checked. A symbolic link as
  // the last part of the path is refused, a new file is accessible to its owner only, and programs
  // started meanwhile do not inherit the descriptor.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error.code = errno;
    error.message = std::strerror(errno);
    return false;
  }
  m.file = ::fdopen(fd, "wb");
  if (m.file == nullptr) {
    // errno is read before the close, which could change it. The descriptor is closed by hand
    // because no stream has taken it over.
    error.code = errno;
    error.message = std::strerror(errno);
    ::close(fd);
    return false;
  }
  readstat_writer_t* w = m.writer;
  readstat_set_data_writer(w, &Impl::Write);
  readstat_writer_set_error_handler(w, &Impl::OnError);
  std::vector<readstat_label_set_t*> sets;
  for (const SavLabelSet& s : dictionary.labelSets) {
    readstat_label_set_t* set =
        readstat_add_label_set(w, s.isString ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE, s.name.c_str());
    for (const SavLabel& l : s.labels) {
      if (s.isString) {
        readstat_label_string_value(set, l.value.text.c_str(), l.label.c_str());
      } else {
        readstat_label_double_value(set, l.value.number, l.label.c_str());
      }
    }
    // Kept in dictionary order, since a variable refers to its label set by position.
    sets.push_back(set);
  }
  for (const SavOutVariable& v : dictionary.variables) {
    // A string variable gets a width of at least 1, so one with width 0 is still declared one byte
    // wide; numeric variables pass 0.
    readstat_variable_t* var = readstat_add_variable(
        w, v.name.c_str(), v.isString ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
        v.isString ? static_cast<size_t>(std::max(1, v.width)) : 0);
    if (var == nullptr) {
      // Code 0, because a null pointer brings no library code with it.
      error = SavError{0, "Unable to add variable " + v.name};
      return false;
    }
    if (!v.format.empty()) readstat_variable_set_format(var, v.format.c_str());
    if (!v.label.empty()) readstat_variable_set_label(var, v.label.c_str());
    // A negative or too large position means no label set.
    if (v.labelSet >= 0 && static_cast<size_t>(v.labelSet) < sets.size()) {
      readstat_variable_set_label_set(var, sets[static_cast<size_t>(v.labelSet)]);
    }
    readstat_variable_set_measure(var, static_cast<readstat_measure_t>(v.measure));
    readstat_variable_set_alignment(var, static_cast<readstat_alignment_t>(v.alignment));
    if (v.displayWidth > 0) readstat_variable_set_display_width(var, v.displayWidth);
    for (const SavMissingRange& r : v.missing) {
      readstat_error_t rc;
      if (v.isString) {
        // Equal ends are written as a single value and others as a range: 9 to 9 becomes the value
        // 9, while 97 to 99 stays a range.
        rc = r.low.text == r.high.text
                 ? readstat_variable_add_missing_string_value(var, r.low.text.c_str())
                 : readstat_variable_add_missing_string_range(var, r.low.text.c_str(), r.high.text.c_str());
      } else {
        rc = r.low.number == r.high.number
                 ? readstat_variable_add_missing_double_value(var, r.low.number)
                 : readstat_variable_add_missing_double_range(var, r.low.number, r.high.number);
      }
      if (!m.Check(rc, error)) return false;
    }
    // The Put methods find their variable by its position in this vector, which is the order of
    // dictionary.variables.
    m.variables.push_back(var);
    m.isString.push_back(v.isString);
  }
  // A weight index outside the variables, such as -1, leaves the file unweighted.
  if (dictionary.weightIndex >= 0 && static_cast<size_t>(dictionary.weightIndex) < m.variables.size()) {
    if (!m.Check(readstat_writer_set_fweight_variable(w, m.variables[static_cast<size_t>(dictionary.weightIndex)]),
                 error)) {
      return false;
    }
  }
  if (!dictionary.fileLabel.empty() && !m.Check(readstat_writer_set_file_label(w, dictionary.fileLabel.c_str()), error)) {
    return false;
  }
  for (const std::string& note : dictionary.notes) readstat_add_note(w, note.c_str());
  // Binary compression gives the zlib-compressed form of the format; otherwise the rows get the
  // ordinary SPSS compression.
  if (!m.Check(readstat_writer_set_compression(w, dictionary.zlib ? READSTAT_COMPRESS_BINARY : READSTAT_COMPRESS_ROWS),
               error)) {
    return false;
  }
  // The number of cases is declared in advance, and ReadStat reports an error at the end if
  // another number of rows was written.
  return m.Check(readstat_begin_writing_sav(w, &m, static_cast<long>(caseCount)), error);
}

bool SavWriter::BeginRow(SavError& error) { return impl_->Check(readstat_begin_row(impl_->writer), error); }

// variable is the position in the dictionary given to Begin. It is not checked, so the caller must
// keep it in range; the same holds for PutMissing and PutString.
bool SavWriter::PutNumber(int32_t variable, double value, SavError& error) {
  return impl_->Check(readstat_insert_double_value(impl_->writer, impl_->variables[static_cast<size_t>(variable)], value),
                      error);
}

bool SavWriter::PutMissing(int32_t variable, SavError& error) {
  return impl_->Check(readstat_insert_missing_value(impl_->writer, impl_->variables[static_cast<size_t>(variable)]),
                      error);
}

// The value is passed as a C string, so it ends at its first null character.
bool SavWriter::PutString(int32_t variable, const std::string& value, SavError& error) {
  return impl_->Check(
      readstat_insert_string_value(impl_->writer, impl_->variables[static_cast<size_t>(variable)], value.c_str()),
      error);
}

bool SavWriter::EndRow(SavError& error) { return impl_->Check(readstat_end_row(impl_->writer), error); }

// Completes the file, and only a true result means that all data was handed over. ReadStat may
// still call Write here, so the file has to stay open until this step is done.
bool SavWriter::Finish(SavError& error) {
  Impl& m = *impl_;
  if (!m.Check(readstat_end_writing(m.writer), error)) return false;
  std::FILE* file = m.file;
  // Taken out of Impl before closing, so the destructor cannot close it a second time.
  m.file = nullptr;
  const bool flushed = std::fflush(file) == 0;
  // Saved at once, since fclose may change errno. fclose runs even after a failed flush, so the
  // stream is released either way.
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed || m.writeFailed) {
    // The earliest failure is the one reported: a failed write first, then the flush, then the
    // close.
    const int code = m.writeFailed ? m.writeErrno : (flushed ? errno : flushErrno);
    error.code = code;
    error.message = std::strerror(code);
    return false;
  }
  return true;
}

}  // namespace zev::gui
