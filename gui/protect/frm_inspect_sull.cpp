// The inspection window; see frm_inspect_sull.h.
#include "gui/protect/frm_inspect_sull.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "gui/core/qt_services.h"
#include "gui/core/widget_helpers.h"

namespace zev::gui {

frmInspectSull::frmInspectSull(const std::string& output, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInspectSull"));
  setWindowTitle(QStringLiteral("Inspect Sullivan's results"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  txtsull = new QPlainTextEdit(this);
  txtsull->setReadOnly(true);
  txtsull->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtsull->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtsull->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtsull->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QString text = ToQt(output);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtsull->setPlainText(text);

  cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
  cmdAccept->setDefault(true);
  cmdAccept->setAutoDefault(true);
  cmdReject = new QPushButton(QStringLiteral("&Reject"), this);
  cmdReject->setAutoDefault(false);
  connect(cmdAccept, &QPushButton::clicked, this, [this] {
    AcceptSullivan = true;
    accept();
  });
  connect(cmdReject, &QPushButton::clicked, this, [this] { reject(); });
  // The window lays itself out from its size, at the font factor the
  // buttons' texts need.
  auto layout = [this] {
    setMinimumSize(TwipsToPixels(3000, this), TwipsToPixels(2000, this));
    resize(TwipsToPixels(9000, this), TwipsToPixels(6600, this));
    Arrange();
  };
  layout();
  FitToText(this, layout);
  cmdAccept->setFocus();
}

void frmInspectSull::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Arrange();
}

void frmInspectSull::Arrange() {
  // The text keeps 370 twips of the width and 1000 of the height for its
  // margins and the buttons; the buttons stand 800 above the bottom edge,
  // "&Accept" just right of the middle, "&Reject" 1000 to its left.
  const int width = PixelsToTwips(this->width(), this);
  const int height = PixelsToTwips(this->height(), this);
  PlaceTwips(txtsull, "txtsull", 60, 60, width - 370, height - 1000);
  PlaceTwips(cmdAccept, "cmdAccept", width / 2 + 60, height - 800, 975, 375);
  PlaceTwips(cmdReject, "cmdReject", width / 2 + 60 - 1000, height - 800, 975, 375);
}

}  // namespace zev::gui
