// The report viewer frmViewReport "View Report": shows the HTML file named
// by ShowFile (the report of the last protected file, the news page, the
// help page) in a QTextBrowser, which runs no scripts and loads nothing from
// the network. Links to local pages open in it; other links are not
// followed, so no outside program starts. The browser's context menu and
// the Print button's hint lead to printing through Qt Print Support.
//
// The opener sets ShowFile, shows the window and empties ShowFile after it
// closed. With nothing to show (ShowFile empty or not a readable file) the
// window gives "No report available yet" and closes before it is painted.
// Its place and size are kept in twips in Settings/ReportLeft, ReportTop,
// ReportWidth and ReportHeight.
#pragma once

#include <QDialog>

class QMenu;
class QPoint;
class QPushButton;
class QTextBrowser;

namespace zev::gui {

class frmViewReport : public QDialog {
  Q_OBJECT

 public:
  explicit frmViewReport(QWidget* parent = nullptr);

  QTextBrowser* WebReport;
  QPushButton* cmdPrint;
  QPushButton* cmdOK;

  // The hint on printing, then the focus to OK.
  void cmdPrint_Click();
  void cmdOK_Click();
  // The browser's context menu with "Print…" added; the caller owns it.
  QMenu* ReportMenu(const QPoint& position);
  // Asks for a printer (QPrintDialog through the modal service) and prints
  // the page shown.
  void PrintReport();

  void setVisible(bool visible) override;
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Places OK, Print and the browser for the window's size.
  void Layout();
  void FollowLink(const QUrl& link);
  void SaveGeometry();

  bool showing_ = false;   // a page is shown
  bool activated_ = false;
  bool saved_ = false;
};

}  // namespace zev::gui
