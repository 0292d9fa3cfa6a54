// Shared set-up of the table-list tests: variables in the working state and
// prompts that record what the list asks and refuses and answer from a
// queue.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/core/working_state.h"
#include "gui/tables/table_list.h"

namespace zev::gui::test {

// Appends a categorical variable; returns its number.
inline int32_t AddVar(const std::string& name, int32_t idLevel = 0, int32_t length = 1) {
  MetadataRec& m = State().Data.Metadata;
  VarRec& v = m.Var[++m.NVar];
  v = VarRec{};
  v.Name = name;
  v.Length = length;
  v.StartPos = m.NVar;
  v.IsCategorical = true;
  v.IdLevel = idLevel;
  return m.NVar;
}

struct RecordingPrompts {
  std::vector<std::string> asked;
  std::vector<std::string> titles;
  std::vector<std::string> refused;
  std::deque<bool> answers;
  ListPrompts prompts{[this](const std::string& q, const std::string& title) {
                        asked.push_back(q);
                        titles.push_back(title);
                        if (answers.empty()) throw std::logic_error("no answer queued: " + q);
                        const bool a = answers.front();
                        answers.pop_front();
                        return a;
                      },
                      [this](const std::string& m) { refused.push_back(m); }};
};

// The rows as "R|threshold|a b c" texts.
inline std::vector<std::string> Describe(const TableList& list) {
  std::vector<std::string> out;
  for (const TableRow& row : list.Rows()) {
    std::string text = std::string(row.IsRisk ? "R" : "") + "|" + row.Threshold + "|";
    for (size_t i = 0; i < row.Names.size(); ++i) text += (i ? " " : "") + row.Names[i];
    out.push_back(text);
  }
  return out;
}

}  // namespace zev::gui::test
