// "Calculate tables": the one place where the workbench loads the engine.
// It declares every variable of the metadata, has the engine explore the
// microdata file, declares the rows of the edited table list as tables and
// has the engine count them, and for household data with risk-model tables
// computes the base household risk. Success publishes the table-list state
// (NTab, MaxDim, TableVars, RiskTables, the flags, VarRec.InTable and
// InRiskTable); every failure shows its message, leaves NTab 0 and keeps the
// list's rows in the working state, so the dialog shows them again. An SPSS
// system file is laid out back to back and exported to TempDir as a fixed
// format text, which the engine then explores.
//
// Each engine call runs between EngineBusy(true) and EngineBusy(false), and
// no message is shown between the two, so the dialog can hold back its
// commands during a pass and still answer a box.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "gui/tables/table_list.h"
#include "interfaces/INewZeVirCtrl.h"

namespace zev::gui {

enum class CalculateResult {
  NoTables,  // the list was empty: one information box, nothing else done
  Failed,    // a step failed and showed its message; NTab is 0
  Done,      // the tables are counted
};

class SpssProgress;

struct CalculateUi {
  std::function<void(const std::string& text)> Label;  // lblProgress's text, redrawn
  std::function<void(bool busy)> EngineBusy;           // around every engine and SPSS call
  SpssProgress* Spss = nullptr;                        // where the SPSS export shows its progress
};

// Runs the calculation for list with the threshold box's text; Tresh(0)
// becomes its whole number and Tresh(0..10) go to the settings store.
CalculateResult CalculateTables(INewZeVirCtrl& engine, const TableList& list, const std::string& treshText,
                                std::array<int32_t, 11>& Tresh, const CalculateUi& ui);

// The error text of a code without ErrorText's leading blank.
std::string CodeText(int32_t code);

}  // namespace zev::gui
