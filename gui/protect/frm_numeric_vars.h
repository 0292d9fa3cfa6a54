// frmNumericVars: top and bottom coding, rounding and weight noise of the
// numerical variables. The window only stores the settings in the variables
// (BergOp, after the checks of numeric_checks.h pass); Make protected file
// sends them to the engine. Its one engine call reads the shown variable's
// range.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "gui/protect/numeric_checks.h"
#include "interfaces/INewZeVirCtrl.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace zev::gui {

class frmNumericVars : public QDialog {
  Q_OBJECT

 public:
  explicit frmNumericVars(INewZeVirCtrl& engine, QWidget* parent = nullptr);
  ~frmNumericVars() override;

  QTreeWidget* NumVarList;
  std::array<QGroupBox*, 2> frmTopBot{};        // 0 "TopCoding", 1 "BottomCoding"
  std::array<QLabel*, 2> lblExtremeValue{};     // "Maximum: ", "Minimum: " and the value
  std::array<QLineEdit*, 2> txtTopBot{};        // threshold
  std::array<QLineEdit*, 2> txtReplacement{};   // replacement text
  QGroupBox* frmRound;
  QLineEdit* txtRound;
  QGroupBox* frmWeight;
  QLabel* lblweight;
  QLineEdit* txtWeightNoise;
  QPushButton* cmdOK;

  // The variable the boxes belong to (0 for none).
  int32_t ShownVar() const { return shownVar_; }

  // Checks and stores the boxes into the shown variable; false (message
  // shown, the user kept on the variable) when an entry is refused.
  bool Controleer();
  // Stores the (checked) boxes into the shown variable and marks its row.
  void BergOp();
  // Fills the boxes and labels of the shown variable.
  void UpdateScreen();
  // The list's click: Controleer, then the clicked variable.
  void NumVarList_Click(QTreeWidgetItem* row);
  void cmdOK_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  NumericBoxes ReadBoxes() const;
  void WriteBoxes(const NumericBoxes& boxes);
  QLineEdit* BoxOf(NumericBox box) const;
  QTreeWidgetItem* RowOf(int32_t varNo) const;
  void ColourRow(QTreeWidgetItem* row);
  void SelectRow(QTreeWidgetItem* row);

  INewZeVirCtrl& engine_;
  int32_t shownVar_ = 0;
  NumericVariable range_;
  bool activated_ = false;
  bool selecting_ = false;
};

}  // namespace zev::gui
