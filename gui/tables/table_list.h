// The table list being edited in the combinations dialog: one row per table
// (its "R" mark, its threshold text and its variable names in ascending
// variable number), with the rules every added row obeys (AddTable), the
// overlap rule of risk-model tables (TablesOverlap, RemoveOverlapping) and
// the threshold box's rule.
//
// A generation adds up to some ten thousand rows one at a time, so the
// duplicate check looks a variable set up in a hash from set to first row,
// and the risk-table check compares the new row with the "R" rows only (at
// most 20). Removals are rare (a duplicate with another threshold, an
// overlap, "<-"); they rebuild the hash on the next look-up.
//
// The list asks its questions and shows its refusals through ListPrompts,
// which the dialog answers with the message service. DirtyFrom tells the
// dialog from which row on its list view no longer mirrors the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zev::gui {

// The most variables in one table, and the most risk-model tables.
inline constexpr int32_t kMaxTableVars = 10;
inline constexpr int32_t kMaxRiskRows = 20;

struct TableRow {
  bool IsRisk = false;             // "R": a table of the risk model
  std::string Threshold;           // threshold text as shown (trimmed)
  std::vector<std::string> Names;  // 1 to 10 variable names, ascending variable number
};

// How the list talks to the user. Ask shows a Yes/No question without an
// icon under title and returns true for Yes; Refuse shows an error message
// under the application's title.
struct ListPrompts {
  std::function<bool(const std::string& question, const std::string& title)> Ask;
  std::function<void(const std::string& message)> Refuse;
};

class TableList {
 public:
  const std::vector<TableRow>& Rows() const { return rows_; }
  size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  // The number of "R" rows.
  int32_t RiskCount() const;

  // Appends the row of the variables varList (1-based numbers into the
  // working state's Metadata, 1 to 10 of them, in any order) with the
  // trimmed threshold text. Asks the 100-row question first when the list
  // holds a positive multiple of 100 rows (No: false, nothing added).
  // Refuses a row that shares a variable with an "R" row (false, nothing
  // added). With duplicateRule, the first row with the same variables is
  // replaced: the new row is dropped when the thresholds are equal, else the
  // old row goes and the new one stands at the end. True otherwise.
  bool AddTable(const std::string& threshold, std::vector<int32_t> varList, bool duplicateRule,
                const ListPrompts& prompts);

  // Appends a row as it stands (a row rebuilt from the table-list state).
  void Append(TableRow row);

  // True when a and b are different rows and share a variable name.
  bool TablesOverlap(size_t a, size_t b) const;

  // Removes every row that overlaps row selected, after asking once when
  // there is one (No: false, nothing changes). Selected follows its row.
  bool RemoveOverlapping(size_t& selected, const ListPrompts& prompts);

  // "Set table for Risk model" on row selected: unmarks an "R" row, or
  // marks another after RemoveOverlapping. Refuses without a weight variable
  // (weightCount 0) and beyond 20 marks. False when nothing changed;
  // selected follows its row.
  bool SetRisk(size_t& selected, int32_t weightCount, const ListPrompts& prompts);

  void Remove(size_t row);
  void Clear();
  // Puts the rows in the order given (a permutation of the row positions).
  void Reorder(const std::vector<size_t>& order);

  // The first row whose view may differ from the rows since MarkShown
  // (Size() when none).
  size_t DirtyFrom() const { return dirtyFrom_; }
  void MarkShown() { dirtyFrom_ = rows_.size(); }

 private:
  static std::string Key(const std::vector<std::string>& names);
  bool SharesVariable(const std::vector<std::string>& names, size_t row) const;
  void Touch(size_t row) { dirtyFrom_ = row < dirtyFrom_ ? row : dirtyFrom_; }
  void Forget() { indexValid_ = false; }
  // The first row with these names, or Size().
  size_t FindSet(const std::vector<std::string>& names);

  std::vector<TableRow> rows_;
  std::unordered_map<std::string, size_t> firstRowOfSet_;
  bool indexValid_ = true;
  size_t dirtyFrom_ = 0;
};

// The threshold box's rule: not empty, decimal digits only, above 0 and at
// most 2,147,483,647. Text is taken as it stands (the box trims it first).
bool LegalThreshold(const std::string& text);

// The texts of the list's messages.
inline constexpr const char* kIllegalThreshold = "Illegal treshold value";

}  // namespace zev::gui
