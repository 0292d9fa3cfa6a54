// The whole content of a file as bytes, for comparing written files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace zev::test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace zev::test
