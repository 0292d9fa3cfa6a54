// The splash window; see frm_splash.h.
#include "gui/core/frm_splash.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "gui/core/dlg_virek_input.h"
#include "gui/core/program_version.h"
#include "gui/core/qt_services.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/setting_values.h"
#include "gui/core/working_state.h"

namespace zev::gui {

// The splash hint and the frameless flag leave no title bar, so the window ends only through
// CloseSplash, reached from the timer, a click or a key. The constructor places the texts first,
// then runs the load, and fits and centres the window last.
frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  // Sizes are in twips: at 15 twips to the pixel, 6000 by 3600 gives 400 by 240 pixels.
  SizeTwips(this, 6000, 3600);
  // The texts lie on the picture: they are its children.
  Picture1 = new QLabel(this);
  PlaceTwips(Picture1, "Picture1", 0, 0, 6000, 3600);
  Picture1->installEventFilter(this);
  // Moves a label onto the picture, so its coordinates count from the picture's corner, and
  // filters its events so that a click on a text closes the window too.
  auto place = [this](QLabel* label, const char* name, int left, int top, int width, int height) {
    label->setParent(Picture1);
    PlaceTwips(label, name, left, top, width, height);
    label->installEventFilter(this);
  };
  Picture1->setFrameShape(QFrame::Box);
  Picture1->setStyleSheet(QStringLiteral("background-color: #f4f1e8;"));

  Label1 = new QLabel(QStringLiteral("ZE"), this);
  place(Label1, "Label1", 600, 600, 1500, 1000);
  Label1->setStyleSheet(QStringLiteral("color: #b00000; font: bold italic 40pt serif;"));
  Label2 = new QLabel(QStringLiteral("VIREK"), this);
  place(Label2, "Label2", 2100, 600, 3600, 1000);
  Label2->setStyleSheet(QStringLiteral("font: bold 40pt sans-serif;"));

  auto* line = new QFrame(Picture1);
  line->setFrameShape(QFrame::HLine);
  // Kept as a callable because the rule is placed twice: at once, and through FitToText below,
  // which is handed the same lambda.
  auto placeLine = [this, line] {
    line->setGeometry(TwipsToPixels(600, this), TwipsToPixels(1750, this), TwipsToPixels(4800, this), 2);
  };
  placeLine();

  lblVersion = new QLabel(this);
  place(lblVersion, "lblVersion", 600, 1900, 4800, 300);
  lblBuild = new QLabel(this);
  place(lblBuild, "lblBuild", 600, 2200, 4800, 300);
  for (QLabel* red : {lblVersion, lblBuild}) red->setStyleSheet(QStringLiteral("color: #b00000;"));
  lblNotice = new QLabel(QStringLiteral("Statistical disclosure control of microdata"), this);
  place(lblNotice, "lblNotice", 600, 2800, 4800, 400);

  // The load.
  lblVersion->setText(ToQt(VersionText()));
  ticks_ = 0;
  lblBuild->clear();
  State().Kel.TestMode = SettingTruth("Settings", "Pell", false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  Timer1->start();
  lblBuild->setText(ToQt(BuildText()));
  // Runs after the version and build texts are set, since the fit has to see the final texts.
  FitToText(this, placeLine);

  // Centring uses rect() after the fit, so it counts with the final size; without a primary screen
  // the window stays where it is.
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    move(s->availableGeometry().center() - rect().center());
  }
}

void frmSplash::Timer1_Timer() {
  ++ticks_;
  // Twenty ticks of 100 ms make about two seconds. The test for equality lets the timer close the
  // window once only.
  if (ticks_ == 20) CloseSplash();
}

void frmSplash::CloseSplash() {
  // The timer stops before accept ends the modal loop, so no later tick can close the window a
  // second time.
  Timer1->stop();
  accept();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    CloseSplash();
    // Consumes the click, so it goes neither to the label nor on to the mouse handlers below.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmSplash::keyPressEvent(QKeyEvent*) { CloseSplash(); }
void frmSplash::mousePressEvent(QMouseEvent*) { CloseSplash(); }
void frmSplash::mouseReleaseEvent(QMouseEvent*) { CloseSplash(); }

}  // namespace zev::gui
