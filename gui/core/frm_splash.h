// The splash window frmSplash, shown modally by the main window's load: it
// closes itself after 20 ticks of 100 ms, or at once at a click or a key.
// Its load also takes the test mode from the settings.
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace zev::gui {

class frmSplash : public QDialog {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);

  QLabel* Picture1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* lblVersion;
  QLabel* lblBuild;
  QLabel* lblNotice;
  QTimer* Timer1;

  // One timer tick: the 20th closes the window.
  void Timer1_Timer();
  // Stops the timer and closes the window.
  void CloseSplash();
  int Ticks() const { return ticks_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int ticks_ = 0;
};

}  // namespace zev::gui
