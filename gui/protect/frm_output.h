// The window frmOutput "Make the protected file": the suppression choice
// (none, by weights, by entropy) with a weight per identifying variable,
// what becomes of the household identifier, random record order and, in
// test mode, the risk columns. "&Make file" asks for the name and then runs
// the output road of make_protected_file.h: the change files, the options,
// the engine's write (its progress reaches ProgressBar1 through the main
// window, whose busy window this is), the output names file, the safe
// metadata file and the report, which it shows in frmViewReport.
//
// The activation steps run once, at the first show; with no identifying
// variable in a table the window shows its message and closes before it is
// painted. A refused or failed Make file leaves the window open and writes
// nothing under the chosen name.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "gui/protect/make_protected_file.h"
#include "interfaces/INewZeVirCtrl.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace zev::gui {

class frmOutput : public QDialog {
  Q_OBJECT

 public:
  // engine: the main window's engine (VirOcx), used for the whole showing.
  explicit frmOutput(INewZeVirCtrl* engine, QWidget* parent = nullptr);

  INewZeVirCtrl* VirOcx;

  QGroupBox* Frame1;
  std::array<QRadioButton*, 3> OptSuppress{};
  QLabel* lblSuppress;
  QTreeWidget* lstVariables;
  QSlider* sldSuppress;
  QGroupBox* frmHouseHoldID;
  std::array<QRadioButton*, 3> optHHIdent{};
  QCheckBox* chkRandomOutput;
  QCheckBox* chkRisk;
  QLabel* lblWriteFile;
  QProgressBar* ProgressBar1;
  QPushButton* cmdCancel;
  QPushButton* cmdMakeFile;

  // The protected file chosen in the last Make file.
  std::string SafeName;
  // Index of the lstVariables row whose weight the slider shows.
  int32_t CurRow = 0;

  // The activation steps; false when the window closes (nothing to make).
  bool Form_Activate();
  // Enables the weight controls exactly when "Use weights" is selected.
  void EnableFrame1();
  // Row CurRow's weight = the slider's value (" 70").
  void StoreRowWeight();
  // The slider = row CurRow's weight (its leading number, halves to even).
  void ShowRowWeight();
  // A click on row: the weight goes into the current row, row becomes current.
  void lstVariables_Click(int row);
  void chkRisk_Click();
  void cmdCancel_Click();
  void cmdMakeFile_Click();
  // The choices of the controls, for the name given.
  MakeFileChoices Choices(const std::string& safeName) const;

  void setVisible(bool visible) override;
  void reject() override;

 private:
  // Step 3: the name to write, "" when the user cancelled.
  std::string AskSafeName();
  void Finish(const std::string& message, int32_t style);

  bool activated_ = false;
};

}  // namespace zev::gui
