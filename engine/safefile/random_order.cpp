#include "engine/safefile/random_order.h"

namespace zev {

namespace {

// 64-bit seeking on every platform the system builds on.
int Seek(std::FILE* file, int64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}

}  // namespace

int64_t GreatestCommonDivisor(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

RandomOrder DrawRandomOrder(int32_t n, const SeedSource& seeds, Random15& random) {
  RandomOrder order;
  order.step = 2;
  if (n >= 10) {
    random.Seed(seeds.Next());
    order.step = random.Next() % (n / 2);
    if (order.step < 2) order.step = 2;
  }
  while (GreatestCommonDivisor(n, order.step) != 1) ++order.step;
  order.first = (random.Next() % order.step) % n;
  return order;
}

SlotWriter::~SlotWriter() { Close(); }

bool SlotWriter::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  ok_ = file_ != nullptr;
  return ok_;
}

void SlotWriter::WriteAt(int64_t slot, std::string_view record) {
  if (file_ == nullptr || !ok_) {
    ok_ = false;
    return;
  }
  buffer_.assign(record);
  buffer_ += "\r\n";
  const int64_t offset = slot * static_cast<int64_t>(buffer_.size());
  if (Seek(file_, offset) != 0 ||
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    ok_ = false;
  }
}

bool SlotWriter::Close() {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0) ok_ = false;
  if (std::ferror(file_)) ok_ = false;
  if (std::fclose(file_) != 0) ok_ = false;
  file_ = nullptr;
  return ok_;
}

}  // namespace zev
