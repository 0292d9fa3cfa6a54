// The first pass over a microdata file: checks the file against the declared
// variables, builds every categorical variable's code list, finds every
// numeric variable's value range and counts records and households.
//
// Files run to millions of records with codes in the hundreds of thousands,
// so codes are collected in a hash set per variable during the pass and
// sorted once at the end; the resulting lists are the same as inserting each
// code in order. On many threads each thread collects the chunks it reads
// and the sets are joined at the end; counts, households and value ranges
// are joined in file order, and a file with a failing record is read again
// in sequence, so every answer is the one thread's.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// Explores FileName with the layout of SetInFileInfo. ErrorCode, LineNumber
// and VarIndex are set to 0 first; on failure ErrorCode is one of 1000, 1002,
// 1003, 1004, 1005, 1006, LineNumber the record number (1003, 1005) and
// VarIndex the variable from 1 (1005). The code lists built so far stay on
// failure, while nRecords and nHouseholds keep their earlier values and no
// file counts as explored.
bool ExploreFile(EngineState& st, const std::string& FileName, int32_t& ErrorCode,
                 int32_t& LineNumber, int32_t& VarIndex);

}  // namespace zev
