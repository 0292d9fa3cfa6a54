// Shared pieces of the outside-program roads; see road_hooks.h.
#include "gui/protect/road_hooks.h"

#include <cmath>

#include "gui/core/services.h"

namespace zev::gui {

std::string ExtractSource() {
  const WorkingState& s = State();
  return s.Kel.FileType == 4 ? s.Fn.TempDir + "/SPSSTemp.dat" : s.Kel.DataFile;
}

int64_t RoundHalfEven(double value) {
  if (!(value == value)) return 0;
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483648LL;
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return static_cast<int64_t>(std::nearbyint(value));
}

void RoadError(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }

void InBusyState(const RoadHooks& hooks, const std::function<void()>& work) {
  if (hooks.busy) {
    hooks.busy(work);
  } else {
    work();
  }
}

bool RefuseRecoded(const std::vector<int32_t>& selVarNo) {
  for (int32_t v : selVarNo) {
    const VarRec& var = State().Data.Metadata.Var[static_cast<size_t>(v)];
    if (var.Recoded) {
      RoadError("Variable " + var.Name + " is globally recoded\r\nUndo the recoding first");
      return false;
    }
  }
  return true;
}

bool CodeBreaksChangeFile(const std::string& code, bool blankToo) {
  return code.find(',') != std::string::npos || (blankToo && code.find(' ') != std::string::npos);
}

void RefuseCode(const std::string& name, const std::string& code) {
  RoadError("Variable " + name + " has a code that a change file cannot hold: " + code);
}

}  // namespace zev::gui
