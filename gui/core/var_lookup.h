// Finding a variable of Metadata by its name.
#pragma once

#include <cstdint>
#include <string>

namespace zev::gui {

// The 1-based number of the first variable whose name equals name ignoring
// ASCII case, 0 when none. Name is upper-cased (ASCII) in place.
int16_t VarNoByName(std::string& name);

// The 1-based number of the first variable whose name equals name exactly,
// 0 when none.
int32_t VarIndexByName(const std::string& name);

}  // namespace zev::gui
