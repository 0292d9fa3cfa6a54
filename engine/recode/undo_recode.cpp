#include "engine/recode/undo_recode.h"

#include "engine/recode/recode_checks.h"

namespace zev {

bool UndoRecode(EngineState& st, int32_t VarIndex) {
  if (RecodeRefusal(st, VarIndex) != 0) return false;
  st.Vars[static_cast<size_t>(VarIndex - 1)].IsRecoded = false;
  // A table whose variables are all unrecoded reads itself again. The mark
  // is never set here: a copy is only read once ApplyRecode has derived it,
  // so a table recoded since the last ApplyRecode cannot point at a copy
  // without cells.
  for (int32_t t = 0; t < st.nTab && static_cast<size_t>(t) < st.Tables.size(); ++t) {
    TableInfo& table = st.Tables[static_cast<size_t>(t)];
    if (!HasRecodedVar(st, table)) table.UsesRecodedCopy = false;
  }
  return true;
}

}  // namespace zev
