// The metadata editor Specmetadata: the file kind and separator and, per
// variable, name, position, width, decimals, missing codes, type and
// options. It works on Metadata in place, takes a backup (with FileType and
// Separator) at its first showing and restores it on Cancel; OK validates,
// asks whether to save and writes the metadata file.
//
// Storing a variable keeps every field the window does not show (third
// missing code unless the width or the first two codes changed, protection
// state, and in SPSS mode the codelist), so merely looking at a variable
// never changes what Make protected file applies later.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "gui/core/working_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zev::gui {

class Specmetadata : public QDialog {
  Q_OBJECT

 public:
  explicit Specmetadata(QWidget* parent = nullptr);
  ~Specmetadata() override;

  QComboBox* cmbFileType;
  QLabel* lblSeparator;
  QLineEdit* txtSeparator;
  QListWidget* lstVariables;
  QPushButton* cmdNew;
  QPushButton* cmdDelete;
  QPushButton* cmdUp;
  QPushButton* cmdDown;
  QPushButton* cmdGenerate;
  QGroupBox* fraAttributes;
  QLineEdit* VarName;
  QLabel* lblStartPos;
  QLineEdit* VarStartPos;
  QLineEdit* VarLength;
  QLineEdit* VarDecimals;
  QGroupBox* fraOptions;
  QLabel* lblIdLevel;
  QComboBox* cmbIdLevel;
  QLabel* lblSuppressWeight;
  QComboBox* cmbLocalSuppressWeight;
  QGroupBox* fraType;
  std::array<QRadioButton*, 4> optStatus{};
  QCheckBox* chkCategorical;
  QCheckBox* chkNumerical;
  QGroupBox* fraCategories;
  QCheckBox* chkTrunc;
  QCheckBox* chkCodelistFile;
  QLineEdit* txtCodelist;
  QPushButton* cmdCodelistfile;
  QGroupBox* fraMissings;
  QLabel* lblMiss1;
  QLineEdit* txtMiss1;
  QLabel* lblMiss2;
  QLineEdit* txtMiss2;
  QComboBox* cmbRelated;
  QGroupBox* frmSPSSVariables;
  QListWidget* lstSPSSVar;
  QPushButton* cmdSPSSOK;
  QPushButton* cmdSPSSCancel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // Validates Metadata; with ShowError the first failure is shown and,
  // except for an overlap, that variable becomes current. True when valid.
  bool CheckMeta(bool ShowError);
  // Writes the metadata file (the metadata module's SchrijfRDX).
  static bool SchrijfRDX(const std::string& MetaDataFileName);

  void OKButton_Click();
  void CancelButton_Click();
  void cmdNew_Click();
  void cmdDelete_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdGenerate_Click();
  void cmdCodelistfile_Click();
  void cmdSPSSOK_Click();
  void cmdSPSSCancel_Click();

  // The current variable (1-based, 0 = none) and the changed flag.
  int32_t CurrentVariable() const { return current_; }
  bool Changed() const { return changed_; }

  // Esc acts as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void LayoutForKind();
  void FillList();
  void ShowVariable(int32_t v);
  void StoreCurrent();
  void SelectVariable(int32_t v);
  void ApplyCategoryRules();
  // The labels of the missing codes take the enabled state of their boxes.
  void FollowMissingBoxes();
  void ApplyCodelistRule();
  void ListSelectionChanged();
  bool CheckFreeDatafields();
  void SetSpssFrameVisible(bool visible);

  struct Backup;
  std::unique_ptr<Backup> backup_;
  int32_t current_ = 0;
  bool changed_ = false;
  bool spssMode_ = false;
  bool activated_ = false;
  bool filling_ = false;  // controls are being filled by code: no echo
};

// Validates Metadata without messages (Open Microdata).
bool MetadataIsValid();

}  // namespace zev::gui
