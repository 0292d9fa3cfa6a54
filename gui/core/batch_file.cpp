// Batch command file runner; see batch_file.h.
#include "gui/core/batch_file.h"

#include <cstdio>
#include <string_view>

#include "engine/runtime/line_reader.h"
#include "gui/core/open_microdata.h"
#include "gui/core/path_helpers.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Runs a command file line by line: each line is cut into keyword and argument, the keyword is
// looked up in BatchKeywords, and its index there decides what happens. The results go into
// DataFile and MetaFile of the shared state. The metadata keyword also starts VerwerkDataFiles at
// once, so the microdata keyword has to stand above it in the file.
void ParseBatchLine(std::string& line, std::string& keyword, std::string& argument) {
  keyword.clear();
  argument.clear();
  const size_t comment = line.find("//");
  // The cut is made before the argument is taken, so an argument cannot contain "//": "<DATAFILE>
  // a//b.asc" gives "a".
  if (comment != std::string::npos) line.resize(comment);
  line = Trim(line);
  if (line.empty() || line[0] != '<') return;
  const size_t close = line.find('>');
  if (close == std::string::npos) return;
  // The brackets stay part of the keyword, so the entries of BatchKeywords must carry them and be
  // in upper case.
  keyword = UpperAscii(std::string_view(line).substr(0, close + 1));
  argument = Trim(std::string_view(line).substr(close + 1));
}

bool RunBatchFile() {
  WorkingState& s = State();
  std::string batchFile = s.Kel.CmdArgs[1];
  if (batchFile.empty()) {
    batchFile = OpenBestand("VIREK batch command file (*.vbc)|*.vbc", s.Kel.OpenDlgSpec.Label2);
  }
  LineReader reader;
  if (batchFile.empty() || !reader.Open(batchFile)) {
    Messages().Box("error opening batch-files", kMsgCritical, kAppTitle);
    return false;
  }
  std::string dir;
  std::string name;
  std::string ext;
  SplitPath(batchFile, dir, name, ext);
  // Opening with "wb" and closing again truncates the file. A failure to open it is ignored and
  // the run goes on.
  if (std::FILE* log = std::fopen((dir + "Logbook.txt").c_str(), "wb")) std::fclose(log);

  s.Kel.DataFile.clear();
  s.Kel.MetaFile.clear();
  bool result = true;
  std::string_view view;
  std::string keyword;
  std::string argument;
  while (reader.NextLine(view)) {
    while (!view.empty() && (view.back() == '\n' || view.back() == '\r')) view.remove_suffix(1);
    std::string line(view);
    ParseBatchLine(line, keyword, argument);
    // Blank lines, pure comments and lines without a "<...>" at the front are skipped without a
    // message.
    if (keyword.empty()) continue;
    int32_t found = 0;
    // The table is searched from 1, which leaves 0 free to mean not found.
    for (int32_t i = 1; i <= kBatchKeywordCount; ++i) {
      if (s.Data.BatchKeywords[i] == keyword) {
        found = i;
        break;
      }
    }
    if (found == 0) {
      Messages().Box("Unknown keyword" + keyword, kMsgCritical, kAppTitle);
      result = false;
      break;
    }
    if (found == 1) {
      s.Kel.DataFile = argument;
    } else if (found == 2) {
      s.Kel.MetaFile = argument;
      // Works with the DataFile set so far; a second metadata line runs it again.
      VerwerkDataFiles();
    }
  }
  // A read error means the file was not read whole.
  if (reader.Failed()) result = false;
  return result;
}

}  // namespace zev::gui
