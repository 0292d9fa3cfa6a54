// Generate parameters; see frm_generate_param.h.
#include "gui/core/frm_generate_param.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "engine/runtime/number_scan.h"
#include "gui/core/qt_services.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/services.h"

namespace zev::gui {

// Shows three boxes prefilled with the same values the result members start with, and copies them
// into those members only on an accepted OK. A caller therefore reads "," 5 "." when a new window
// is dismissed without OK.
frmGenerateParam::frmGenerateParam(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGenerateParam"));
  setWindowTitle(QStringLiteral("Generate parameters"));
  SizeTwips(this, 4800, 2520);
  PlaceTwips(new QLabel(QStringLiteral("Values used to generate the metadata from a CSV-file "), this), "Label4", 120,
     120, 4560, 300);
  PlaceTwips(new QLabel(QStringLiteral("Separator"), this), "Label1", 120, 540, 2400, 300);
  txtSeparator = new QLineEdit(QStringLiteral(","), this);
  PlaceTwips(txtSeparator, "txtSeparator", 2640, 540, 900, 315);
  PlaceTwips(new QLabel(QStringLiteral("Default field length"), this), "Label2", 120, 960, 2400, 300);
  txtFieldLength = new QLineEdit(QStringLiteral("5"), this);
  PlaceTwips(txtFieldLength, "txtFieldLength", 2640, 960, 900, 315);
  PlaceTwips(new QLabel(QStringLiteral("Default Missing Value"), this), "Label3", 120, 1380, 2400, 300);
  txtMissingValue = new QLineEdit(QStringLiteral("."), this);
  PlaceTwips(txtMissingValue, "txtMissingValue", 2640, 1380, 900, 315);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  PlaceTwips(OKButton, "OKButton", 3600, 1920, 1080, 375);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  PlaceTwips(CancelButton, "CancelButton", 2400, 1920, 1080, 375);
  // The button has no handler; Esc and the close box still dismiss the window through QDialog,
  // leaving the results untouched.
  CancelButton->setVisible(false);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  FitToText(this);
}

void frmGenerateParam::OKButton_Click() {
  // Rounds to a whole number, by default with halves to the even neighbour: 0.6 becomes 1 and
  // passes, 0.5 becomes 0 and is refused, 2.5 becomes 2.
  const double length = std::nearbyint(LeadingNumber(FromQt(txtFieldLength->text())));
  // Written as a negated comparison so that NaN is refused too. Lengths above 32767 get the same
  // message.
  if (!(length >= 1) || length > 32767) {
    Messages().Box("illegal input value", kMsgCritical, kAppTitle);
    return;
  }
  // Nothing is copied before the length has passed, so a refusal leaves all three results as they
  // were. Separator and missing code are taken unchecked, even when empty.
  CSVSep = FromQt(txtSeparator->text());
  CSVLen = static_cast<int32_t>(length);
  CVSMis = FromQt(txtMissingValue->text());
  accept();
}

}  // namespace zev::gui
