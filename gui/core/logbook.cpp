// Message wrapper and logbook; see logbook.h.
#include "gui/core/logbook.h"

#include <cstdio>

#include "gui/core/services.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Turns a message into a box or a logbook entry, depending on batch mode. ShowMessage chooses;
// WriteLogbook takes the local time, has FormatLogbookEntry build the entry in memory and appends
// it to the file that LogbookPath names. The month names are fixed here, so the stamp stays
// English in any locale.
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};


}  // namespace

std::string FormatLogbookEntry(const std::string& text, const std::tm& time) {
  // A month outside 0 to 11 is written as Jan rather than read past the table.
  const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
  // %d never groups digits, so the stamp does not depend on the locale.
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d-%s-%04d %02d:%02d:%02d : ", time.tm_mday, kMonths[month],
                time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec);
  std::string entry = stamp;
  size_t pos = 0;
  while (true) {
    const size_t at = text.find("\r\n", pos);
    if (at == std::string::npos) break;
    entry.append(text, pos, at + 2 - pos);
    // A stamp such as "05-Mar-2024 14:07:09 : " is 23 characters wide, so continuation lines start
    // two columns further in.
    entry.append(25, ' ');
    pos = at + 2;
  }
  entry.append(text, pos, std::string::npos);
  entry += "\r\n";
  return entry;
}

std::string LogbookPath() {
  const VIrekFunctions& fn = State().Fn;
  if (!fn.LogbookFile.empty()) return fn.LogbookFile;
  return fn.TempDir + "/logbook.txt";
}

void WriteLogbook(const std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string entry = FormatLogbookEntry(text, local);
  const std::string path = LogbookPath();
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(entry.data(), 1, entry.size(), file);
  std::fclose(file);
}

int16_t ShowMessage(const std::string& prompt, int32_t buttons, std::string& title) {
  if (title.empty()) title = "Virek";
  if (!State().Kel.BatchMode) {
    return static_cast<int16_t>(Messages().Box(prompt, buttons, title));
  }
  // Logged first, so the cause stands above the termination line.
  WriteLogbook(prompt);
  if (buttons != kMsgInformation) {
    WriteLogbook("Program abnormally terminated");
    Exit().End(1);
  }
  return 0;
}

}  // namespace zev::gui
