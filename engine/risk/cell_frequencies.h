// The frequencies of a cell of a risk table for the risk model: fk, the
// records that agree with the cell wherever the cell's code is not missing
// (a missing code agreeing with every code), and Fk, the sum of their
// weights. A cell with missing codes takes its frequencies from the risk
// sub-table over its non-missing dimensions.
//
// Runs once per visited cell of every walk and once per new cell of every
// record pass; each call enumerates up to 3^n cells of a table of n
// dimensions (each dimension its code or one of up to two missing codes).
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace zev {

// fk and Fk of the cell of table at positions (one per dimension, each below
// its size). withMissing: some position is at or above the missing position
// of its dimension (the first missing code of the variable's current list).
//
// Without missing codes the cells of table itself are summed; with missing
// codes, those of the first sub-table in list order whose variables are the
// dimensions with a non-missing code (same order) and which is a risk table,
// at the positions of those dimensions. The summed cells, in this order: the
// subsets S of the dimensions by bit mask from 0 to 2^n - 1 (bit j is
// dimension j), and within S every combination of missing codes, the first
// dimension outermost and the first missing code before the second; the
// dimensions outside S keep the cell's code.
//
// False (no frequencies) when every code of the cell is missing or no such
// sub-table exists.
bool CellFrequencies(const EngineState& st, const TableInfo& table, const int32_t* positions,
                     bool withMissing, int32_t& fk, double& Fk);

// The dimensions of table (bit d for dimension d) whose missing codes hold
// no record: every cell at or after that dimension's missing position has
// count 0 and weight sum 0. Reads only those cells. 0 for a table without
// counts.
uint32_t EmptyMissingSlices(const EngineState& st, const TableInfo& table);

// CellFrequencies with table's empty missing slices known (emptySlices from
// EmptyMissingSlices of the table as it stands): the same fk and Fk, without
// summing the cells of those slices, which add nothing.
bool CellFrequencies(const EngineState& st, const TableInfo& table, const int32_t* positions,
                     bool withMissing, int32_t& fk, double& Fk, uint32_t emptySlices);

}  // namespace zev
