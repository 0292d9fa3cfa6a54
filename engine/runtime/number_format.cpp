#include "engine/runtime/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zev {

namespace {

// Pads text[start..] to |width| as printf does for a field width.
void PadField(std::string& out, size_t start, int width) {
  const size_t wanted = static_cast<size_t>(std::abs(static_cast<int64_t>(width)));
  const size_t have = out.size() - start;
  if (have >= wanted) return;
  if (width > 0) {
    out.insert(start, wanted - have, ' ');
  } else {
    out.append(wanted - have, ' ');
  }
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (decimals < 0) decimals = 6;  // printf takes a negative precision as absent
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-nan" : "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  // 1e308 with many decimals needs about 310 + decimals characters.
  char small[400];
  if (decimals <= 60) {
    auto res = std::to_chars(small, small + sizeof small, value, std::chars_format::fixed, decimals);
    out.append(small, res.ptr);
    return;
  }
  std::string big(static_cast<size_t>(decimals) + 320, '\0');
  auto res = std::to_chars(big.data(), big.data() + big.size(), value, std::chars_format::fixed,
                           decimals);
  out.append(big.data(), res.ptr);
}

std::string FormatFixed(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

void AppendFixedWidth(std::string& out, double value, int width, int decimals) {
  const size_t start = out.size();
  AppendFixed(out, value, decimals);
  PadField(out, start, width);
}

std::string FormatFixedWidth(double value, int width, int decimals) {
  std::string out;
  AppendFixedWidth(out, value, width, decimals);
  return out;
}

void AppendInt(std::string& out, int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

std::string FormatInt(int64_t value) {
  std::string out;
  AppendInt(out, value);
  return out;
}

void AppendIntWidth(std::string& out, int64_t value, int width) {
  const size_t start = out.size();
  AppendInt(out, value);
  PadField(out, start, width);
}

std::string FormatIntWidth(int64_t value, int width) {
  std::string out;
  AppendIntWidth(out, value, width);
  return out;
}

}  // namespace zev
