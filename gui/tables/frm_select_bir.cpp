// The risk table choice; see frm_select_bir.h.
#include "gui/tables/frm_select_bir.h"

#include <QListWidget>
#include <QPushButton>

#include "gui/core/qt_services.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/tables/frm_risk_chart.h"

namespace zev::gui {

frmSelectBir::frmSelectBir(frmRiskChart& chart, QWidget* parent) : QDialog(parent), chart_(chart) {
  setObjectName(QStringLiteral("frmSelectBir"));
  setWindowTitle(QStringLiteral("Select Risk table"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  lstBirTables = new QListWidget(this);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  PlaceTwips(lstBirTables, "lstBirTables", 120, 120, 4200, 2160);
  PlaceTwips(cmdOK, "cmdOK", 1680, 2400, 1200, 375);
  SizeTwips(this, 4440, 2900);
  MarkRunTimeText(lstBirTables);
  FitToText(this);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  const ZeVirekData& d = State().Data;
  // Rows are added in the order of RiskTables and none is skipped, so list row r stands for
  // position r + 1. cmdOK_Click relies on this, which is why a table whose names can't be read
  // still gets its (empty) row.
  for (int32_t k = 1; k <= d.NRiskTables && k <= kMaxRiskTables; ++k) {
    const int32_t t = d.RiskTables[static_cast<size_t>(k)].TabIndex;
    std::string entry;
    for (int32_t r = 2; r <= d.MaxDim && static_cast<size_t>(r) < d.TableVars.size(); ++r) {
      if (t < 1 || static_cast<size_t>(t) >= d.TableVars[static_cast<size_t>(r)].size()) break;
      const int32_t v = d.TableVars[static_cast<size_t>(r)][static_cast<size_t>(t)];
      if (v >= 1 && v <= d.Metadata.NVar) entry += d.Metadata.Var[v].Name + " x ";
    }
    // The last two bytes go, so an entry keeps one trailing blank.
    if (entry.size() >= 2) entry.resize(entry.size() - 2);
    // With the variables Age and Sex the loop builds "Age x Sex x ", and the row shows "Age x Sex
    // ".
    lstBirTables->addItem(ToQt(entry));
  }
  // The first row is preselected, so pressing OK at once charts table 1.
  if (lstBirTables->count() > 0) lstBirTables->setCurrentRow(0);
}

void frmSelectBir::cmdOK_Click() {
  const int row = lstBirTables->currentRow();
  // A current row can exist without being selected. The chart then keeps the RiskTableIndex it
  // had, and the window still closes as accepted.
  if (row >= 0 && lstBirTables->item(row)->isSelected()) chart_.RiskTableIndex = row + 1;
  accept();
}

}  // namespace zev::gui
