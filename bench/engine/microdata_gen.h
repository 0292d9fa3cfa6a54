// Synthetic census-like microdata for the engine benchmarks: N records of
// categorical variables with realistic code counts, numeric and weight
// variables and household identifiers, in fixed or separated layout. The
// project's seeded generator makes every run write the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/random15.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::bench {

// kDistinct: a categorical variable whose codes 1..nCodes come in turn, so
// that every code occurs (a variable with very many distinct codes).
enum class GenKind { kCategorical, kDistinct, kNumeric, kWeight, kHouseholdId };

struct GenVariable {
  GenKind kind = GenKind::kCategorical;
  int32_t width = 1;   // bytes in the fixed layout
  int32_t nCodes = 2;  // distinct codes of a categorical variable (1..10^width - 1)
};

struct GenSpec {
  int64_t records = 1000;
  std::vector<GenVariable> vars;
  bool fixed = true;
  std::string separator = ",";  // separated layout only
  uint32_t seed = 1;
  int32_t householdMean = 3;  // mean household size, for household identifiers
};

// A draw of 30 bits from two draws of the 15-bit generator (the first gives
// the high part).
uint32_t Draw30(Random15& gen);

// A uniform draw from 0 to n - 1 (n at least 1): Draw30 mod n.
int32_t DrawBelow(Random15& gen, int32_t n);

// A code from 1 to nCodes, skewed towards the small ones as real code lists
// are: the smaller of two uniform draws, plus 1.
int32_t SkewedCode(Random15& gen, int32_t nCodes);

// Census-like layout: a household identifier, nCategorical categorical
// variables with 2 to a few hundred codes, two numeric variables and a weight.
GenSpec CensusLike(int64_t records, int32_t nCategorical = 20);

// Writes the file (LF line ends, no names line); returns its size in bytes.
uint64_t WriteMicrodata(const std::string& path, const GenSpec& spec);

// A fixed-format file of records in households of 1 to 6 members and the
// change file of its first two numeric variables, both with LF line ends.
// Columns: household 1-7, eight identifiers of 5 to 40 codes (skewed, so
// that rare combinations exist) in 8-23, two bytes each, nValues numeric
// variables of six bytes from 24 on (0 to 99999; at least two, at most
// twelve), then a weight of 1.00 to 500.00 in six bytes. The change file
// holds the first two values a little off, with one decimal, separated by
// ",". Returns the data file's size in bytes, 0 when a file could not be
// written.
uint64_t WriteHouseholdFiles(const std::string& path, const std::string& changes, int64_t records,
                             int32_t nValues, uint32_t seed);

// Declares the variables of spec in the engine (fixed positions from the
// widths; missing code all 9s is declared and never written) and its layout.
bool DeclareVariables(INewZeVirCtrl& engine, const GenSpec& spec);

// Seconds that running the program with its arguments takes (no shell;
// output discarded); negative when it could not run.
double TimeProgram(const std::vector<std::string>& argv);

// Seconds of wall time since some fixed point.
double NowSeconds();

// Peak resident memory of this process in MiB.
double PeakMemoryMiB();

}  // namespace zev::bench
