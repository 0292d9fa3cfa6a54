// The one-value input dialog (truncation digits, thresholds and the like).
// It closes only through an accepted OK: a number below the lower bound (the
// default's leading number, taken once when the dialog is shown) is refused
// with "illegal input value", a negative bound accepts every text, and Esc
// and the close box do nothing, so InputResult only ever holds a confirmed
// value.
#pragma once

#include <QDialog>
#include <string>

#include "gui/core/widget_helpers.h"  // TwipsToPixels, which callers of this header use

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QCloseEvent;

namespace zev::gui {

class dlgVirekInput : public QDialog {
  Q_OBJECT

 public:
  explicit dlgVirekInput(QWidget* parent = nullptr);

  QLabel* lblInputdlg;
  QLineEdit* TxtInput;
  QPushButton* OKButton;
  QPushButton* CancelButton;  // never visible

  // The OK button: accepts the text when it is at least the lower bound.
  void OKButton_Click();

  // Esc does nothing: the dialog ends only through an accepted OK.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  double lowerBound_ = 0;
  bool activated_ = false;
};

// Shows dlgVirekInput at left, top (twips) with caption, prompt and the
// default text; returns InputResult.
std::string InputValue(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText, int top, int left,
                       QWidget* parent = nullptr);

}  // namespace zev::gui
