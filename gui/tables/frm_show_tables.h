// The table collection overview frmShowTables ("Overview of table
// collection"): every unique sub-table the engine computed with its number
// of unsafe cells and its variables, optionally only those holding one
// variable, and by default only those with unsafe cells. It only reads the
// engine and the working state. A column sort chosen by the user stays in
// force across refills.
#pragma once

#include <QDialog>
#include <cstdint>

#include "interfaces/INewZeVirCtrl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace zev::gui {

class frmShowTables : public QDialog {
  Q_OBJECT

 public:
  frmShowTables(INewZeVirCtrl& engine, QWidget* parent = nullptr);

  QCheckBox* chkShowAllTables;
  QLabel* lblSelVar;
  QComboBox* ComboVars;
  QTreeWidget* lstTables;
  QPushButton* cmdOK;

  // The activation steps, run at the first show; false when the window
  // closes.
  bool Form_Activate();
  // The count column and n variable columns.
  void MakeColumns(int32_t n);
  // "all" and the variables in a table; "all" selected.
  void FillVarCombo();
  void FillTableCollection();
  void lstTables_ColumnClick(int column);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void SetColumnWidths();

  INewZeVirCtrl& engine_;
  int32_t nVarColumns_ = 0;
  bool activated_ = false;
  int sortColumn_ = -1;       // the user's sort column, -1 = none
  bool sortDescending_ = false;
};

}  // namespace zev::gui
