// The inspection window of Sullivan masking: after every batch it shows
// gsrun's output.out, and the user accepts the batch's results or rejects
// them (which ends the run). Shown modally through the ModalService.
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace zev::gui {

class frmInspectSull : public QDialog {
  Q_OBJECT

 public:
  // output: the text of output.out, lines ended by CR LF or LF ("" when
  // there was none).
  explicit frmInspectSull(const std::string& output, QWidget* parent = nullptr);

  // True only after "&Accept"; false when the window loads, after "&Reject"
  // and after the close box.
  bool AcceptSullivan = false;

  QPlainTextEdit* txtsull;
  QPushButton* cmdAccept;
  QPushButton* cmdReject;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();
};

}  // namespace zev::gui
