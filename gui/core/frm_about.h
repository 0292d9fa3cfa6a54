// The About window frmAbout: product name, version and build, and the
// switch of the developers' test mode (a red label without caption that a
// click toggles between "" and "Pell", stored as Settings/Pell). This
// platform has no system-information tool to start, so System Info always
// answers that it is unavailable.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zev::gui {

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  QLabel* picIcon;
  QLabel* Label1;
  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblBuild;
  QLabel* lblDescription;
  QLabel* lblTest;
  QLabel* lblDisclaimer;
  QLabel* lblNotice1;
  QLabel* lblNotice2;
  QPushButton* cmdOK;
  QPushButton* cmdSysInfo;

  // Toggles the test mode and stores it.
  void lblTest_Click();
  // Reports that no system-information tool is available.
  void cmdSysInfo_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Places the two labels of the name side by side by their text widths.
  void PlaceName();
};

}  // namespace zev::gui
