/*
 * Gathers distinct codes by routing each one by length: a flag for the empty code, a WordSet per
 * length for 1 to 8 bytes packed into a 64-bit word, and one LongSet for the rest. A length
 * belongs to exactly one part, so sizes simply add up and no code is stored twice. Both sets probe
 * linearly in tables whose size is a power of two, and grow before an insert could fill them past
 * half. CodeCollector remembers the last code to skip repeats, and that memory has to be discarded
 * together with the sets, as Merge and TakeSorted do.
 */
#include "engine/datafile/code_collector.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime/bytes.h"

namespace zev {

namespace {

// Every step is reversible, so distinct words keep distinct hashes; the shifts carry high bits
// down into the low ones that the table masks keep.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

uint64_t WordOf(std::string_view code) { return CodeWord(code.data(), code.size()); }

// length must be at most 8, since the bytes are copied straight out of word.
std::string CodeOf(uint64_t word, size_t length) {
  std::string code(length, '\0');
  std::memcpy(code.data(), &word, length);
  return code;
}

// Codes of one length from 1 to 8 bytes as words. Lengths 1 and 2 use a
// bitmap of all possible words; the others an open-addressing set in which
// the word 0 marks an empty slot (the code of that many NUL bytes is kept
// aside).
class WordSet {
 public:
  explicit WordSet(size_t length) : length_(length) {
    // One bit per possible word: 256 bits in 4 elements for length 1, 65536 bits in 1024 for
    // length 2. A non-empty bitmap_ is also how the other methods recognise this form.
    if (length_ <= 2) bitmap_.assign((size_t{1} << (8 * length_)) / 64, 0);
  }

  void Add(uint64_t word) {
    if (!bitmap_.empty()) {
      // The upper bits choose the element and the low six the bit: word 65 sets bit 1 of
      // bitmap_[1].
      uint64_t& bits = bitmap_[word >> 6];
      const uint64_t bit = uint64_t{1} << (word & 63);
      if ((bits & bit) == 0) {
        bits |= bit;
        ++size_;
      }
      return;
    }
    if (word == 0) {
      if (!has_zero_) ++size_;
      has_zero_ = true;
      return;
    }
    // An empty slot must always remain, or the probe below would not end. The first insert
    // allocates 64 slots; at 32 codes, 33 * 2 exceeds 64 and the table doubles.
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t pos = Mix(word) & mask;
    while (slots_[pos] != 0) {
      if (slots_[pos] == word) return;
      pos = (pos + 1) & mask;
    }
    slots_[pos] = word;
    ++size_;
  }

  size_t Size() const { return size_; }

  // Both sets must hold codes of the same length, because the bitmaps are walked by one common
  // index.
  void Merge(const WordSet& other) {
    if (!bitmap_.empty()) {
      // Recounted from the joined bits, since codes present in both sets would be counted twice by
      // adding the sizes.
      size_ = 0;
      for (size_t i = 0; i < bitmap_.size(); ++i) {
        bitmap_[i] |= other.bitmap_[i];
        size_ += static_cast<size_t>(__builtin_popcountll(bitmap_[i]));
      }
      return;
    }
    if (other.has_zero_) Add(0);
    for (uint64_t word : other.slots_) {
      if (word != 0) Add(word);
    }
  }

  // Appends the codes in ascending byte order.
  void AppendSorted(std::vector<std::string>& out) const {
    // Byte-swapped words of one length compare as their bytes do.
    std::vector<uint64_t> keys;
    keys.reserve(size_);
    if (!bitmap_.empty()) {
      for (size_t i = 0; i < bitmap_.size(); ++i) {
        // Clearing the lowest set bit each round visits only the codes present; bit 1 of element 1
        // gives back word 65.
        for (uint64_t bits = bitmap_[i]; bits != 0; bits &= bits - 1) {
          keys.push_back(__builtin_bswap64(i * 64 + static_cast<uint64_t>(__builtin_ctzll(bits))));
        }
      }
    } else {
      if (has_zero_) keys.push_back(0);
      for (uint64_t word : slots_) {
        if (word != 0) keys.push_back(__builtin_bswap64(word));
      }
    }
    std::sort(keys.begin(), keys.end());
    for (uint64_t key : keys) out.push_back(CodeOf(__builtin_bswap64(key), length_));
  }

 private:
  // Stored words are already distinct, so reinserting needs no equality test and leaves size_ as
  // it is.
  void Grow() {
    std::vector<uint64_t> fresh(slots_.empty() ? 64 : slots_.size() * 2, 0);
    const size_t mask = fresh.size() - 1;
    for (uint64_t word : slots_) {
      if (word == 0) continue;
      size_t pos = Mix(word) & mask;
      while (fresh[pos] != 0) pos = (pos + 1) & mask;
      fresh[pos] = word;
    }
    slots_.swap(fresh);
  }

  size_t length_;
  size_t size_ = 0;
  std::vector<uint64_t> bitmap_;
  std::vector<uint64_t> slots_;
  bool has_zero_ = false;
};

// Codes longer than 8 bytes, side by side in one buffer.
class LongSet {
 public:
  void Add(std::string_view code) {
    if ((offsets_.size() + 1) * 2 > slots_.size()) Grow();
    const uint64_t hash = Hash(code);
    const size_t mask = slots_.size() - 1;
    size_t pos = hash & mask;
    while (slots_[pos].index != 0) {
      // The stored hash screens out nearly all mismatches before any bytes are compared.
      if (slots_[pos].hash == hash && SameBytes(Code(slots_[pos].index), code)) return;
      pos = (pos + 1) & mask;
    }
    offsets_.push_back(arena_.size());
    lengths_.push_back(static_cast<uint32_t>(code.size()));
    arena_.append(code);
    // offsets_ has already grown, so its size is the new code's index counted from 1.
    slots_[pos] = Slot{hash, static_cast<uint32_t>(offsets_.size())};
  }

  size_t Size() const { return offsets_.size(); }

  void Merge(const LongSet& other) {
    for (uint32_t i = 1; i <= other.offsets_.size(); ++i) Add(other.Code(i));
  }

  void AppendCodes(std::vector<std::string>& out) const {
    for (uint32_t i = 1; i <= offsets_.size(); ++i) out.emplace_back(Code(i));
  }

 private:
  struct Slot {
    // Kept so that Grow can place a slot again without rereading the code's bytes.
    uint64_t hash = 0;
    uint32_t index = 0;  // index + 1 into offsets_, 0 = empty
  };

  static uint64_t Hash(std::string_view code) {
    // The length seeds the hash because the tail is padded with zeros: a 9-byte code and the same
    // code plus a NUL byte would otherwise hash alike.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ code.size();
    const char* p = code.data();
    size_t left = code.size();
    while (left >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = Mix(h ^ w);
      p += 8;
      left -= 8;
    }
    if (left > 0) {
      uint64_t w = 0;
      std::memcpy(&w, p, left);
      h = Mix(h ^ w);
    }
    return h;
  }

  // The view points into arena_, so it holds only until the next Add to this set.
  std::string_view Code(uint32_t index) const {
    return std::string_view(arena_.data() + offsets_[index - 1], lengths_[index - 1]);
  }

  void Grow() {
    std::vector<Slot> fresh(slots_.empty() ? 64 : slots_.size() * 2);
    const size_t mask = fresh.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.index == 0) continue;
      size_t pos = slot.hash & mask;
      while (fresh[pos].index != 0) pos = (pos + 1) & mask;
      fresh[pos] = slot;
    }
    slots_.swap(fresh);
  }

  std::string arena_;
  std::vector<uint64_t> offsets_;
  std::vector<uint32_t> lengths_;
  std::vector<Slot> slots_;
};

}  // namespace

struct CodeCollector::Sets {
  std::unique_ptr<WordSet> words[9];  // by length; index 0 unused
  LongSet longCodes;
  bool hasEmpty = false;
  // The code added last: its length (0 = none yet), and its word or bytes.
  size_t lastLength = 0;
  uint64_t lastWord = 0;
  std::string last;
};

CodeCollector::CodeCollector() : sets_(std::make_unique<Sets>()) {}
CodeCollector::~CodeCollector() = default;
// A moved-from collector has no Sets; it may only be destroyed or assigned to, as the other
// methods dereference sets_.
CodeCollector::CodeCollector(CodeCollector&&) noexcept = default;
CodeCollector& CodeCollector::operator=(CodeCollector&&) noexcept = default;

void CodeCollector::Add(std::string_view code) {
  Sets& s = *sets_;
  const size_t n = code.size();
  if (n == 0) {
    s.hasEmpty = true;
  } else if (n <= 8) {
    const uint64_t word = WordOf(code);
    // The length is compared too, because a word alone does not tell a code from the same code
    // with trailing NUL bytes.
    if (s.lastLength == n && s.lastWord == word) return;
    s.lastLength = n;
    s.lastWord = word;
    if (!s.words[n]) s.words[n] = std::make_unique<WordSet>(n);
    s.words[n]->Add(word);
  } else {
    if (s.lastLength == n && SameBytes(s.last, code)) return;
    s.lastLength = n;
    s.last.assign(code);
    s.longCodes.Add(code);
  }
}

// other must be a different collector, as its sets are replaced at the end.
void CodeCollector::Merge(CodeCollector& other) {
  Sets& s = *sets_;
  Sets& o = *other.sets_;
  s.hasEmpty = s.hasEmpty || o.hasEmpty;
  for (size_t n = 1; n <= 8; ++n) {
    if (!o.words[n] || o.words[n]->Size() == 0) continue;
    if (!s.words[n]) {
      s.words[n] = std::move(o.words[n]);
    } else {
      s.words[n]->Merge(*o.words[n]);
    }
  }
  s.longCodes.Merge(o.longCodes);
  // Fresh Sets also forget the last code; otherwise adding that code to other again would return
  // early and lose it.
  other.sets_ = std::make_unique<Sets>();
}

size_t CodeCollector::Size() const {
  size_t size = (sets_->hasEmpty ? 1 : 0) + sets_->longCodes.Size();
  for (const auto& set : sets_->words) {
    if (set) size += set->Size();
  }
  return size;
}

std::vector<std::string> CodeCollector::TakeSorted() {
  std::vector<std::string> codes;
  codes.reserve(Size());
  // Each part comes out sorted; only codes of several lengths need a merge.
  int parts = 0;
  if (sets_->hasEmpty) {
    codes.emplace_back();
    ++parts;
  }
  for (const auto& set : sets_->words) {
    if (set && set->Size() > 0) {
      set->AppendSorted(codes);
      ++parts;
    }
  }
  if (sets_->longCodes.Size() > 0) {
    const size_t from = codes.size();
    sets_->longCodes.AppendCodes(codes);
    std::sort(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end());
    ++parts;
  }
  // Parts are appended by length, so "b" precedes "aa" until this sort; a single part is already
  // in order.
  if (parts > 1) std::sort(codes.begin(), codes.end());
  sets_ = std::make_unique<Sets>();
  return codes;
}

}  // namespace zev
