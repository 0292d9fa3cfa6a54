// The small dialog frmGenerate ("Method for generating tables"): the method
// by which tables are made automatically, and for all tables the dimension.
// It writes GenerateType, GenerateDim and DoNotGenerate of its SpecCombi.
// Esc and the close box count as Cancel.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zev::gui {

class SpecCombi;

class frmGenerate : public QDialog {
  Q_OBJECT

 public:
  frmGenerate(SpecCombi& owner, QWidget* parent = nullptr);

  QGroupBox* Frame1;
  QRadioButton* optIdentLevel;
  QRadioButton* optAllTables;
  QLineEdit* txtMaxDim;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // The focus to txtMaxDim when optAllTables is chosen, else the box empty.
  void UpdateMaxDimBox();
  void Frame1_Click();
  void txtMaxDim_Click();
  // Takes the method and dimension; a dimension outside 1 to 10 for all
  // tables is refused and the dialog stays.
  void btnOK_Click();
  void btnCancel_Click();
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SpecCombi& owner_;
};

}  // namespace zev::gui
