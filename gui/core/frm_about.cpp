// The About window; see frm_about.h.
#include "gui/core/frm_about.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include "gui/core/program_version.h"
#include "gui/core/qt_services.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/services.h"
#include "gui/core/setting_values.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// Builds the dialog in twips, fills in version and build, and fits and centres it. The caption of
// lblTest mirrors State().Kel.TestMode: the constructor sets the one from the other, and a left
// press caught by eventFilter flips both and stores the setting. PlaceName runs as the callback of
// FitToText, so the name is laid out as part of the fitting.
frmAbout::frmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About VIREK"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  SizeTwips(this, 5730, 4230);
  picIcon = new QLabel(this);
  PlaceTwips(picIcon, "picIcon", 240, 240, 540, 540);
  Label1 = new QLabel(QStringLiteral("ZE"), this);
  PlaceTwips(Label1, "Label1", 1050, 180, 900, 600);
  Label1->setStyleSheet(QStringLiteral("color: #c00000; font: bold italic 20pt serif;"));
  lblTitle = new QLabel(QStringLiteral("-VIREK"), this);
  PlaceTwips(lblTitle, "lblTitle", 1950, 180, 3000, 600);
  lblTitle->setStyleSheet(QStringLiteral("color: #c00000; font: bold 20pt sans-serif;"));
  lblVersion = new QLabel(this);
  PlaceTwips(lblVersion, "lblVersion", 1050, 840, 3000, 270);
  lblBuild = new QLabel(this);
  PlaceTwips(lblBuild, "lblBuild", 1050, 1110, 3000, 270);
  lblDescription = new QLabel(QStringLiteral("Statistical Disclosure Control of microdata"), this);
  PlaceTwips(lblDescription, "lblDescription", 1050, 1440, 4440, 330);
  auto* line1 = new QFrame(this);
  line1->setFrameShape(QFrame::HLine);
  PlaceTwips(line1, "Line1", 120, 1860, 5490, 30);
  lblDisclaimer = new QLabel(
      QStringLiteral("This program is provided as it is, without any warranty. Check every protected "
                     "file before it is released."),
      this);
  PlaceTwips(lblDisclaimer, "lblDisclaimer", 240, 1980, 3600, 1020);
  lblDisclaimer->setFrameShape(QFrame::Box);
  lblDisclaimer->setWordWrap(true);
  lblTest = new QLabel(this);
  PlaceTwips(lblTest, "lblTest", 4080, 2880, 1400, 300);
  lblTest->setAlignment(Qt::AlignCenter);
  lblTest->setStyleSheet(QStringLiteral("color: #c00000;"));
  // QLabel has no clicked signal, so this window watches the label's events; eventFilter turns a
  // left press into lblTest_Click.
  lblTest->installEventFilter(this);
  auto* line2 = new QFrame(this);
  line2->setFrameShape(QFrame::HLine);
  PlaceTwips(line2, "Line2", 120, 3120, 5490, 30);
  lblNotice1 = new QLabel(QStringLiteral("Licensed under the GPL, version 3 or later."), this);
  PlaceTwips(lblNotice1, "lblNotice1", 240, 3240, 3600, 270);
  lblNotice2 = new QLabel(QStringLiteral("Made by the ZEVirek developers."), this);
  PlaceTwips(lblNotice2, "lblNotice2", 240, 3540, 3600, 270);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  PlaceTwips(cmdOK, "cmdOK", 4080, 1980, 1400, 375);
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  PlaceTwips(cmdSysInfo, "cmdSysInfo", 4080, 2430, 1400, 375);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });

  // The load.
  lblVersion->setText(ToQt(VersionText()));
  lblBuild->setText(ToQt(BuildText()));
  lblTest->setVisible(true);
  // With test mode off the caption stays empty, which lblTest_Click reads as "off" on the first
  // click.
  if (State().Kel.TestMode) lblTest->setText(QStringLiteral("Pell"));
  lblTest->update();
  FitToText(this, [this] { PlaceName(); });
  if (parent != nullptr) {
    // Runs after the fitting because it halves the final size: a parent centred at (500, 400) and
    // a dialog of 380 by 280 pixels give (310, 260).
    move(parent->geometry().center() - QPoint(width() / 2, height() / 2));
  }
}

void frmAbout::PlaceName() {
  // "ZE" and "-VIREK" read as one name: each label as wide as its text,
  // the second starting where the first ends.
  Label1->resize(Label1->sizeHint().width(), Label1->height());
  // Label1 must have its new width by now, since the start is computed from it: x 70 and a text 40
  // pixels wide put this label at 110. The style sheet fonts have to be set before, as sizeHint
  // measures with them.
  lblTitle->setGeometry(Label1->x() + Label1->width(), lblTitle->y(), lblTitle->sizeHint().width(), lblTitle->height());
  picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(TwipsToPixels(480, this)));
}

void frmAbout::lblTest_Click() {
  // The caption itself is the switch: empty becomes "Pell", anything else becomes empty.
  lblTest->setText(lblTest->text().isEmpty() ? QStringLiteral("Pell") : QString());
  // Read back from the caption, so label and mode cannot disagree. The main window shows or hides
  // its test-mode items from this value at its next activation.
  State().Kel.TestMode = lblTest->text() == QStringLiteral("Pell");
  // Saved at once, not when the dialog closes; the main window's load reads the same key, with
  // false as its default.
  Settings().SaveSetting("Settings", "Pell", TruthText(State().Kel.TestMode));
}

void frmAbout::cmdSysInfo_Click() {
  Messages().Box("System Information Is Unavailable At This Time", kMsgOkOnly, kAppTitle);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  // The type test comes first because only a mouse event may be cast to QMouseEvent. Other buttons
  // and other widgets fall through to QDialog.
  if (watched == lblTest && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    lblTest_Click();
    // True ends the handling here, so the label itself does not see the press.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zev::gui
