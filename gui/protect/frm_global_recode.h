// frmGlobalRecode: the recode window. For one categorical variable of the
// tables at a time it holds the recode rules, two new missing codes and the
// codelist of the recoded codes, sends them to the engine (DoRecode,
// DoTruncate, UndoRecode) and keeps each variable's rules in a recode file;
// when it closes, the engine rebuilds the recoded tables (ApplyRecode).
//
// The boxes belong to CurrentVar: ZoekVar fills them on every switch and,
// when they changed, saves their rules first (asked, or silently to
// TempDir/ZE<n>.grc). The window keeps its markers in step with the engine:
// a recode or truncation the engine dropped on failure is shown dropped,
// and PRAM of a variable whose code list a recode changes is switched off.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "gui/core/working_state.h"
#include "gui/protect/recode_file.h"
#include "interfaces/INewZeVirCtrl.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zev::gui {

class frmGlobalRecode : public QDialog {
  Q_OBJECT

 public:
  // The load steps. currentVar: the row of lstVariables to select (1-based,
  // 0 for none), as the main window passes it.
  frmGlobalRecode(INewZeVirCtrl& engine, int32_t currentVar, QWidget* parent = nullptr);
  ~frmGlobalRecode() override;

  // On entry the row to select; from the first ZoekVar on the number of the
  // variable whose rules the boxes hold (0 for none). The main window reads
  // it back after the window closed.
  int32_t CurrentVar = 0;

  QTreeWidget* lstVariables;
  QLabel* lblFileName;
  QPlainTextEdit* txtRecodeFile;
  QGroupBox* frmMissing;
  QLineEdit* txtMiss1;
  QLineEdit* txtMiss2;
  QLabel* lblCodelist;
  QLineEdit* txtCodelist;
  QPushButton* cmdSeachCodelist;
  QLabel* lblWarning;
  QPlainTextEdit* txtWarning;
  QGroupBox* frmRecode;
  QPushButton* cmdRead;
  QPushButton* cmdApply;
  QPushButton* cmdTruncate;
  QPushButton* cmdUndo;
  QPushButton* cmdClose;

  // Switches to the selected variable; false when the user stays on
  // CurrentVar because its rules could not be saved. OpenForm: also when
  // the selected variable is the current one.
  bool ZoekVar(bool OpenForm);
  // Marker and colour of the current variable's row.
  void UpdateLstVariables();
  // Fills the rule and missing-code boxes (and the codelist box when the
  // file names one) from fileName; an empty name empties them. False, with
  // "Unable to read recode file " + name shown and nothing changed, when the
  // file cannot be read.
  bool LeesRecodeFile(const std::string& fileName);
  // Writes the boxes to fileName, after the save dialog when ask (cancelled:
  // fileName becomes "" and nothing is written). False when writing fails
  // (message shown, fileName as it was).
  bool BewaarRecodeFile(std::string& fileName, bool ask);

  void cmdApply_Click();
  void cmdTruncate_Click();
  void cmdUndo_Click();
  void cmdRead_Click();
  void cmdSeachCodelist_Click();
  void cmdClose_Click();

  // Runs ApplyRecode once, whichever way the window closes.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();
  RecodeBoxes Boxes() const;
  bool BoxesChanged() const;
  void MarkUnchanged();
  void SetRuleText(const std::string& crlfText);
  void ShowUnrecoded(VarRec& var);
  void SwitchPramOff(VarRec& var);
  void ResetRiskState();
  void SelectRowOf(int32_t varNo);
  QTreeWidgetItem* RowOf(int32_t varNo) const;

  INewZeVirCtrl& engine_;
  bool inZoekVar_ = false;   // ZoekVar is never re-entered
  bool selecting_ = false;   // the window moves the current row itself
  bool applied_ = false;     // ApplyRecode ran
  // The box texts as last filled, for the change test.
  QString baseRules_, baseMiss1_, baseMiss2_, baseCodelist_;
};

}  // namespace zev::gui
