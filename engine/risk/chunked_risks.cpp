#include "engine/risk/chunked_risks.h"

#include "engine/datafile/file_chunks.h"
#include "engine/datafile/microdata_reader.h"
#include "engine/risk/record_codes.h"
#include "engine/runtime/pass_workers.h"
#include "engine/runtime/progress.h"

namespace zev {

namespace {

// Beyond this many bytes of records whose codes were not found the pass is
// left to the sequential reading (it would have to keep them all).
constexpr size_t kMaxTailBytes = size_t{64} << 20;

struct RiskChunk {
  std::vector<char> bytes;
  uint64_t begin = 0;
  std::vector<uint32_t> starts, lengths, ends;  // per record: its line, trimmed, and the offset after it
  std::vector<uint8_t> found;                   // per record: its codes were all found
  std::vector<double> risks;                    // per record, the risk in each table
  bool usable = true;
};

struct RiskSlot {
  RiskSlot(const EngineState& st, const RecordCodes& shared)
      : codes(shared), curCode(st.Vars.size(), -1), curMissing(new bool[st.Vars.size()]()) {}
  RecordCodes codes;
  std::vector<int32_t> curCode;
  std::unique_ptr<bool[]> curMissing;
};

}  // namespace

ChunkedRisks::ChunkedRisks(EngineState& st, std::vector<ChunkedRiskTable> tables, int32_t threads)
    : st_(st), tables_(std::move(tables)), threads_(threads) {}

ChunkedRisks::~ChunkedRisks() = default;

bool ChunkedRisks::Run(const std::function<bool(bool found, const double* risks)>& record) {
  FileChunks file;
  if (!file.Open(st_.ExploredFile)) return false;
  PassWorkers workers(threads_);
  std::vector<RiskSlot> slots;
  slots.reserve(static_cast<size_t>(workers.Size()));
  const RecordCodes indexes(st_);
  for (int32_t s = 0; s < workers.Size(); ++s) slots.emplace_back(st_, indexes);
  const size_t nTables = tables_.size();
  const size_t perRound = static_cast<size_t>(workers.Size()) * 2;
  std::vector<RiskChunk> chunks(perRound);

  auto parse = [&](size_t index, RiskChunk& chunk, RiskSlot& slot) {
    chunk.starts.clear();
    chunk.lengths.clear();
    chunk.ends.clear();
    chunk.found.clear();
    chunk.risks.clear();
    chunk.usable = file.Read(index, chunk.bytes, chunk.begin);
    if (!chunk.usable) return;
    bool namesLine = index == 0 && !st_.InIsFixedFormat && st_.InIgnoreFirstLine;
    const char* const base = chunk.bytes.data();
    int32_t positions[kMaxTableDim];
    ForEachChunkLine(chunk.bytes, [&](std::string_view line, size_t end) {
      if (!chunk.usable) return;
      line = TrimTrailingControls(line);
      if (line.size() <= 1) return;
      if (st_.InIsFixedFormat && line.size() != static_cast<size_t>(st_.RecordLength)) {
        chunk.usable = false;
        return;
      }
      if (namesLine) {
        namesLine = false;
        return;
      }
      chunk.starts.push_back(static_cast<uint32_t>(line.data() - base));
      chunk.lengths.push_back(static_cast<uint32_t>(line.size()));
      chunk.ends.push_back(static_cast<uint32_t>(end));
      const bool found = slot.codes.Look(st_, line, slot.curCode.data(), slot.curMissing.get());
      chunk.found.push_back(found ? 1 : 0);
      for (size_t k = 0; k < nTables; ++k) {
        const ChunkedRiskTable& rt = tables_[k];
        double risk = 0.0;
        int64_t cell = 0;
        bool withMissing = false;
        if (found &&
            RecordCell(slot.curCode.data(), *rt.table, rt.missingPos, positions, cell, withMissing) &&
            rt.table->Cells[static_cast<size_t>(cell)] > 0) {
          risk = rt.cache->Risk(cell, positions, withMissing);
        }
        chunk.risks.push_back(risk);
      }
    });
    // A first chunk without a record line leaves the names line to a later
    // chunk, which cannot know it: the sequential pass reads such a file.
    if (namesLine) chunk.usable = false;
  };

  // The lines from the last record whose codes were found to the last one
  // taken: looked up again at the end, they leave the current codes as the
  // sequential pass leaves them.
  std::vector<std::string> tail;
  size_t tailBytes = 0;
  int64_t records = 0;
  bool more = true;
  const size_t count = file.Count();
  for (size_t first = 0; first < count && more; first += perRound) {
    const size_t n = count - first < perRound ? count - first : perRound;
    auto task = [&](size_t k, int32_t slot) { parse(first + k, chunks[k], slots[static_cast<size_t>(slot)]); };
    if (!workers.Run(n, task)) return false;
    for (size_t k = 0; k < n && more; ++k) {
      const RiskChunk& chunk = chunks[k];
      if (!chunk.usable) return false;
      size_t from = 0;  // first record of the chunk that belongs to the tail
      size_t r = 0;
      for (; r < chunk.ends.size() && more; ++r) {
        if (++records % 1000 == 0 && st_.FireUpdateProgress) {
          sent_ = ProgressPercent(chunk.begin + chunk.ends[r], static_cast<uint64_t>(st_.InFileSize));
          st_.FireUpdateProgress(sent_);
        }
        const bool found = chunk.found[r] != 0;
        if (found) {
          tail.clear();
          tailBytes = 0;
          from = r;
        }
        more = record(found, chunk.risks.data() + r * nTables);
      }
      for (size_t j = from; j < r; ++j) {
        tail.emplace_back(chunk.bytes.data() + chunk.starts[j], chunk.lengths[j]);
        tailBytes += chunk.lengths[j];
      }
      if (tailBytes > kMaxTailBytes) return false;
    }
  }
  RecordCodes codes(indexes);
  for (const std::string& line : tail) codes.Set(st_, line);
  return true;
}

}  // namespace zev
