// The small window frmSelectBir ("Select Risk table"): which of several
// risk tables the risk chart shows. OK sets the chart's RiskTableIndex to
// the chosen entry; any other way of closing keeps table 1.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace zev::gui {

class frmRiskChart;

class frmSelectBir : public QDialog {
  Q_OBJECT

 public:
  frmSelectBir(frmRiskChart& chart, QWidget* parent = nullptr);

  QListWidget* lstBirTables;
  QPushButton* cmdOK;

  void cmdOK_Click();

 private:
  frmRiskChart& chart_;
};

}  // namespace zev::gui
