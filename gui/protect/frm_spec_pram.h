// frmSpecPRAM: the window of PRAM keep probabilities. The user picks a categorical
// variable outside the risk tables and sets the probability of keeping each
// of its codes, with or without a bandwidth; Apply sends the choice to the
// engine at once (SetPramVar, SetPramValue per code, ClosePramVar) and Undo
// switches it off. A PRAM input the engine refused half-way is switched off
// again, so the engine never keeps PRAM with unset percentages.
//
// Variables reach 10^5 codes: the code list and the bandwidth choice are
// filled in one insertion each, and labels are looked up by halving.
#pragma once

#include <QDialog>
#include <cstdint>

#include "interfaces/INewZeVirCtrl.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSlider;
class QTreeWidget;

namespace zev::gui {

class frmSpecPRAM : public QDialog {
  Q_OBJECT

 public:
  explicit frmSpecPRAM(INewZeVirCtrl& engine, QWidget* parent = nullptr);
  ~frmSpecPRAM() override;

  QTreeWidget* lstVariables;
  QGroupBox* frmCodes;
  QTreeWidget* lstCodes;
  QSlider* sldCodes;
  QGroupBox* frmOptions;
  QRadioButton* OptPRAM_1;  // "Individual chances"
  QRadioButton* OptPRAM_2;  // "Based on Global Recode", never enabled
  QGroupBox* frmDefault;
  QComboBox* cmbDefaultValue;
  QPushButton* cmdSetAllCodes;
  QGroupBox* frmBandWidth;
  QCheckBox* chkBandWidth;
  QComboBox* cmbBandWidth;
  QPushButton* cmdApply;
  QPushButton* cmdUndo;
  QPushButton* cmdClose;

  // The variable whose codes lstCodes lists (0 for none).
  int32_t ShownVar() const { return shownVar_; }

  // Loads the codes of the selected variable.
  void ShowVariable();
  // The slider takes the probability of the current code row, without
  // writing anything back.
  void SetSlider();
  // Every selected code row takes the slider's value.
  void UpdateLstCodes();
  // cmbBandWidth enabled exactly while "Use bandwidth" is ticked.
  void UpdateOptions();
  void cmdSetAllCodes_Click();
  void cmdApply_Click();
  void cmdUndo_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MarkRow(int32_t varNo);
  void UndoHalfSentPram();

  INewZeVirCtrl& engine_;
  int32_t shownVar_ = 0;
  bool activated_ = false;
};

}  // namespace zev::gui
