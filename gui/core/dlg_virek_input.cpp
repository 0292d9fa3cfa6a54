// The input dialog; see dlg_virek_input.h.
#include "gui/core/dlg_virek_input.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "engine/runtime/number_scan.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Asks for one value and passes the accepted text back through State().Fn.InputResult. InputValue
// builds the dialog, sets its texts and shows it; the first show turns the default text into a
// lower bound, and OK checks the entry against that bound. The default text must therefore be in
// the box before the dialog is shown.
dlgVirekInput::dlgVirekInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgVirekInput"));
  setWindowTitle(QStringLiteral("VIREK"));
  if (parent != nullptr) setWindowIcon(parent->window()->windowIcon());
  lblInputdlg = new QLabel(this);
  lblInputdlg->setObjectName(QStringLiteral("lblInputdlg"));
  lblInputdlg->setWordWrap(true);
  TxtInput = new QLineEdit(this);
  TxtInput->setObjectName(QStringLiteral("TxtInput"));
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setVisible(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInputdlg);
  layout->addWidget(TxtInput);
  layout->addLayout(buttons);
  SizeTwips(this, 4560, 1425);
  FitToText(this);

  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
}

void dlgVirekInput::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A later show, such as after being hidden, must not take the bound from text the user has typed
  // since.
  if (activated_) return;
  activated_ = true;
  lowerBound_ = LeadingNumber(FromQt(TxtInput->text()));
}

void dlgVirekInput::OKButton_Click() {
  const std::string text = FromQt(TxtInput->text());
  // A default of "5" gives bound 5, so "7" is accepted and "3" refused. A negative default such as
  // "-1" switches the check off.
  if (lowerBound_ < 0 || LeadingNumber(text) >= lowerBound_) {
    State().Fn.InputResult = text;
    accept();
    return;
  }
  // Only a person ever sees this dialog, so the refusal is a box in every
  // mode: through the logbook it would end a data run.
  Messages().Box("illegal input value", kMsgCritical, "Virek");
}

// Esc ends up here and does nothing, so the user must give an acceptable value.
void dlgVirekInput::reject() {}

// Ignoring the event keeps the window open when its close box is used.
void dlgVirekInput::closeEvent(QCloseEvent* event) { event->ignore(); }

std::string InputValue(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText, int top, int left, QWidget* parent) {
  dlgVirekInput dialog(parent);
  dialog.move(TwipsToPixels(left, &dialog), TwipsToPixels(top, &dialog));
  dialog.setWindowTitle(ToQt(caption));
  dialog.lblInputdlg->setText(ToQt(prompt));
  dialog.TxtInput->setText(ToQt(defaultText));
  Modal().Show(dialog);
  return State().Fn.InputResult;
}

}  // namespace zev::gui
