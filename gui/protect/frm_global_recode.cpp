// The recode window; see frm_global_recode.h.
#include "gui/protect/frm_global_recode.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTreeWidget>
#include <algorithm>

#include "gui/core/ask_file_name.h"
#include "gui/core/busy_guard.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/error_text.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/text_helpers.h"
#include "gui/core/widget_helpers.h"
#include "gui/protect/frm_micro_aggregation.h"
#include "gui/protect/list_columns.h"
#include "gui/protect/rule_text.h"

namespace zev::gui {
namespace {

// Runs the dialog in which one categorical variable at a time is recoded by rules, truncated or
// restored, and mirrors the outcome in the shared metadata. ZoekVar is the hub: a new list
// selection, a loss of focus, a truncation and the Close button all pass through it, and it keeps
// edited rules in a file before it fills the boxes for the selected variable. What counts as
// edited is decided against the base values that MarkUnchanged records. Apply, Truncate and Undo
// call the engine first and then bring the variable's record, its row marker and its PRAM setting
// into line. ApplyRecode runs once, when the dialog ends.
constexpr const char* kEditBoxCaption = "Edit box for global recode";
constexpr const char* kRecodeTitle = "VIREK-recodefiles";
constexpr int kMinWidth = 8400;   // twips
constexpr int kMinHeight = 6000;  // twips

void Error(const std::string& text) { Messages().Box(text, kMsgCritical, kAppTitle); }

// The box text (LF line ends) with CR LF line ends, as sent and saved.
std::string SentText(const QPlainTextEdit* box) { return NormaliseLineEnds(FromQt(box->toPlainText())); }

// Character index in boxText (LF line ends) of the byte at offset in the
// same text with CR LF line ends and in the 8-bit code page.
int CharIndexOfByte(const QString& boxText, size_t offset) {
  // Walks both forms of the text in step, bytes for the sent text and i for the box. For "1:2",
  // LF, "3" and offset 5 the line end takes bytes 3 and 4, so the result is index 4, the "3".
  size_t bytes = 0;
  int i = 0;
  while (i < boxText.size()) {
    // A surrogate pair is converted as one character, since half a pair has no 8-bit form of its
    // own; the returned index therefore never falls inside a pair.
    const int width = boxText.at(i).isHighSurrogate() && i + 1 < boxText.size() ? 2 : 1;
    const size_t length = boxText.at(i) == QLatin1Char('\n') ? 2 : FromQt(boxText.mid(i, width)).size();
    if (bytes + length > offset) return i;
    bytes += length;
    i += width;
  }
  return static_cast<int>(boxText.size());
}

}  // namespace

// Builds the widgets, fills the list, selects the entry row and loads its boxes, in that order.
// The parameter currentVar is a row position in the list, whereas the member CurrentVar holds a
// variable number from the first ZoekVar on.
frmGlobalRecode::frmGlobalRecode(INewZeVirCtrl& engine, int32_t currentVar, QWidget* parent)
    : QDialog(parent), CurrentVar(currentVar), engine_(engine) {
  setObjectName(QStringLiteral("frmGlobalRecode"));
  setWindowTitle(QStringLiteral("Global Recode"));

  lstVariables = new QTreeWidget(this);
  lstVariables->setObjectName(QStringLiteral("lstVariables"));
  lstVariables->setColumnCount(2);
  lstVariables->setHeaderLabels({QStringLiteral("R"), QStringLiteral("Variable")});
  lstVariables->setRootIsDecorated(false);
  lstVariables->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list and the rule box report their loss of focus through eventFilter, which sees only
  // objects it is installed on.
  lstVariables->installEventFilter(this);

  lblFileName = new QLabel(QString::fromLatin1(kEditBoxCaption), this);
  lblFileName->setObjectName(QStringLiteral("lblFileName"));
  MarkRunTimeText(lblFileName);
  txtRecodeFile = new QPlainTextEdit(this);
  txtRecodeFile->setObjectName(QStringLiteral("txtRecodeFile"));
  txtRecodeFile->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtRecodeFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtRecodeFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtRecodeFile->installEventFilter(this);

  frmMissing = new QGroupBox(QStringLiteral("Missing Values"), this);
  frmMissing->setObjectName(QStringLiteral("frmMissing"));
  PlaceTwips(new QLabel(QStringLiteral("1"), frmMissing), "lblMiss1", 120, 330, 240, 255);
  txtMiss1 = new QLineEdit(frmMissing);
  PlaceTwips(txtMiss1, "txtMiss1", 420, 300, 1140, 315);
  PlaceTwips(new QLabel(QStringLiteral("2"), frmMissing), "lblMiss2", 120, 750, 240, 255);
  txtMiss2 = new QLineEdit(frmMissing);
  PlaceTwips(txtMiss2, "txtMiss2", 420, 720, 1140, 315);

  lblCodelist = new QLabel(QStringLiteral("Codelist for recode"), this);
  lblCodelist->setObjectName(QStringLiteral("lblCodelist"));
  txtCodelist = new QLineEdit(this);
  txtCodelist->setObjectName(QStringLiteral("txtCodelist"));
  txtCodelist->setAlignment(Qt::AlignRight);
  cmdSeachCodelist = new QPushButton(QStringLiteral("..."), this);
  cmdSeachCodelist->setObjectName(QStringLiteral("cmdSeachCodelist"));
  // Push buttons in a dialog are auto-default, so without this Enter in one of the line edits
  // could press the button.
  cmdSeachCodelist->setAutoDefault(false);
  lblWarning = new QLabel(QStringLiteral("Warning"), this);
  lblWarning->setObjectName(QStringLiteral("lblWarning"));
  txtWarning = new QPlainTextEdit(this);
  txtWarning->setObjectName(QStringLiteral("txtWarning"));
  txtWarning->setReadOnly(true);
  SetEnabledLook(txtWarning, true);
  {
    QPalette grey = txtWarning->palette();
    grey.setColor(QPalette::Base, QColor(0xDF, 0xDF, 0xDF));
    txtWarning->setPalette(grey);
  }

  frmRecode = new QGroupBox(this);
  frmRecode->setObjectName(QStringLiteral("frmRecode"));
  auto button = [this](QPushButton*& b, const char* name, const char* text, int top) {
    b = new QPushButton(QString::fromLatin1(text), frmRecode);
    PlaceTwips(b, name, 120, top, 1440, 375);
    b->setAutoDefault(false);
  };
  button(cmdRead, "cmdRead", "&Read", 240);
  button(cmdApply, "cmdApply", "&Apply", 720);
  button(cmdTruncate, "cmdTruncate", "&Truncate", 1200);
  button(cmdUndo, "cmdUndo", "&Undo", 1680);
  button(cmdClose, "cmdClose", "&Close", 2160);

  connect(cmdRead, &QPushButton::clicked, this, [this] { cmdRead_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdTruncate, &QPushButton::clicked, this, [this] { cmdTruncate_Click(); });
  connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdSeachCodelist, &QPushButton::clicked, this, [this] { cmdSeachCodelist_Click(); });
  connect(txtRecodeFile, &QPlainTextEdit::textChanged, this,
          [this] { cmdApply->setEnabled(!txtRecodeFile->toPlainText().isEmpty()); });

  // Load: the rows, the entry row selected, then the first switch.
  cmdTruncate->setVisible(true);
  const MetadataRec& meta = State().Data.Metadata;
  QList<QTreeWidgetItem*> rows;
  for (int32_t v = 1; v <= meta.NVar; ++v) {
    const VarRec& var = meta.Var[v];
    // Rows exist only for these variables, so a row position is not a variable number: if only
    // variables 2 and 5 qualify, they are rows 1 and 2.
    if (!var.IsCategorical || !var.InTable) continue;
    auto* row = new QTreeWidgetItem({QString(), ToQt(var.Name)});
    // Truncation sets Recoded as well, so TruncDigits has to be tested first or "T" would never
    // show.
    const char* marker = var.TruncDigits > 0 ? "T" : var.Recoded ? "R" : "";
    row->setText(0, QString::fromLatin1(marker));
    if (*marker != '\0') {
      row->setForeground(0, Qt::red);
      row->setForeground(1, Qt::red);
    }
    rows << row;
  }
  lstVariables->addTopLevelItems(rows);
  // The box is still empty and has sent no textChanged, so the first state of the button is set by
  // hand.
  cmdApply->setEnabled(false);
  selecting_ = true;
  // The entry value is a 1-based row: 3 selects the third row, whatever its variable number. Any
  // value outside the list leaves nothing selected.
  if (CurrentVar >= 1 && CurrentVar <= lstVariables->topLevelItemCount()) {
    lstVariables->setCurrentItem(lstVariables->topLevelItem(CurrentVar - 1));
  } else {
    lstVariables->setCurrentItem(nullptr);
    lstVariables->clearSelection();
  }
  selecting_ = false;
  // Zero means that no variable is loaded yet, so the first ZoekVar has no earlier rules to save
  // and cannot mistake the row position for a variable.
  CurrentVar = 0;
  ZoekVar(true);
  UpdateLstVariables();

  // Connected after the first load, so filling the list and selecting the entry row start no
  // switch. The flag holds back the switch when SelectRowOf moves the selection.
  connect(lstVariables, &QTreeWidget::currentItemChanged, this, [this] {
    if (!selecting_) ZoekVar(false);
  });

  FitToText(this, [this] {
    setMinimumSize(TwipsToPixels(kMinWidth, this), TwipsToPixels(kMinHeight, this));
    resize(TwipsToPixels(kMinWidth, this), TwipsToPixels(kMinHeight, this));
    Relayout();
  });
}

frmGlobalRecode::~frmGlobalRecode() = default;

void frmGlobalRecode::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

void frmGlobalRecode::Relayout() {
  const int w = std::max(kMinWidth, PixelsToTwips(width(), this));
  const int h = std::max(kMinHeight, PixelsToTwips(height(), this));
  // The 4600 twips are what the rule box leaves to the rest of the width: 2640 to its left, a gap
  // of 120, the groups of 1680 and a margin of 160. At the smallest width of 8400 the rule box
  // gets 3800, the groups start at 6560 and end at 8240.
  const int ruleWidth = w - 4600;
  const int right = 2640 + ruleWidth + 120;
  PlaceTwips(lstVariables, "lstVariables", 120, 120, 2400, h - 800);
  PlaceTwips(lblFileName, "lblFileName", 2640, 120, ruleWidth, 255);
  PlaceTwips(txtRecodeFile, "txtRecodeFile", 2640, 420, ruleWidth, h - 3525);
  PlaceTwips(frmMissing, "frmMissing", right, 420, 1680, 1200);
  PlaceTwips(frmRecode, "frmRecode", right, 1740, 1680, 2700);
  // The lower block hangs from the bottom edge. At the smallest height of 6000 it starts at 3200,
  // below the rule box that ends at 2895, and the warning box ends at 5720. A change to one of
  // these heights has to be carried through the others.
  const int area = h - 2800;
  PlaceTwips(lblCodelist, "lblCodelist", 2640, area, ruleWidth, 255);
  PlaceTwips(txtCodelist, "txtCodelist", 2640, area + 300, ruleWidth - 480, 315);
  PlaceTwips(cmdSeachCodelist, "cmdSeachCodelist", 2640 + ruleWidth - 420, area + 300, 420, 315);
  PlaceTwips(lblWarning, "lblWarning", 2640, area + 720, ruleWidth, 255);
  PlaceTwips(txtWarning, "txtWarning", 2640, area + 1020, ruleWidth, 1500);
  SizeColumns(lstVariables, {0.10, 0.75});
}

bool frmGlobalRecode::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == lstVariables || watched == txtRecodeFile)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Opening a context menu or switching to another window is not leaving the control, so neither
    // starts a switch. The event itself is passed on in every case.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) ZoekVar(false);
  }
  return QDialog::eventFilter(watched, event);
}

// Rows carry no variable number, so the match is by name. The result is null for a number out of
// range and for a variable that has no row, and callers have to allow for that.
QTreeWidgetItem* frmGlobalRecode::RowOf(int32_t varNo) const {
  const MetadataRec& meta = State().Data.Metadata;
  if (varNo < 1 || varNo > meta.NVar) return nullptr;
  const QString name = ToQt(meta.Var[varNo].Name);
  for (int i = 0; i < lstVariables->topLevelItemCount(); ++i) {
    if (lstVariables->topLevelItem(i)->text(1) == name) return lstVariables->topLevelItem(i);
  }
  return nullptr;
}

void frmGlobalRecode::SelectRowOf(int32_t varNo) {
  // The flag keeps the currentItemChanged handler from calling ZoekVar for a selection made by the
  // program.
  selecting_ = true;
  if (QTreeWidgetItem* row = RowOf(varNo)) {
    lstVariables->setCurrentItem(row);
    row->setSelected(true);
  }
  selecting_ = false;
}

RecodeBoxes frmGlobalRecode::Boxes() const {
  RecodeBoxes boxes;
  boxes.rules = SentText(txtRecodeFile);
  boxes.missing1 = FromQt(txtMiss1->text());
  boxes.missing2 = FromQt(txtMiss2->text());
  boxes.codelist = FromQt(txtCodelist->text());
  return boxes;
}

bool frmGlobalRecode::BoxesChanged() const {
  const QString rules = txtRecodeFile->toPlainText();
  // An emptied rule box alone is no edit, so there is never a question about saving no rules. The
  // other three boxes do count as edited when they are emptied.
  return (rules != baseRules_ && !rules.isEmpty()) || txtMiss1->text() != baseMiss1_ ||
         txtMiss2->text() != baseMiss2_ || txtCodelist->text() != baseCodelist_;
}

void frmGlobalRecode::MarkUnchanged() {
  // Call this after the boxes have been filled: whatever they hold now becomes the state that
  // BoxesChanged compares with.
  baseRules_ = txtRecodeFile->toPlainText();
  baseMiss1_ = txtMiss1->text();
  baseMiss2_ = txtMiss2->text();
  baseCodelist_ = txtCodelist->text();
}

void frmGlobalRecode::SetRuleText(const std::string& crlfText) {
  std::string shown = crlfText;
  // The box works with LF line ends; SentText puts the CR LF back when the text is sent or saved.
  ReplaceAll(shown, "\r\n", "\n");
  txtRecodeFile->setPlainText(ToQt(shown));
}

// Moves the boxes to the selected row. The result is false only when edited rules could not be
// written; CurrentVar and the boxes then stay as they were. With OpenForm true the tests for an
// unchanged variable are skipped, so the same variable is saved and loaded again, which Truncate
// and Close rely on.
bool frmGlobalRecode::ZoekVar(bool OpenForm) {
  // The message boxes and the file dialog below can take the focus or run events that lead back
  // here; such a nested call must not start a second switch.
  if (inZoekVar_) return true;
  inZoekVar_ = true;
  // The destructor lowers the flag on every return path; if it stayed up, all later calls would
  // return at once and no switch would happen again.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inZoekVar_};

  // 1-3: the selected variable.
  QTreeWidgetItem* row = lstVariables->currentItem();
  if (lstVariables->topLevelItemCount() == 0 || row == nullptr) return true;
  const std::string name = FromQt(row->text(1));
  MetadataRec& meta = State().Data.Metadata;
  if (CurrentVar != 0 && !OpenForm && name == meta.Var[CurrentVar].Name) return true;
  int32_t i = 0;
  for (int32_t v = 1; v <= meta.NVar; ++v) {
    if (meta.Var[v].Name == name) {
      i = v;
      break;
    }
  }
  if (!OpenForm && i == CurrentVar) return true;

  // 4: changed rules are kept in a file before the switch.
  if (CurrentVar != 0 && BoxesChanged()) {
    VarRec& var = meta.Var[CurrentVar];
    const int32_t answer =
        Messages().Box("Recode information has been changed\r\nSave recodefile?", kMsgYesNo, kRecodeTitle);
    bool kept = false;
    if (answer == kAnswerYes) {
      // Starts as the variable's present file name, to be offered in the dialog, and comes back as
      // the chosen name or empty after a cancel.
      std::string chosen = var.RecodeFile;
      if (!BewaarRecodeFile(chosen, true)) {
        // The list already shows the new row, so the selection is put back on the variable whose
        // rules are still in the boxes.
        SelectRowOf(CurrentVar);
        return false;
      }
      // A cancelled dialog counts as No.
      if (!chosen.empty()) {
        var.RecodeFile = chosen;
        kept = true;
      }
    }
    if (!kept) {
      // The rules are always kept in a file.
      std::string fixed = State().Fn.TempDir + "/ZE" + std::to_string(CurrentVar) + ".grc";
      if (!BewaarRecodeFile(fixed, false)) {
        // The rules could not be kept: the user stays on the variable.
        SelectRowOf(CurrentVar);
        return false;
      }
      var.RecodeFile = fixed;
    }
  }

  // 5-8: the boxes of variable i.
  CurrentVar = i;
  const VarRec& var = meta.Var[i];
  cmdTruncate->setEnabled(var.Truncable);
  cmdUndo->setEnabled(var.Recoded);
  // This empties the rules and the missing values but leaves the codelist box alone, so that is
  // cleared separately and the base values are then taken again.
  LeesRecodeFile("");
  txtCodelist->clear();
  MarkUnchanged();
  // A truncated variable is also marked Recoded but has no rules behind it, so its boxes stay
  // empty.
  if (var.Recoded && var.TruncDigits == 0) {
    LeesRecodeFile(var.RecodeFile);
    // Set after the file has been read, so the codelist stored with the variable wins over one
    // named in the file.
    txtCodelist->setText(ToQt(var.RecodeCodelist));
    // With the cursor at the end, the file name at the tail of a long path stays in view.
    txtCodelist->setCursorPosition(static_cast<int>(txtCodelist->text().size()));
    // Filling the codelist box of a recoded variable is no edit.
    baseCodelist_ = txtCodelist->text();
  }
  txtWarning->clear();
  return true;
}

// Fills the boxes from a recode file, or resets them when the name is empty. A failed read returns
// false with the boxes and the base values unchanged.
bool frmGlobalRecode::LeesRecodeFile(const std::string& fileName) {
  if (fileName.empty()) {
    txtRecodeFile->clear();
    txtMiss1->clear();
    txtMiss2->clear();
    lblFileName->setText(QString::fromLatin1(kEditBoxCaption));
    MarkUnchanged();
    return true;
  }
  // The file is read whole before any box changes.
  RecodeBoxes boxes;
  std::vector<RecodeFileNote> notes;
  if (!ReadRecodeFile(fileName, boxes, notes)) {
    Error("Unable to read recode file " + fileName);
    return false;
  }
  for (const RecodeFileNote& note : notes) Messages().Box(note.text, note.style, kAppTitle);
  SetRuleText(boxes.rules);
  txtMiss1->setText(ToQt(boxes.missing1));
  txtMiss2->setText(ToQt(boxes.missing2));
  // A file that names no codelist leaves the present entry in the box.
  if (boxes.hasCodelist) txtCodelist->setText(ToQt(boxes.codelist));
  MarkUnchanged();
  lblFileName->setText(ToQt(fileName));
  return true;
}

// There are three outcomes: true with fileName set to the file written, true with fileName empty
// when the dialog gave no name, and false with fileName unchanged when writing failed. A caller
// that asks has to test for the empty name as well as the result.
bool frmGlobalRecode::BewaarRecodeFile(std::string& fileName, bool ask) {
  std::string target = fileName;
  if (ask) {
    bool cancelled = false;
    target = AskFileName(this, "Recode files *.grc|*.grc", "Save global recode file", 0, 0, fileName, cancelled,
                         false);
    if (target.empty()) {
      fileName.clear();
      return true;
    }
  }
  // New file, then rename: an entry planted under a fixed name is replaced,
  // never followed.
  if (!WriteRecodeFile(target, Boxes())) {
    Error("Unable to write recode file " + target);
    return false;
  }
  fileName = target;
  return true;
}

void frmGlobalRecode::UpdateLstVariables() {
  if (CurrentVar < 1) return;
  QTreeWidgetItem* row = RowOf(CurrentVar);
  if (row == nullptr) return;
  const VarRec& var = State().Data.Metadata.Var[CurrentVar];
  const char* marker = var.TruncDigits > 0 ? "T" : var.Recoded ? "R" : "";
  row->setText(0, QString::fromLatin1(marker));
  // The normal text colour is set explicitly, because a row that was red before an undo would
  // otherwise stay red.
  const QBrush colour = *marker != '\0' ? QBrush(Qt::red) : QBrush(palette().color(QPalette::Text));
  row->setForeground(0, colour);
  row->setForeground(1, colour);
}

// Both callers run this before they call the engine, so the sliders go back to 50 and the
// household risk becomes invalid even when the recode then fails.
void frmGlobalRecode::ResetRiskState() {
  ZeVirekData& d = State().Data;
  d.HHRiskValid = false;
  for (int32_t t = 1; t <= d.NRiskTables && t <= kMaxRiskTables; ++t) {
    d.RiskTables[t].IndSliderPos = 50;
    d.RiskTables[t].HHSliderPos = 50;
  }
}

// Brings the record, the row marker and the Undo button into line with an engine that holds no
// recode for the variable. The fields come first, since UpdateLstVariables derives the marker from
// them.
void frmGlobalRecode::ShowUnrecoded(VarRec& var) {
  var.Recoded = false;
  var.TruncDigits = 0;
  UpdateLstVariables();
  cmdUndo->setEnabled(false);
}

// Expects var to be the record of CurrentVar, as the engine call goes by the number and the rest
// by the record. A variable without PRAM is left alone and brings up no message.
void frmGlobalRecode::SwitchPramOff(VarRec& var) {
  // The engine sized the PRAM percentages to the code list the recode has
  // just changed: they would fall on other codes.
  if (var.PramOption <= 0) return;
  {
    // The inner block ends the busy scope before the message box opens.
    WorkbenchBusyScope busy;
    engine_.SetPramVar(CurrentVar, -1, true);
  }
  var.PramOption = 0;
  var.PramBandwidth = 0;
  Messages().Box("PRAM of " + var.Name + " has been switched off; specify it again for its new codes",
                 kMsgInformation, kAppTitle);
}

void frmGlobalRecode::cmdApply_Click() {
  if (CurrentVar < 1) return;
  VarRec& var = State().Data.Metadata.Var[CurrentVar];
  ResetRiskState();
  const std::string rules = CleanRuleText(SentText(txtRecodeFile));
  // The cleaned text goes back into the box so that the line and position the engine reports refer
  // to the text the user sees.
  SetRuleText(rules);
  int32_t errorType = 0, errorLine = 0, errorPos = 0;
  std::string warning;
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = engine_.DoRecode(CurrentVar, rules, FromQt(txtMiss1->text()), FromQt(txtMiss2->text()), errorType,
                          errorLine, errorPos, warning);
  }
  if (ok) {
    // The base values are not renewed here, so rules edited before Apply still bring up the save
    // question when the user leaves the variable.
    var.Recoded = true;
    // A recode takes the place of an earlier truncation, so the marker changes from "T" to "R".
    var.TruncDigits = 0;
    var.RecodeCodelist = FromQt(txtCodelist->text());
    UpdateLstVariables();
    cmdUndo->setEnabled(true);
    txtWarning->setPlainText(ToQt(warning));
    SwitchPramOff(var);
    return;
  }
  // Every failure but a refusal of the call leaves the variable unrecoded
  // in the engine.
  if (errorType != 2002 && errorType != 2005) ShowUnrecoded(var);
  const std::string place = "line" + NumberText(errorLine) + " pos " + NumberText(errorPos);
  std::string text = ErrorText(errorType);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  txtWarning->setPlainText(ToQt(text + " error in recoding; " + place));
  SwitchPramOff(var);
  Error("Error in recoding; " + place + "\r\nNo recoding done");
  txtRecodeFile->setFocus();
  const size_t offset = FaultOffset(rules, errorLine, errorPos);
  // When no offset can be found for the reported place, the cursor stays where it is.
  if (offset != std::string::npos) {
    QTextCursor cursor = txtRecodeFile->textCursor();
    cursor.setPosition(CharIndexOfByte(txtRecodeFile->toPlainText(), offset));
    txtRecodeFile->setTextCursor(cursor);
  }
}

void frmGlobalRecode::cmdTruncate_Click() {
  if (CurrentVar < 1) return;
  VarRec& var = State().Data.Metadata.Var[CurrentVar];
  // The input dialog opens just below the button.
  const int left = PixelsToTwips(x(), this) + PixelsToTwips(frmRecode->x(), this) +
                   PixelsToTwips(cmdTruncate->x(), this);
  const int top = PixelsToTwips(y(), this) + PixelsToTwips(frmRecode->y(), this) +
                  PixelsToTwips(cmdTruncate->y() + cmdTruncate->height(), this) + 315;
  const std::string answer = InputValue("Truncate", "Number of Digits", "1", top, left, this);
  ResetRiskState();
  int32_t n = 0;
  // Zero digits would change nothing and is treated like input that is not a whole number.
  if (!BoxWholeNumber(answer, n) || n == 0) {
    Messages().Box("Illegal input! No truncation", kMsgInformation, kAppTitle);
    return;
  }
  // At least one digit has to remain: for a field of width 4, 3 is accepted and 4 is refused.
  if (n >= var.Length) {
    Error("You cannot truncate more digits that the width of the field.\r\nNo truncation");
    return;
  }
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = engine_.DoTruncate(CurrentVar, n);
  }
  if (!ok) {
    ShowUnrecoded(var);
    SwitchPramOff(var);
    Error("Truncate failed\r\nNo truncation");
    return;
  }
  var.Recoded = true;
  var.TruncDigits = n;
  UpdateLstVariables();
  SwitchPramOff(var);
  // Loads the same variable again: edited rules are offered for saving, then the boxes are
  // emptied. TruncDigits has to be set before this, or the old recode file would be read back in.
  ZoekVar(true);
  cmdUndo->setEnabled(true);
}

void frmGlobalRecode::cmdUndo_Click() {
  if (CurrentVar < 1) return;
  VarRec& var = State().Data.Metadata.Var[CurrentVar];
  bool ok = false;
  {
    WorkbenchBusyScope busy;
    ok = engine_.UndoRecode(CurrentVar);
  }
  if (!ok) {
    Error("Unknown error when undoing recode");
    return;
  }
  // Reached only after the engine has undone the recode; on a failure the record and the marker
  // stay. The rules remain in the boxes and can be applied again.
  var.Recoded = false;
  var.TruncDigits = 0;
  UpdateLstVariables();
  cmdUndo->setEnabled(false);
  SwitchPramOff(var);
}

// Reading only fills the boxes; the variable itself changes when Apply is pressed. After a failed
// read the stored file name stays as it was.
void frmGlobalRecode::cmdRead_Click() {
  bool cancelled = false;
  const std::string name =
      AskFileName(this, "Recode files (*.grc)|*.grc", "Recode files", 0, 0, "", cancelled, true);
  if (!LeesRecodeFile(name)) return;
  if (CurrentVar >= 1) State().Data.Metadata.Var[CurrentVar].RecodeFile = name;
}

void frmGlobalRecode::cmdSeachCodelist_Click() {
  bool cancelled = false;
  const std::string name =
      AskFileName(this, "CodeList files (*.cdl)|*.cdl", "CodeList files", 0, 0, "", cancelled, true);
  txtCodelist->setText(ToQt(name));
  txtCodelist->setCursorPosition(static_cast<int>(txtCodelist->text().size()));
  if (CurrentVar >= 1) State().Data.Metadata.Var[CurrentVar].RecodeCodelist = name;
}

void frmGlobalRecode::cmdClose_Click() {
  // Passing true makes ZoekVar save edits of the variable that is still selected; if they cannot
  // be written, the window stays open.
  if (!ZoekVar(true)) return;
  accept();
}

// Qt ends a dialog through done for both accept and reject, so the recodes reach the tables
// whichever way the window is closed. The flag is raised before the engine call, so a second call
// does not apply them again.
void frmGlobalRecode::done(int result) {
  if (!applied_) {
    applied_ = true;
    // The engine rebuilds the recoded tables; no busy window is open, so its
    // progress is dropped.
    WorkbenchBusyScope busy;
    engine_.ApplyRecode();
  }
  QDialog::done(result);
}

}  // namespace zev::gui
