// Literal microaggregation and code swapping on small inputs.
#include "reference/plain_qual.h"

#include <cmath>

#include "engine/runtime/random15.h"

namespace zev::qual::ref {

namespace {

// Both ends can occur: a draw of 32767 gives exactly 1, so each caller has to cope with u = 1.
double U(Random15& r) { return r.Next() / 32767.0; }

// Clusters the distinct code combinations of one block and writes cluster centres to out only in
// the last step; an earlier return leaves the block's entries at -1. The order of draws is part of
// the result, since the same seed must reproduce it.
void Block(const std::vector<PlainVar>& vars, const std::vector<int>& block, const PlainParams& pp,
           const std::vector<std::vector<int>>& codes, Random15& rnd,
           std::vector<std::vector<int>>& out) {
  const int B = static_cast<int>(block.size());
  // Step 1: vectors of the lines that take part.
  std::vector<std::vector<int>> vec;
  std::vector<int> lineNo;
  for (size_t l = 0; l < codes.size(); ++l) {
    std::vector<int> v;
    bool ok = true;
    for (int b = 0; b < B; ++b) {
      v.push_back(codes[l][block[b]]);
      // One value outside the codes takes the line out of the whole block, including its valid
      // fields.
      if (v.back() < 0) ok = false;
    }
    if (ok) {
      vec.push_back(v);
      lineNo.push_back(static_cast<int>(l));
    }
  }
  const int N = static_cast<int>(vec.size());
  if (N == 0) return;
  // Step 2: exchange sort.
  for (int i = 0; i < N - 1; ++i) {
    for (int j = i + 1; j < N; ++j) {
      // Vectors compare lexicographically, so equal combinations become neighbours, which step 3
      // relies on.
      if (vec[j] < vec[i]) {
        std::swap(vec[i], vec[j]);
        std::swap(lineNo[i], lineNo[j]);
      }
    }
  }
  // Step 3: patterns.
  std::vector<std::vector<int>> pat;
  std::vector<int> f, patOfSorted(N);
  for (int i = 0; i < N; ++i) {
    if (i == 0 || vec[i] != vec[i - 1]) {
      pat.push_back(vec[i]);
      f.push_back(0);
    }
    ++f.back();
    patOfSorted[i] = static_cast<int>(pat.size()) - 1;
  }
  const int P = static_cast<int>(pat.size());
  // Step 4.
  int S = 0;
  // A pattern with at least constantK records counts once, a rarer one with its frequency.
  // Frequencies 4, 2, 2, 1 with constantK 3 give S = 1 + 2 + 2 + 1 = 6 and n = 2. n cannot exceed
  // P, so the search for distinct centres below can end.
  for (int p = 0; p < P; ++p) S += f[p] < pp.constantK ? f[p] : 1;
  int n = S / pp.constantK;
  if (n == 0) n = 1;
  // Step 5.
  std::vector<std::vector<int>> centre(n);
  std::vector<int> chosen;
  for (int c = 0; c < n; ++c) {
    int idx;
    for (;;) {
      idx = static_cast<int>(std::floor(U(rnd) * P));
      // u = 1 gives idx == P, one past the last pattern, and is redrawn like a pattern already
      // chosen.
      bool taken = idx == P;
      for (int k : chosen) taken = taken || k == idx;
      if (!taken) break;
    }
    chosen.push_back(idx);
    centre[c] = pat[idx];
  }
  int m = 0;
  for (int b = 0; b < B; ++b) m = std::max(m, vars[block[b]].nCodes);
  std::vector<int> assign(P);
  std::vector<int> records(n);
  // Assigns patterns to the nearest centre, rebuilds the histograms, then recomputes the centres
  // from them.
  auto round = [&](bool final) {
    for (int p = 0; p < P; ++p) {
      double best = 10000.0;
      int bc = -1;
      for (int c = 0; c < n; ++c) {
        // Dissolving overwrites the whole centre, so its first entry is enough to recognise it.
        if (final && centre[c][0] < 0) continue;
        double d = 0;
        for (int b = 0; b < B; ++b) {
          const PlainVar& v = vars[block[b]];
          if (v.kind == 1) {
            d += centre[c][b] == pat[p][b] ? 0 : 1;
          } else if (v.kind == 2) {
            // Scaled by the number of codes, an ordinal difference stays below 1: codes 1 and 4 of
            // 5 add 0.6.
            d += std::fabs(static_cast<double>(centre[c][b]) - pat[p][b]) / v.nCodes;
          } else {
            // The same amount for each cluster, so this variable does not influence the choice.
            d += 1;
          }
        }
        if (d < best || (pp.lastOnTies && d == best)) {
          best = d;
          bc = c;
        }
      }
      assign[p] = bc;
    }
    std::vector<std::vector<std::vector<double>>> h(
        n, std::vector<std::vector<double>>(B, std::vector<double>(m, 0.0)));
    for (int c = 0; c < n; ++c) records[c] = 0;
    for (int p = 0; p < P; ++p) {
      records[assign[p]] += f[p];
      for (int b = 0; b < B; ++b) h[assign[p]][b][pat[p][b]] += f[p];
    }
    for (int c = 0; c < n; ++c) {
      for (int b = 0; b < B; ++b) {
        if (vars[block[b]].kind != 2) continue;
        std::vector<double>& bar = h[c][b];
        if (pp.makeConvex) {
          const std::vector<double> old = bar;
          // Fills valleys: bars 4, 1, 3 become 4, 3, 3.
          for (int l = 0; l < m; ++l) {
            double lm = 0, rm = 0;
            for (int k = 0; k <= l; ++k) lm = std::max(lm, old[k]);
            for (int k = l; k < m; ++k) rm = std::max(rm, old[k]);
            bar[l] = std::min(lm, rm);
          }
        }
        double T = 0;
        for (int l = 0; l < m; ++l) T += bar[l];
        // An empty cluster has no shares to compute; dividing by T would fail.
        if (T == 0) continue;
        const std::vector<double> old = bar;
        double C = 0;
        for (int l = 0; l < m; ++l) {
          // Differences of the cumulative share raised to alfa. Counts 1, 1 with alfa 2 give 0.25
          // and 0.75, moving weight to higher codes; alfa 0 makes each bar 0.
          bar[l] = std::pow((C + old[l]) / T, pp.alfa) - std::pow(C / T, pp.alfa);
          C += old[l];
        }
      }
    }
    for (int c = 0; c < n; ++c) {
      for (int b = 0; b < B; ++b) {
        const PlainVar& v = vars[block[b]];
        const std::vector<double>& bar = h[c][b];
        if (pp.alwaysMode || v.kind == 1) {
          // Starting below 0 lets a zero bar win, so an empty cluster gets code 0 here. The strict
          // comparison keeps the first of equal bars.
          double best = -1.0;
          for (int l = 0; l < v.nCodes; ++l) {
            if (bar[l] > best) {
              best = bar[l];
              centre[c][b] = l;
            }
          }
          continue;
        }
        // Drawn before looking at the bars, so empty clusters use up a draw too.
        const double u = pp.randomSelection ? U(rnd) : 0.5;
        double C = 0;
        int found = -1, lastPos = -1;
        for (int l = 0; l < v.nCodes; ++l) {
          if (found < 0 && C <= u && u < C + bar[l]) found = l;
          if (bar[l] > 0) lastPos = l;
          C += bar[l];
        }
        // With u = 1, or after rounding, no range may contain u; the last positive bar then
        // serves. Without one the old centre stays.
        if (found >= 0) {
          centre[c][b] = found;
        } else if (lastPos >= 0) {
          centre[c][b] = lastPos;
        }
      }
    }
  };
  for (int it = 0; it < pp.numIterations; ++it) round(false);
  bool any = false;
  for (int c = 0; c < n; ++c) {
    // Uses the record counts of the last round; patterns of a dissolved cluster find another
    // centre in the final round.
    if (records[c] < pp.constantK) {
      for (int b = 0; b < B; ++b) centre[c][b] = -1000;
    } else {
      any = true;
    }
  }
  // With no cluster left, the final round would assign -1 and index records with it.
  if (!any) return;
  round(true);
  for (int i = 0; i < N; ++i) {
    const int c = assign[patOfSorted[i]];
    for (int b = 0; b < B; ++b) out[lineNo[i]][block[b]] = centre[c][b];
  }
}

// Exchanges codes between entries close in sorted order; the lines stay in place while the codes
// move.
void Swap(int var, float p, const std::vector<std::vector<int>>& codes, Random15& rnd,
          std::vector<std::vector<int>>& out) {
  std::vector<int> code, line;
  for (size_t l = 0; l < codes.size(); ++l) {
    if (codes[l][var] >= 0) {
      code.push_back(codes[l][var]);
      line.push_back(static_cast<int>(l));
    }
  }
  const int N = static_cast<int>(code.size());
  for (int i = 0; i < N - 1; ++i) {
    for (int j = i + 1; j < N; ++j) {
      if (code[j] < code[i]) {
        std::swap(code[i], code[j]);
        std::swap(line[i], line[j]);
      }
    }
  }
  std::vector<bool> mark(N, false);
  for (int k = 0; k < N; ++k) {
    if (mark[k]) continue;
    const double u = U(rnd);
    double t = std::trunc(k + N * static_cast<double>(p));
    if (t > N) t = N;
    // With N = 100, p = 0.1, k = 20 and u = 0.5, t is 30 and j = trunc(21 + 9 * 0.5) = 25.
    const double j = std::trunc(k + 1 + (t - k - 1) * u);
    mark[k] = true;
    // The last entry can get j = N and then keeps its code unless an earlier entry chose it.
    if (j < 0 || j >= N) continue;
    mark[static_cast<int>(j)] = true;
    std::swap(code[k], code[static_cast<int>(j)]);
  }
  for (int k = 0; k < N; ++k) out[line[k]][var] = code[k];
}

}  // namespace

std::vector<std::vector<int>> PlainMask(const std::vector<PlainVar>& vars, const PlainParams& params,
                                        const std::vector<std::vector<int>>& codes, uint32_t seed) {
  Random15 rnd(seed);
  std::vector<std::vector<int>> out(codes.size(), std::vector<int>(vars.size(), -1));
  std::vector<int> micro;
  for (int v = 0; v < static_cast<int>(vars.size()); ++v) {
    if (vars[v].method == 'M') micro.push_back(v);
  }
  // numberVar must be at least 1, or first would not advance. Five variables with numberVar 2 form
  // blocks of 2, 2 and 1.
  for (size_t first = 0; first < micro.size(); first += params.numberVar) {
    std::vector<int> block;
    for (size_t k = first; k < micro.size() && k < first + params.numberVar; ++k) {
      block.push_back(micro[k]);
    }
    Block(vars, block, params, codes, rnd, out);
  }
  // Swaps follow all blocks because both draw from the same generator; they read the original
  // codes, not out.
  for (int v = 0; v < static_cast<int>(vars.size()); ++v) {
    if (vars[v].method == 'R') Swap(v, vars[v].p, codes, rnd, out);
  }
  return out;
}

}  // namespace zev::qual::ref
