// One household of the microdata file (a run of consecutive records with the
// same identifier), in file order: its size and its risks.
#pragma once

#include <cstdint>
#include <vector>

namespace zev {

struct HouseholdInfo {
  int32_t Size = 0;                 // records of the household
  std::vector<double> MemberRisks;  // only while household risks are computed
  std::vector<double> Risks;        // one per risk table, in risk-table order
};

}  // namespace zev
