// The generation method dialog; see frm_generate.h.
#include "gui/tables/frm_generate.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/core/dlg_virek_input.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/widget_helpers.h"
#include "gui/tables/spec_combi.h"

namespace zev::gui {

// Lets the user choose between two ways of making tables and writes the choice straight into the
// owning SpecCombi, which must outlive the dialog. Clicks on the radio buttons arrive by signal,
// clicks on the frame and the dimension box through the event filter, and both keep the box in
// step with the method. OK stores the choice and closes only when it is valid; every other way out
// passes through reject, which raises DoNotGenerate.
frmGenerate::frmGenerate(SpecCombi& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
  setObjectName(QStringLiteral("frmGenerate"));
  setWindowTitle(QStringLiteral("Method for generating tables"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Frame1 = new QGroupBox(QStringLiteral("Method"), this);
  PlaceTwips(Frame1, "Frame1", 120, 120, 4320, 1320);
  optIdentLevel = new QRadioButton(QStringLiteral("use identification levels"), Frame1);
  PlaceTwips(optIdentLevel, "optIdentLevel", 180, 330, 3900, 330);
  optAllTables = new QRadioButton(QStringLiteral("make all tables up to dimension"), Frame1);
  PlaceTwips(optAllTables, "optAllTables", 180, 780, 3300, 330);
  txtMaxDim = new QLineEdit(Frame1);
  PlaceTwips(txtMaxDim, "txtMaxDim", 3540, 765, 600, 330);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  PlaceTwips(btnOK, "btnOK", 1860, 1590, 1200, 375);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  PlaceTwips(btnCancel, "btnCancel", 3240, 1590, 1200, 375);
  btnCancel->setAutoDefault(false);
  SizeTwips(this, 4560, 2100);

  Frame1->installEventFilter(this);
  txtMaxDim->installEventFilter(this);
  connect(optIdentLevel, &QRadioButton::clicked, this, [this] { UpdateMaxDimBox(); });
  connect(optAllTables, &QRadioButton::clicked, this, [this] { UpdateMaxDimBox(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

  FitToText(this);
  // setChecked does not emit clicked, so the box has to be updated by hand afterwards.
  optIdentLevel->setChecked(true);
  UpdateMaxDimBox();
}

bool frmGenerate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == Frame1) Frame1_Click();
    if (watched == txtMaxDim) txtMaxDim_Click();
  }
  // The press is only observed here and still reaches the widget, so a click in the box also
  // places the cursor.
  return QDialog::eventFilter(watched, event);
}

void frmGenerate::UpdateMaxDimBox() {
  if (optAllTables->isChecked()) {
    txtMaxDim->setFocus();
  } else {
    txtMaxDim->clear();
  }
}

void frmGenerate::Frame1_Click() { txtMaxDim->setEnabled(optAllTables->isChecked()); }

void frmGenerate::txtMaxDim_Click() {
  // Clicking in the box implies the method that needs a dimension.
  optAllTables->setChecked(true);
  UpdateMaxDimBox();
}

void frmGenerate::btnOK_Click() {
  owner_.GenerateType = optAllTables->isChecked() ? 2 : 1;
  owner_.GenerateDim = WholeNumber(FromQt(txtMaxDim->text()));
  // The dimension counts for method 2 alone; with method 1 the box is empty and its value is not
  // tested. Both fields are already written when 0 or 11 is refused, and the next OK overwrites
  // them.
  if (owner_.GenerateType == 2 && (owner_.GenerateDim < 1 || owner_.GenerateDim > 10)) {
    Messages().Box("Illegal value for the dimension", kMsgCritical, kAppTitle);
    return;
  }
  accept();
}

void frmGenerate::btnCancel_Click() { reject(); }

void frmGenerate::reject() {
  // Set here and not in btnCancel_Click, because Esc and the close box come straight to reject.
  owner_.DoNotGenerate = true;
  QDialog::reject();
}

}  // namespace zev::gui
