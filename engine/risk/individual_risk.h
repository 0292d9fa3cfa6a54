// The individual re-identification risk of the records of one cell, from fk,
// the number of sample records in the cell, and Fk, the sum of their
// sampling weights (the estimated population frequency). The population
// frequency is modelled as fk plus a negative binomial count with success
// probability p = fk / Fk, and the risk is the expected value of 1 / F.
//
// This runs once per visited cell in every walk over a risk table and once
// per new cell in every record pass, so it is a plain function without
// allocation. Cells whose weights add up to just above fk are ordinary (three
// two-decimal weights whose decimal sum is 3 can add up to the double above
// 3), so the fk = 3 form switches to its series where the closed form
// cancels.
#pragma once

#include <cstdint>

namespace zev {

// Risk of a cell with frequencies fk and Fk into risk.
//   fk = 0: true, risk 0, whatever Fk.
//   fk < 0, or Fk not above 0 (NaN included): false, risk 0.
//   Fk <= fk: true, risk 1 / fk.
//   otherwise p = fk / Fk, q = 1 - p and
//     fk = 1: -(p / q) ln p;
//     fk = 2: p (q + p ln p) / q^2;
//     fk = 3: p (q (3q - 2) - 2 p^2 ln p) / (2 q^3), and for q below 1e-3 the
//             same function as its series p (1/3 + q/12 + ... + q^7/360);
//     fk >= 4: p / fk times the first eight terms g(0) = 1,
//              g(i) = g(i-1) i q / (fk + i) of its hypergeometric series.
//   An infinite Fk (weights beyond the largest real) gives true with risk 0,
//   the limit of every form, instead of 0 times infinity.
bool IndividualRisk(int32_t fk, double Fk, double& risk);

}  // namespace zev
