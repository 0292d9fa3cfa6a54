// Microaggregation of one block (steps: vectors, sort, patterns, cluster
// count, initial centres, rounds, dissolving, final round, writing back).
#include "sornelay/microagg_block.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zev::qual {

namespace {

// Draws u = r / 32767 in [0, 1].
double DrawUnit(Random15& random) { return random.Next() / static_cast<double>(Random15::kMax); }

// The patterns of a block, in ascending order of their vectors.
struct Patterns {
  size_t count = 0;
  std::vector<int32_t> vectors;  // count x B code indexes
  std::vector<int64_t> freq;     // records with that vector
  std::vector<int32_t> ofLine;   // pattern of each line, -1 for lines that sit out
};

Patterns FindPatterns(const std::vector<MaskVariable>& vars,
                      const std::vector<std::vector<int32_t>>& columns, size_t nLines) {
  const size_t nb = vars.size();
  Patterns pat;
  pat.ofLine.assign(nLines, -1);
  std::vector<uint32_t> order;
  order.reserve(nLines);
  for (size_t line = 0; line < nLines; ++line) {
    bool all = true;
    for (size_t b = 0; b < nb && all; ++b) all = columns[b][line] >= 0;
    if (all) order.push_back(static_cast<uint32_t>(line));
  }
  if (order.empty()) return pat;
  // Least significant variable first: stable counting sorts give the
  // ascending lexicographic order of the vectors.
  std::vector<uint32_t> sorted(order.size());
  std::vector<size_t> start;
  for (size_t b = nb; b-- > 0;) {
    const std::vector<int32_t>& col = columns[b];
    start.assign(static_cast<size_t>(vars[b].nCodes) + 1, 0);
    for (const uint32_t line : order) ++start[static_cast<size_t>(col[line]) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (const uint32_t line : order) sorted[start[static_cast<size_t>(col[line])]++] = line;
    order.swap(sorted);
  }
  const auto sameVector = [&](uint32_t a, uint32_t b) {
    for (size_t v = 0; v < nb; ++v) {
      if (columns[v][a] != columns[v][b]) return false;
    }
    return true;
  };
  for (size_t k = 0; k < order.size(); ++k) {
    const uint32_t line = order[k];
    if (k == 0 || !sameVector(order[k - 1], line)) {
      ++pat.count;
      pat.freq.push_back(0);
      for (size_t b = 0; b < nb; ++b) pat.vectors.push_back(columns[b][line]);
    }
    ++pat.freq.back();
    pat.ofLine[line] = static_cast<int32_t>(pat.count - 1);
  }
  return pat;
}

// The clusters of a block and the work of one round.
class Clustering {
 public:
  Clustering(const std::vector<MaskVariable>& vars, const Patterns& pat, const MaskParams& params,
             Random15& random, size_t nClusters)
      : vars_(vars), pat_(pat), params_(params), random_(random), nb_(vars.size()),
        nc_(nClusters), m_(0), centre_(nClusters * vars.size(), 0), assign_(pat.count, -1),
        records_(nClusters, 0) {
    for (const MaskVariable& v : vars) m_ = std::max(m_, static_cast<size_t>(v.nCodes));
    hist_.assign(nc_ * nb_ * m_, 0.0);
  }

  // Initial centres: distinct patterns drawn in cluster order.
  void DrawCentres() {
    const size_t np = pat_.count;
    std::vector<char> isCentre(np, 0);
    for (size_t c = 0; c < nc_; ++c) {
      size_t idx = np;
      while (idx >= np || isCentre[idx]) {
        idx = static_cast<size_t>(std::floor(DrawUnit(random_) * static_cast<double>(np)));
      }
      isCentre[idx] = 1;
      std::copy_n(pat_.vectors.begin() + static_cast<ptrdiff_t>(idx * nb_), nb_,
                  centre_.begin() + static_cast<ptrdiff_t>(c * nb_));
    }
  }

  // One round: assignment (to live clusters only when liveOnly), histograms,
  // new centres.
  void Round(bool liveOnly) {
    Assign(liveOnly);
    FillHistograms();
    for (size_t c = 0; c < nc_; ++c) {
      for (size_t b = 0; b < nb_; ++b) {
        if (vars_[b].kind != kOrdinal) continue;
        double* h = Bars(c, b);
        if (params_.makeConvex != 0) MakeUnimodal(h);
        PowerTransform(h);
      }
    }
    for (size_t c = 0; c < nc_; ++c) {
      for (size_t b = 0; b < nb_; ++b) NewCentre(c, b);
    }
  }

  // Step 7: clusters with fewer than constantK records in the last round.
  // Returns whether any cluster is left.
  bool Dissolve() {
    bool anyLive = false;
    for (size_t c = 0; c < nc_; ++c) {
      if (records_[c] < params_.constantK) {
        std::fill_n(centre_.begin() + static_cast<ptrdiff_t>(c * nb_), nb_, kDissolved);
      } else {
        anyLive = true;
      }
    }
    return anyLive;
  }

  // Centre value of block variable b for the lines of pattern p.
  int32_t CentreOf(size_t p, size_t b) const {
    return centre_[static_cast<size_t>(assign_[p]) * nb_ + b];
  }

 private:
  static constexpr int32_t kDissolved = -1000;

  double* Bars(size_t c, size_t b) { return hist_.data() + (c * nb_ + b) * m_; }

  double Distance(size_t c, size_t p) const {
    const int32_t* a = centre_.data() + c * nb_;
    const int32_t* v = pat_.vectors.data() + p * nb_;
    double d = 0;
    for (size_t b = 0; b < nb_; ++b) {
      if (vars_[b].kind == kOrdinal) {
        d += std::fabs(static_cast<double>(a[b]) - static_cast<double>(v[b])) /
             static_cast<double>(vars_[b].nCodes);
      } else if (vars_[b].kind == kNominal) {
        d += a[b] == v[b] ? 0.0 : 1.0;
      } else {
        d += 1.0;
      }
    }
    return d;
  }

  // Each pattern to the first cluster of smallest distance. The search
  // starts from infinity rather than a fixed large distance, which gives the
  // same result whenever a distance is below that bound and assigns every
  // pattern even in blocks of thousands of variables.
  void Assign(bool liveOnly) {
    for (size_t p = 0; p < pat_.count; ++p) {
      double best = std::numeric_limits<double>::infinity();
      int32_t bestC = -1;
      for (size_t c = 0; c < nc_; ++c) {
        if (liveOnly && centre_[c * nb_] < 0) continue;
        const double d = Distance(c, p);
        if (d < best) {
          best = d;
          bestC = static_cast<int32_t>(c);
        }
      }
      assign_[p] = bestC;
    }
  }

  // Histograms and record counts, cleared at the start of every round.
  void FillHistograms() {
    std::fill(hist_.begin(), hist_.end(), 0.0);
    std::fill(records_.begin(), records_.end(), 0);
    for (size_t p = 0; p < pat_.count; ++p) {
      const size_t c = static_cast<size_t>(assign_[p]);
      const double f = static_cast<double>(pat_.freq[p]);
      records_[c] += pat_.freq[p];
      for (size_t b = 0; b < nb_; ++b) {
        Bars(c, b)[static_cast<size_t>(pat_.vectors[p * nb_ + b])] += f;
      }
    }
  }

  // Each bar becomes the smaller of the largest bar at or before it and the
  // largest bar at or after it (from the bars before this step).
  void MakeUnimodal(double* h) {
    std::vector<double>& left = scratch_;
    left.resize(m_);
    double run = 0;
    for (size_t l = 0; l < m_; ++l) left[l] = run = std::max(run, h[l]);
    run = 0;
    for (size_t l = m_; l-- > 0;) {
      run = std::max(run, h[l]);
      h[l] = std::min(left[l], run);
    }
  }

  // Bar l becomes ((C(l) + h(l)) / T)^alfa - (C(l) / T)^alfa. A cluster
  // without records (T = 0) keeps its zero bars.
  void PowerTransform(double* h) const {
    double total = 0;
    for (size_t l = 0; l < m_; ++l) total += h[l];
    if (!(total > 0)) return;
    double before = 0;
    for (size_t l = 0; l < m_; ++l) {
      const double bar = h[l];
      h[l] = std::pow((before + bar) / total, params_.alfa) - std::pow(before / total, params_.alfa);
      before += bar;
    }
  }

  void NewCentre(size_t c, size_t b) {
    const double* h = Bars(c, b);
    const size_t nCodes = static_cast<size_t>(vars_[b].nCodes);
    int32_t& centre = centre_[c * nb_ + b];
    if (params_.alwaysMode != 0 || vars_[b].kind == kNominal) {
      // The first category of the largest bar; an all-zero histogram gives 0.
      double best = -1.0;
      for (size_t l = 0; l < nCodes; ++l) {
        if (h[l] > best) {
          best = h[l];
          centre = static_cast<int32_t>(l);
        }
      }
      return;
    }
    const double u = params_.randomSelection != 0 ? DrawUnit(random_) : 0.5;
    // The category whose range C(l) <= u < C(l) + h(l) holds; when u lies at
    // or beyond the end of the distribution, the last category with a
    // positive bar; with no positive bar (no records) the centre stays.
    double before = 0;
    int32_t lastPositive = -1;
    for (size_t l = 0; l < nCodes; ++l) {
      if (before <= u && u < before + h[l]) {
        centre = static_cast<int32_t>(l);
        return;
      }
      if (h[l] > 0) lastPositive = static_cast<int32_t>(l);
      before += h[l];
    }
    if (lastPositive >= 0) centre = lastPositive;
  }

  const std::vector<MaskVariable>& vars_;
  const Patterns& pat_;
  const MaskParams& params_;
  Random15& random_;
  const size_t nb_;               // block variables
  const size_t nc_;               // clusters
  size_t m_;                      // bars per histogram: the largest code count
  std::vector<int32_t> centre_;   // nc_ x nb_ centre values
  std::vector<int32_t> assign_;   // cluster of each pattern (-1: none)
  std::vector<int64_t> records_;  // records of each cluster in the current round
  std::vector<double> hist_;      // nc_ x nb_ x m_ bars
  std::vector<double> scratch_;
};

}  // namespace

MaskResult MicroAggregateBlock(const std::vector<MaskVariable>& vars,
                               const std::vector<std::vector<int32_t>>& columns,
                               const MaskParams& params, Random15& random,
                               std::vector<std::vector<int32_t>>& written) {
  const size_t nLines = columns.empty() ? 0 : columns.front().size();
  written.assign(vars.size(), std::vector<int32_t>(nLines, -1));
  const Patterns pat = FindPatterns(vars, columns, nLines);
  if (pat.count == 0) return MaskResult::kDone;  // nothing to cluster: unchanged

  // Each pattern counts its records while below constantK, else once.
  int64_t s = 0;
  for (const int64_t f : pat.freq) s += f < params.constantK ? f : 1;
  int64_t nClusters = s / params.constantK;
  if (nClusters == 0) nClusters = 1;
  if (nClusters > kMaxClusters) return MaskResult::kTooManyClusters;

  Clustering clustering(vars, pat, params, random, static_cast<size_t>(nClusters));
  clustering.DrawCentres();
  for (int32_t round = 0; round < params.numIterations; ++round) clustering.Round(false);
  if (!clustering.Dissolve()) return MaskResult::kDone;  // every cluster dissolved: unchanged
  clustering.Round(true);

  for (size_t line = 0; line < nLines; ++line) {
    const int32_t p = pat.ofLine[line];
    if (p < 0) continue;
    for (size_t b = 0; b < vars.size(); ++b) {
      const int32_t centre = clustering.CentreOf(static_cast<size_t>(p), b);
      if (centre >= 0 && centre < vars[b].nCodes) written[b][line] = centre;
    }
  }
  return MaskResult::kDone;
}

}  // namespace zev::qual
