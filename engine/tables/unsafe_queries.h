// The questions the workbench asks about the computed tables: the largest
// unsafe count (GetMaxnUC), the unsafe cells a variable is part of per
// dimension (UnsafeVariable) and per code (UnsafeVariablePrepare, then
// UnsafeVariableCodes per code, then UnsafeVariableClose), the unique
// sub-tables per dimension (GetTableUC) and the codes of a variable
// (GetVarCode). The main window asks them after every computation and
// recoding, per variable; they read the sub-table list only.
//
// Arguments are numbered from 1 as they cross the interface.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"

namespace zev {

// The largest nUnsafe of all sub-tables, 0 when there are none; -1 without
// variables, tables or explored file.
int32_t GetMaxnUC(const EngineState& st);

// Per dimension d from 1, the sum of nUnsafe over the unique sub-tables of
// dimension d that hold the variable, into UCArray[d - 1], up to the first
// dimension without such a sub-table; Count := the dimensions filled. False
// (nothing written) for an invalid or non-categorical variable, without
// tables, or when no sub-table holds the variable.
bool UnsafeVariable(const EngineState& st, int32_t VarIndex, int32_t& Count, int32_t* UCArray);

// Makes one row of counters per code of the variable's current code list
// (missing codes included; nCode := their number): the code's frequency and
// its unsafe cells per dimension over the unique sub-tables that hold the
// variable. False as UnsafeVariable, when the variable is in no declared
// table, or when the rows cannot be had.
bool UnsafeVariablePrepare(EngineState& st, int32_t VarIndex, int32_t& nCode);

// The prepared row of code CodeIndex (from 1): IsMissing, Freq, Code (of the
// current code list), Count := the largest dimension counted and UCArray[k -
// 1] := the unsafe cells of dimension k. False unless VarIndex is the
// prepared variable and CodeIndex one of its rows (also after Close and
// after the sub-tables were rebuilt).
bool UnsafeVariableCodes(const EngineState& st, int32_t VarIndex, int32_t CodeIndex,
                         int32_t& IsMissing, int32_t& Freq, std::string& Code, int32_t& Count,
                         int32_t* UCArray);

// Releases the per-code rows; false for an invalid or non-categorical variable.
bool UnsafeVariableClose(EngineState& st, int32_t VarIndex);

// The Index-th (from 1) unique sub-table of dimension nDim in list order:
// BaseTable whether it is a whole table, nUC its unsafe cells, VarList its
// nDim variables (from 1). False when there is none, or without variables,
// tables or explored file.
bool GetTableUC(const EngineState& st, int32_t nDim, int32_t Index, bool& BaseTable,
                int32_t& nUC, int32_t* VarList);

// The text of non-missing code CodeIndex (from 1) of a categorical variable's
// current code list, and its PRAM keep percentage (-1 without PRAM, or when
// the percentages do not reach that code).
bool GetVarCode(const EngineState& st, int32_t VarIndex, int32_t CodeIndex, std::string& Code,
                int32_t& PramPerc);

}  // namespace zev
