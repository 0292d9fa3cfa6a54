// The recoded copies of the tables. Recoding never reads the microdata file
// again: a table that holds a recoded variable gets a copy (element nTab + t
// of Tables) whose cells are the sums of the table's cells through the
// variables' recode maps, in one walk over the table's cells; the sub-tables
// then read the copy.
#pragma once

#include "engine/engine_state.h"

namespace zev {

// For every declared table t: when one of its variables IsRecoded, its copy
// is made anew from table t (description, sizes of the recoded dimensions :=
// nRecodedCodes, cells and weight sums summed through RecodeMap) and t
// UsesRecodedCopy; otherwise t no longer uses a copy and the copy's cells
// are released.
//
// False when some copy could not be made: table t has no counted cells, a
// map entry is outside the recoded list, or the cells would need more memory
// than the machine has (or an allocation failed). That table still
// UsesRecodedCopy, with an empty copy, so that the sub-tables are not built
// from codes that no longer hold; the other tables are done.
bool DeriveRecodedCopies(EngineState& st);

}  // namespace zev
