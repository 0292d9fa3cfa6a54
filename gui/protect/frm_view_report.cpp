// The report viewer; see frm_view_report.h.
#include "gui/protect/frm_view_report.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "gui/core/logbook.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/setting_values.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Shows the report named in State().Kel.ShowFile and remembers where the window stood. The
// constructor loads the file and places the window, so ShowFile must be set before the object is
// made. Without a readable file it shows a message, and the first setVisible closes the window
// again. OK, Esc and the title bar's close button all end in done, which stores the geometry in
// twips for the next constructor to read.
constexpr int kMinimumTwips = 4000;

// A rectangle moved (and if need be shrunk) onto the screen that holds its
// centre, or onto the primary screen when none does.
QRect OntoScreen(QRect r) {
  const QScreen* s = QGuiApplication::screenAt(r.center());
  if (s == nullptr) s = QGuiApplication::primaryScreen();
  if (s == nullptr) return r;
  const QRect avail = s->availableGeometry();
  r.setWidth(std::min(r.width(), avail.width()));
  r.setHeight(std::min(r.height(), avail.height()));
  // The size is cut to the screen first, so the upper bound never falls below the lower one, as
  // std::clamp requires. On a screen from 0 to 1919, a window 600 wide with left 1500 moves to
  // 1919 - 600 + 1 = 1320.
  r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
  r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
  return r;
}

}  // namespace

frmViewReport::frmViewReport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmViewReport"));
  setWindowTitle(QStringLiteral("View Report"));
  setSizeGripEnabled(true);
  WebReport = new QTextBrowser(this);
  WebReport->setObjectName(QStringLiteral("WebReport"));
  // The browser then only reports a click through anchorClicked and leaves it to FollowLink
  // whether a page opens.
  WebReport->setOpenLinks(false);
  WebReport->setOpenExternalLinks(false);
  WebReport->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(WebReport, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { FollowLink(link); });
  connect(WebReport, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    QMenu* menu = ReportMenu(position);
    menu->exec(WebReport->viewport()->mapToGlobal(position));
    // The standard menu belongs to the caller; exec returns only when it has closed, so it can be
    // deleted here.
    delete menu;
  });
  cmdPrint = new QPushButton(QStringLiteral("Print"), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  FitToText(this, [this] { Layout(); });
  setMinimumSize(TwipsToPixels(kMinimumTwips, this), TwipsToPixels(kMinimumTwips, this));

  // The load.
  QWidget* owner = parent != nullptr ? parent->window() : nullptr;
  while (owner != nullptr && owner->parentWidget() != nullptr) owner = owner->parentWidget()->window();
  setWindowIcon(owner != nullptr ? owner->windowIcon() : QApplication::windowIcon());
  const std::string& file = State().Kel.ShowFile;
  const QFileInfo info(ToQt(file));
  showing_ = !file.empty() && info.isFile() && info.isReadable();
  if (showing_) {
    WebReport->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  } else {
    std::string title;
    ShowMessage("No report available yet", kMsgInformation, title);
  }
  const QRect restored(TwipsToPixels(SettingWholeNumber("Settings", "ReportLeft", 1000), this),
                       TwipsToPixels(SettingWholeNumber("Settings", "ReportTop", 1000), this),
                       TwipsToPixels(SettingWholeNumber("Settings", "ReportWidth", 9000), this),
                       TwipsToPixels(SettingWholeNumber("Settings", "ReportHeight", 6200), this));
  const QRect placed = OntoScreen(restored);
  move(placed.topLeft());
  // The minimum wins over a smaller stored or shrunken size: a stored width of 2000 twips still
  // opens at 4000.
  resize(std::max(placed.width(), minimumWidth()), std::max(placed.height(), minimumHeight()));
}

void frmViewReport::setVisible(bool visible) {
  if (visible && !activated_) {
    activated_ = true;
    // The Print button stays: printing is part of the program here.
    cmdPrint->setVisible(true);
    if (!showing_) {
      // Closed from the event loop, unseen.
      setAttribute(Qt::WA_DontShowOnScreen, true);
      QDialog::setVisible(true);
      // If exec shows the dialog, its event loop starts only after this call returns. Calling done
      // directly would come too early to end that loop, so a zero timer does it from inside.
      QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
      return;
    }
  }
  QDialog::setVisible(visible);
}

void frmViewReport::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!isMinimized()) Layout();
}

void frmViewReport::Layout() {
  const int w = std::max(PixelsToTwips(width(), this), kMinimumTwips);
  const int h = std::max(PixelsToTwips(height(), this), kMinimumTwips);
  // Puts the two buttons side by side around the middle. At a width of 9000, OK starts at 4560 and
  // Print runs from 3600 to 4455, leaving a gap of 105.
  const int okLeft = w / 2 + 60;
  const int okTop = h - 870;
  PlaceTwips(cmdOK, "cmdOK", okLeft, okTop, 855, 375);
  PlaceTwips(cmdPrint, "cmdPrint", okLeft - 960, okTop, 855, 375);
  PlaceTwips(WebReport, "WebReport", 60, 60, w - 375, h - 1110);
}

void frmViewReport::cmdPrint_Click() {
  Messages().Box("To print the report give a right mouse click on the report and choose print",
                 kMsgInformation, kAppTitle);
  cmdOK->setFocus();
}

void frmViewReport::cmdOK_Click() { done(QDialog::Accepted); }

QMenu* frmViewReport::ReportMenu(const QPoint& position) {
  QMenu* menu = WebReport->createStandardContextMenu(position);
  menu->setObjectName(QStringLiteral("mnuReport"));
  menu->addSeparator();
  QAction* print = menu->addAction(QStringLiteral("Print…"));
  print->setObjectName(QStringLiteral("mnuReportPrint"));
  connect(print, &QAction::triggered, this, [this] { PrintReport(); });
  return menu;
}

void frmViewReport::PrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("dlgPrint"));
  // The dialog writes the user's choices into printer, which the document then prints with;
  // cancelling prints nothing.
  if (Modal().Show(dialog) == QDialog::Accepted) WebReport->document()->print(&printer);
}

void frmViewReport::FollowLink(const QUrl& link) {
  // Only pages of this machine open, in the viewer itself.
  const QUrl target = WebReport->source().resolved(link);
  if (target.isLocalFile()) WebReport->setSource(target);
}

void frmViewReport::SaveGeometry() {
  if (saved_) return;
  saved_ = true;
  // pos pairs with move in the constructor, and width and height with resize, so a reopened window
  // does not drift by the size of its frame.
  Settings().SaveSetting("Settings", "ReportLeft", std::to_string(PixelsToTwips(pos().x(), this)));
  Settings().SaveSetting("Settings", "ReportTop", std::to_string(PixelsToTwips(pos().y(), this)));
  Settings().SaveSetting("Settings", "ReportWidth", std::to_string(PixelsToTwips(width(), this)));
  Settings().SaveSetting("Settings", "ReportHeight", std::to_string(PixelsToTwips(height(), this)));
}

void frmViewReport::done(int result) {
  // Saved before the base class hides the window; saved_ keeps a second call from writing again.
  SaveGeometry();
  QDialog::done(result);
}

}  // namespace zev::gui
