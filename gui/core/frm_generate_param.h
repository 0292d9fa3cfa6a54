// The small window frmGenerateParam: separator, default field length and
// default missing code used by Generate to make variables from the header
// line of a free-format file.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zev::gui {

class frmGenerateParam : public QDialog {
  Q_OBJECT

 public:
  explicit frmGenerateParam(QWidget* parent = nullptr);

  QLineEdit* txtSeparator;
  QLineEdit* txtFieldLength;
  QLineEdit* txtMissingValue;
  QPushButton* OKButton;
  QPushButton* CancelButton;  // never visible

  // Results: "," 5 "." after load; OK copies the boxes.
  std::string CSVSep = ",";
  int32_t CSVLen = 5;
  std::string CVSMis = ".";

  // Copies the boxes and closes; a field length below 1 is refused with
  // "illegal input value" and the window stays open.
  void OKButton_Click();
};

}  // namespace zev::gui
