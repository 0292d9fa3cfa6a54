// The open dialog dlgOpenFile: a microdata file name and a metadata file
// name, each typed or browsed for, with a red hint on what to do next. Its
// texts come from OpenDlgSpec. OK needs a microdata name and processes the
// pair (VerwerkDataFiles); Cancel empties both names.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zev::gui {

class dlgOpenFile : public QDialog {
  Q_OBJECT

 public:
  // parent: the main window, below whose top-left corner the dialog sits.
  explicit dlgOpenFile(QWidget* parent = nullptr);

  QLabel* lblMicrodata;
  QLineEdit* txtMicrodata;
  QPushButton* btnOpenMicrodata;
  QLabel* lblMetadata;
  QLineEdit* txtMetaData;
  QPushButton* btnOpenMetadata;
  QPushButton* CancelButton;
  QPushButton* OKButton;
  QLabel* lblInfo;

  void btnOpenMicrodata_Click();
  void btnOpenMetadata_Click();
  void OKButton_Click();
  void CancelButton_Click();
  // Refreshes lblInfo from the two boxes.
  void Hint();

  // Esc and the close box act as Cancel.
  void reject() override;
};

// The metadata name guessed for a microdata name: up to and including the
// first "." among its last five bytes, then "rdx"; when that file does not
// exist, the same with "RDX". "" when there is no such "." or neither file
// exists.
std::string GuessMetadataName(const std::string& microdata);

}  // namespace zev::gui
