// The combinations dialog SpecCombi ("Select combinations"): the user
// composes tables of categorical variables with thresholds, marks tables of
// the risk model, or fills the list by rule (frmGenerate), and "Calculate
// tables" loads and counts them in the engine. The rules live in
// TableList, the run in CalculateTables; the dialog mirrors the list in
// lstTables (the displayed order is the table numbering) and answers the
// list's questions with the message service.
//
// The main window makes the dialog its busy window (frm) before showing it,
// so the engine's progress moves ProgressBar1; every engine call runs in a
// WorkbenchBusyScope, which holds back every command during a pass.
// Layout values are twips, converted at the widget edge.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "gui/tables/table_generation.h"
#include "gui/tables/table_list.h"
#include "interfaces/INewZeVirCtrl.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace zev::gui {

class SpecCombi : public QDialog {
  Q_OBJECT

 public:
  // The load steps; the activation steps run when the dialog is first
  // shown.
  SpecCombi(INewZeVirCtrl& engine, QWidget* parent = nullptr);
  ~SpecCombi() override;

  QTreeWidget* lstAllVar;
  QTreeWidget* lstSelVar;
  QTreeWidget* lstTables;
  QPushButton* cmdMoveAtoB;
  QPushButton* cmdMoveBtoA;
  QPushButton* cmdMoveAlltoA;
  QPushButton* cmdMoveBtoC;
  QPushButton* cmsMoveCtoB;
  QLabel* lblThres;
  QLineEdit* txtTresh;
  QPushButton* cmdClear;
  QPushButton* cmdGenerateTables;
  QPushButton* cmdSetRisk;
  QLabel* lblProgress;
  QProgressBar* ProgressBar1;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // Tresh[0] the general threshold, Tresh[d] that of generated tables of
  // dimension d; from the settings (Tresh0..Tresh10, default 1).
  std::array<int32_t, 11> Tresh{};
  // The number of weight variables, recounted at each activation.
  int32_t WeightCount = 0;
  // Set by frmGenerate: 1 identification levels, 2 all tables up to
  // GenerateDim; DoNotGenerate when it was cancelled.
  int32_t GenerateType = 1;
  int32_t GenerateDim = 0;
  bool DoNotGenerate = false;
  // The all-tables counter.
  TableCounter Teller;

  // The edited list that lstTables shows.
  TableList& Tables() { return tables_; }

  void InitTableLists();
  // Rebuilds the list from the table-list state (the rows of a failed
  // calculation while there are no tables).
  void ShowTableList();
  // Appends a row of VarList through the list's rules and shows it.
  bool AddTable(const std::string& threshold, int32_t n, bool duplicateRule);
  bool TablesOverlap(int32_t a, int32_t b) const;
  bool RemoveOverlapping();
  void GenerateTables(int32_t method);
  // The activation steps; false when the dialog closes.
  bool Form_Activate();

  void cmdMoveAtoB_Click();
  void cmdMoveBtoA_Click();
  void cmdMoveAlltoA_Click();
  void cmdMoveBtoC_Click();
  void cmsMoveCtoB_Click();
  void cmdClear_Click();
  void cmdSetRisk_Click();
  void cmdGenerateTables_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void lstTables_ColumnClick(int column);
  // The focus left txtTresh for next (a control of this dialog).
  void txtTresh_LostFocus(QWidget* next);

  // VarList[1..n]: the variables of the row being added.
  std::array<int32_t, kMaxTableVars + 1> VarList{};

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ListPrompts Prompts();
  // Brings lstTables in line with the list from its first changed row.
  void ShowRows();
  void EnsureVarColumns(int count);
  // Places the lists and the closing buttons for the dialog's size.
  void Layout();
  void SetColumnWidths();
  bool BoxThresholdLegal();
  void IllegalThreshold();
  int Px(int twips) const;
  int SelectedRow() const;

  INewZeVirCtrl& engine_;
  TableList tables_;
  bool activated_ = false;
  bool closing_ = false;
  QMetaObject::Connection focusWatch_;
};

}  // namespace zev::gui
