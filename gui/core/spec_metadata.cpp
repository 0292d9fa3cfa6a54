// The metadata editor; see spec_metadata.h.
#include "gui/core/spec_metadata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "gui/core/ask_file_name.h"
#include "gui/core/dlg_virek_input.h"
#include "gui/core/frm_generate_param.h"
#include "gui/core/logbook.h"
#include "gui/core/metadata_check.h"
#include "gui/core/metadata_file.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/spss_bridge.h"
#include "gui/core/text_helpers.h"
#include "gui/core/variable_edit.h"
#include "gui/core/widget_helpers.h"

namespace zev::gui {
namespace {

// The SPSS frame sits here while nobody picks (twips).
constexpr int kOutOfView = -20000;

// The text spells out the limit while the callers test kMaxVars, so the two have to change
// together.
void TooManyVariables() { Messages().Box("No more than 450 variables are allowed", kMsgCritical, kAppTitle); }

}  // namespace

// What CancelButton_Click puts back. The dialog edits State() directly, record by record and at
// each change of file type, so undoing needs a full copy. showEvent takes it once; without a data
// file there is none.
struct Specmetadata::Backup {
  MetadataRec metadata;
  int32_t fileType = 0;
  std::string separator;
};

// FindMetadataFault returns true when it finds nothing wrong. The fault details are dropped here;
// CheckMeta runs the same check and reports them.
bool MetadataIsValid() {
  MetaFault fault;
  return FindMetadataFault(State().Data.Metadata, State().Kel.FileType, fault);
}

// The window hints leave a title bar without a close button, yet Escape still arrives through
// reject(). Centring comes after SizeTwips and FitToText because it uses the resulting width() and
// height().
Specmetadata::Specmetadata(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("Specmetadata"));
  setWindowTitle(QStringLiteral("Specify metadata"));
  SizeTwips(this, 8055, 5505);
  BuildControls();

  // The load.
  filling_ = true;
  // Item i is the weight i, so ShowVariable and StoreCurrent use the index as the value. Another
  // first item or step would break both.
  for (int i = 0; i <= 100; ++i) cmbLocalSuppressWeight->addItem(QString::number(i));
  filling_ = false;
  FitToText(this);
  if (parent != nullptr) move(parent->geometry().center() - QPoint(width() / 2, height() / 2));
  // 0 means that no variable is shown. SelectVariable(1) begins with StoreCurrent, which then
  // returns at once instead of writing the still empty controls over the first record.
  current_ = 0;
  // Has to precede SelectVariable: it sets spssMode_, which ShowVariable reads, and resets the
  // codelist box that ShowVariable then fills.
  LayoutForKind();
  FillList();
  if (State().Data.Metadata.NVar > 0) SelectVariable(1);
}

// Defined here because Backup is complete only in this file, and the unique_ptr holding it needs
// the full type to delete it.
Specmetadata::~Specmetadata() = default;

// Creates all controls first and connects them last, so no handler can meet a control that does
// not exist yet. Each control has a Qt parent, which deletes it.
void Specmetadata::BuildControls() {
  // Positions are relative to the parent, so a control in a frame counts from the frame's corner,
  // not the dialog's.
  auto at = [](QWidget* w, QWidget* parent, const char* name, int left, int top, int width, int height) {
    w->setParent(parent);
    PlaceTwips(w, name, left, top, width, height);
  };
  // The pointer is kept only for labels that are later hidden, enabled or placed anew; the others
  // just live with their parent.
  auto label = [&](QWidget* parent, const char* name, const char* text, int left, int top, int width) {
    auto* l = new QLabel(QString::fromLatin1(text));
    at(l, parent, name, left, top, width, 285);
    return l;
  };
  cmbFileType = new QComboBox;
  at(cmbFileType, this, "cmbFileType", 120, 120, 2415, 315);
  // The order is fixed by FileType, which is the index plus one: "Fixed format" at 0 is kind 1,
  // "SPSS system file" at 3 is kind 4.
  cmbFileType->addItems({QStringLiteral("Fixed format"), QStringLiteral("Free format"),
                         QStringLiteral("Free with meta"), QStringLiteral("SPSS system file")});
  lblSeparator = label(this, "lblSeparator", "Separator", 120, 540, 1000);
  txtSeparator = new QLineEdit;
  at(txtSeparator, this, "txtSeparator", 1200, 510, 600, 315);
  lstVariables = new QListWidget;
  at(lstVariables, this, "lstVariables", 120, 600, 2415, 4125);
  MarkRunTimeText(lstVariables);  // the variable names

  const int buttons = 4800;
  cmdNew = new QPushButton(QStringLiteral("&New"));
  at(cmdNew, this, "cmdNew", 120, buttons, 600, 375);
  cmdDelete = new QPushButton(QStringLiteral("&Delete"));
  at(cmdDelete, this, "cmdDelete", 750, buttons, 660, 375);
  cmdUp = new QPushButton;
  at(cmdUp, this, "cmdUp", 1440, buttons, 360, 375);
  cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  cmdDown = new QPushButton;
  at(cmdDown, this, "cmdDown", 1830, buttons, 360, 375);
  cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  cmdGenerate = new QPushButton(QStringLiteral("Generate"));
  at(cmdGenerate, this, "cmdGenerate", 2640, buttons, 1100, 375);

  fraAttributes = new QGroupBox(QStringLiteral("Attributes"));
  at(fraAttributes, this, "fraAttributes", 2640, 60, 2655, 1740);
  label(fraAttributes, "lblName", "Name:", 120, 300, 1000);
  VarName = new QLineEdit;
  at(VarName, fraAttributes, "VarName", 1440, 270, 1095, 315);
  lblStartPos = label(fraAttributes, "lblStartPos", "Starting position:", 120, 660, 1320);
  VarStartPos = new QLineEdit;
  at(VarStartPos, fraAttributes, "VarStartPos", 1440, 630, 700, 315);
  label(fraAttributes, "lblLength", "Length:", 120, 1020, 1000);
  VarLength = new QLineEdit;
  at(VarLength, fraAttributes, "VarLength", 1440, 990, 700, 315);
  label(fraAttributes, "lblDecimals", "Decimals:", 120, 1380, 1000);
  VarDecimals = new QLineEdit;
  at(VarDecimals, fraAttributes, "VarDecimals", 1440, 1350, 700, 315);

  fraOptions = new QGroupBox(QStringLiteral("Options for Virek"));
  at(fraOptions, this, "fraOptions", 5400, 60, 2535, 1740);
  lblIdLevel = label(fraOptions, "lblIdLevel", "Identification level:", 120, 300, 2300);
  cmbIdLevel = new QComboBox;
  at(cmbIdLevel, fraOptions, "cmbIdLevel", 120, 600, 900, 315);
  // As with the weights, the index itself is the level, 0 to 5.
  for (int i = 0; i <= 5; ++i) cmbIdLevel->addItem(QString::number(i));
  lblSuppressWeight = label(fraOptions, "lblSuppressWeight", "Weight for local suppression:", 120, 960, 2350);
  lblSuppressWeight->setWordWrap(true);
  // Placed a second time to get a height of 420 instead of the 285 that label() gives, as the text
  // wraps.
  PlaceTwips(lblSuppressWeight, "lblSuppressWeight", 120, 960, 2350, 420);
  cmbLocalSuppressWeight = new QComboBox;
  at(cmbLocalSuppressWeight, fraOptions, "cmbLocalSuppressWeight", 120, 1380, 900, 315);

  fraType = new QGroupBox(QStringLiteral("Variable Type"));
  at(fraType, this, "fraType", 2640, 1860, 2655, 1620);
  // The positions carry meaning: 0, 1 and 2 are read back as IsHHIdent, IsHHVar and IsWeight, and
  // 3 as none of them. The buttons exclude each other because they share one parent.
  const char* types[4] = {"HH Identifier", "HH Variable", "Weight", "other"};
  for (int i = 0; i < 4; ++i) {
    optStatus[i] = new QRadioButton(QString::fromLatin1(types[i]));
    at(optStatus[i], fraType, QStringLiteral("optStatus_%1").arg(i).toLatin1().constData(), 120, 270 + 300 * i,
       1260, 285);
  }
  chkCategorical = new QCheckBox(QStringLiteral("Categorical"));
  at(chkCategorical, fraType, "chkCategorical", 1380, 270, 1260, 285);
  chkNumerical = new QCheckBox(QStringLiteral("Numerical"));
  at(chkNumerical, fraType, "chkNumerical", 1380, 570, 1260, 285);

  fraCategories = new QGroupBox(QStringLiteral("Categories"));
  at(fraCategories, this, "fraCategories", 5400, 1860, 2535, 1620);
  chkTrunc = new QCheckBox(QStringLiteral("Truncation allowed"));
  at(chkTrunc, fraCategories, "chkTrunc", 120, 270, 2300, 285);
  chkCodelistFile = new QCheckBox(QStringLiteral("Codelistfile"));
  at(chkCodelistFile, fraCategories, "chkCodelistFile", 120, 600, 2300, 285);
  txtCodelist = new QLineEdit;
  at(txtCodelist, fraCategories, "txtCodelist", 120, 960, 1860, 315);
  cmdCodelistfile = new QPushButton(QStringLiteral("..."));
  at(cmdCodelistfile, fraCategories, "cmdCodelistfile", 2040, 960, 375, 315);

  fraMissings = new QGroupBox(QStringLiteral("Missings"));
  at(fraMissings, this, "fraMissings", 2640, 3540, 2655, 1140);
  lblMiss1 = label(fraMissings, "lblMiss1", "1:", 120, 330, 300);
  txtMiss1 = new QLineEdit;
  at(txtMiss1, fraMissings, "txtMiss1", 480, 300, 1500, 315);
  lblMiss2 = label(fraMissings, "lblMiss2", "2:", 120, 720, 300);
  txtMiss2 = new QLineEdit;
  at(txtMiss2, fraMissings, "txtMiss2", 480, 690, 1500, 315);

  label(this, "lblRelated", "Related to", 5400, 3600, 2400);
  cmbRelated = new QComboBox;
  at(cmbRelated, this, "cmbRelated", 5400, 3900, 2535, 315);
  MarkRunTimeText(cmbRelated);  // the variable names

  OKButton = new QPushButton(QStringLiteral("OK"));
  at(OKButton, this, "OKButton", 5400, buttons, 1200, 375);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"));
  at(CancelButton, this, "CancelButton", 6735, buttons, 1200, 375);

  frmSPSSVariables = new QGroupBox(QStringLiteral(" SPSS variables"));
  // The frame is never hidden, only moved: it starts far to the left of the window and
  // SetSpssFrameVisible changes its x alone.
  at(frmSPSSVariables, this, "frmSPSSVariables", kOutOfView, 60, 3400, 4665);
  lstSPSSVar = new QListWidget;
  at(lstSPSSVar, frmSPSSVariables, "lstSPSSVar", 120, 300, 3160, 3720);
  MarkRunTimeText(lstSPSSVar);  // the names of the SPSS dictionary
  // In this mode a click toggles one row and leaves the others, so several variables can be picked
  // without a modifier key.
  lstSPSSVar->setSelectionMode(QAbstractItemView::MultiSelection);
  cmdSPSSOK = new QPushButton(QStringLiteral("OK"));
  at(cmdSPSSOK, frmSPSSVariables, "cmdSPSSOK", 120, 4140, 1200, 375);
  cmdSPSSCancel = new QPushButton(QStringLiteral("Cancel"));
  at(cmdSPSSCancel, frmSPSSVariables, "cmdSPSSCancel", 2080, 4140, 1200, 375);

  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
  connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
  connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
  connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
  connect(cmdCodelistfile, &QPushButton::clicked, this, [this] { cmdCodelistfile_Click(); });
  connect(cmdSPSSOK, &QPushButton::clicked, this, [this] { cmdSPSSOK_Click(); });
  connect(cmdSPSSCancel, &QPushButton::clicked, this, [this] { cmdSPSSCancel_Click(); });
  // This signal also fires when code clears the list or sets the row, which is why such code
  // raises filling_ and ListSelectionChanged tests it.
  connect(lstVariables, &QListWidget::currentRowChanged, this, [this] { ListSelectionChanged(); });
  // The list follows the name while it is typed; the record itself keeps the old name until
  // StoreCurrent runs. Text set by ShowVariable is kept out by filling_.
  connect(VarName, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (filling_ || current_ < 1 || current_ > lstVariables->count()) return;
    lstVariables->item(current_ - 1)->setText(text);
  });
  // textEdited reports typing only, so the setText calls in LayoutForKind and cmdGenerate_Click do
  // not pass through here. The typed text reaches Kel.Separator in OKButton_Click.
  connect(txtSeparator, &QLineEdit::textEdited, this, [this] { changed_ = true; });
  // activated also fires when the user picks the entry already chosen, so the kinds are compared
  // before anything counts as changed.
  connect(cmbFileType, &QComboBox::activated, this, [this](int index) {
    const int32_t kind = index + 1;
    if (kind != State().Kel.FileType) changed_ = true;
    // The shown variable is stored before the layout changes the controls
    // (the codelist box among them) and shown again after it.
    StoreCurrent();
    State().Kel.FileType = kind;
    LayoutForKind();
    ShowVariable(current_);
  });
  // clicked is sent for user actions, not for setChecked, so the boxes that ApplyCategoryRules
  // sets itself do not call it again from within.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(chkCategorical), static_cast<QAbstractButton*>(chkNumerical),
                             static_cast<QAbstractButton*>(optStatus[0]), static_cast<QAbstractButton*>(optStatus[1]),
                             static_cast<QAbstractButton*>(optStatus[2]), static_cast<QAbstractButton*>(optStatus[3])}) {
    connect(b, &QAbstractButton::clicked, this, [this] {
      if (!filling_) ApplyCategoryRules();
    });
  }
  connect(chkCodelistFile, &QAbstractButton::clicked, this, [this] {
    if (!filling_) ApplyCodelistRule();
  });
}

// Raised when shown, because at x 1920 it overlaps the list and the frames beside it.
void Specmetadata::SetSpssFrameVisible(bool visible) {
  frmSPSSVariables->move(TwipsToPixels(visible ? 1920 : kOutOfView, this), frmSPSSVariables->y());
  if (visible) frmSPSSVariables->raise();
}

// Arranges the controls for Kel.FileType: 1 fixed, 2 free, 3 free with meta, 4 SPSS. It resets the
// codelist box whatever the variable holds, so a caller with a variable on show must call
// ShowVariable afterwards.
void Specmetadata::LayoutForKind() {
  const ZeKelVirekData& kel = State().Kel;
  const int32_t kind = kel.FileType;
  lblSeparator->hide();
  txtSeparator->hide();
  cmdGenerate->setEnabled(false);
  auto placeList = [this](int top, int height) {
    lstVariables->setGeometry(TwipsToPixels(120, this), TwipsToPixels(top, this), TwipsToPixels(2415, this),
                              TwipsToPixels(height, this));
  };
  // The kind can be chosen here only when FilesChosen is 1; otherwise its box is hidden and the
  // list moves up into the space.
  if (kel.FilesChosen == 1) {
    cmbFileType->show();
    filling_ = true;
    // A kind outside 1 to 4 gives -1, which leaves the box without a selection.
    cmbFileType->setCurrentIndex(kind >= 1 && kind <= 4 ? kind - 1 : -1);
    filling_ = false;
    if (kind == 2 || kind == 3) {
      // Starts lower to clear the separator box, which ends at 510 + 315 = 825. The bottom stays
      // put: 960 + 3765 and 600 + 4125 are both 4725, just above the buttons at 4800.
      placeList(960, 3765);
      lblSeparator->show();
      txtSeparator->show();
      txtSeparator->setText(ToQt(kel.Separator));
      cmdGenerate->setEnabled(kind == 3);
    } else {
      placeList(600, 4125);
    }
  } else {
    cmbFileType->hide();
    placeList(120, 4545);
  }
  lblStartPos->setVisible(kind == 1);
  VarStartPos->setVisible(kind == 1);
  SetSpssFrameVisible(false);
  spssMode_ = kind == 4;
  // Once the kind is SPSS it cannot be changed again in this dialog; Cancel brings back the kind
  // it was opened with.
  cmbFileType->setEnabled(!spssMode_);
  // For SPSS these values are taken from the system file's variables in cmdSPSSOK_Click, so they
  // are shown but not edited.
  for (QWidget* w : {static_cast<QWidget*>(VarName), static_cast<QWidget*>(VarLength),
                     static_cast<QWidget*>(VarDecimals), static_cast<QWidget*>(txtMiss1),
                     static_cast<QWidget*>(txtMiss2), static_cast<QWidget*>(txtCodelist)}) {
    SetEnabledLook(w, !spssMode_);
  }
  filling_ = true;
  // The partial state is neither on nor off. ApplyCodelistRule and StoreCurrent both ask for
  // Checked, so an SPSS variable is read as having no codelist file. ShowVariable and
  // ApplyCategoryRules leave the box alone in this mode.
  if (spssMode_) {
    chkCodelistFile->setTristate(true);
    chkCodelistFile->setCheckState(Qt::PartiallyChecked);
    chkCodelistFile->setEnabled(false);
  } else {
    chkCodelistFile->setTristate(false);
    chkCodelistFile->setCheckState(Qt::Unchecked);
    chkCodelistFile->setEnabled(true);
  }
  filling_ = false;
  cmdUp->setVisible(true);
  cmdDown->setVisible(true);
  FollowMissingBoxes();
}

// Rebuilds both name lists from the metadata. Variable i is row i - 1 in lstVariables but item i
// in cmbRelated, where "--none--" takes index 0. No selection is restored, so the callers set
// current_ to 0 and select again.
void Specmetadata::FillList() {
  const MetadataRec& meta = State().Data.Metadata;
  filling_ = true;
  lstVariables->clear();
  cmbRelated->clear();
  cmbRelated->addItem(QStringLiteral("--none--"));
  for (int32_t i = 1; i <= meta.NVar; ++i) {
    lstVariables->addItem(ToQt(meta.Var[i].Name));
    cmbRelated->addItem(ToQt(meta.Var[i].Name));
  }
  filling_ = false;
}

// A tick counts only while the box is enabled, so a variable that is not categorical loses access
// to the codelist even if its tick remains.
void Specmetadata::ApplyCodelistRule() {
  const bool on = chkCodelistFile->isEnabled() && chkCodelistFile->checkState() == Qt::Checked;
  txtCodelist->setEnabled(on && !spssMode_);
  cmdCodelistfile->setEnabled(on);
}

// Makes the enabled controls agree with the variable type and the Categorical box. The type can
// change that box after the controls below it were set, hence a second pass. Example: with
// Categorical ticked, choosing Weight enables the identification level in pass one and then clears
// the tick; pass two disables the level again. The type rules give the same result the second
// time, so two passes are enough.
void Specmetadata::ApplyCategoryRules() {
  for (int pass = 0; pass < 2; ++pass) {
    const bool categorical = chkCategorical->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbIdLevel), static_cast<QWidget*>(cmbLocalSuppressWeight),
                       static_cast<QWidget*>(lblIdLevel), static_cast<QWidget*>(lblSuppressWeight),
                       static_cast<QWidget*>(chkTrunc)}) {
      w->setEnabled(categorical);
    }
    if (!spssMode_) chkCodelistFile->setEnabled(categorical);
    ApplyCodelistRule();
    const bool before = chkCategorical->isChecked();
    const bool beforeNumeric = chkNumerical->isChecked();
    // A weight is always numerical and never categorical. The Numerical box stays enabled, but
    // clearing it runs these rules, which tick it again.
    if (optStatus[2]->isChecked()) {
      chkCategorical->setChecked(false);
      chkCategorical->setEnabled(false);
      chkNumerical->setChecked(true);
      chkNumerical->setEnabled(true);
      fraMissings->setEnabled(false);
    } else if (optStatus[0]->isChecked()) {
      chkCategorical->setChecked(false);
      chkNumerical->setChecked(false);
      chkCategorical->setEnabled(false);
      chkNumerical->setEnabled(false);
      fraMissings->setEnabled(false);
    } else {
      chkCategorical->setEnabled(true);
      chkNumerical->setEnabled(true);
      fraMissings->setEnabled(true);
    }
    FollowMissingBoxes();
    // A box the type rule changed counts as clicked: its rules run again.
    if (before == chkCategorical->isChecked() && beforeNumeric == chkNumerical->isChecked()) break;
  }
}

// Disabling fraMissings disables the boxes inside it, and isEnabled() reflects that, so the labels
// follow both the frame and the SPSS mode. Call it after either has changed.
void Specmetadata::FollowMissingBoxes() {
  // After the frame's state is set: the labels read like their boxes.
  lblMiss1->setEnabled(txtMiss1->isEnabled());
  lblMiss2->setEnabled(txtMiss2->isEnabled());
}

// Fills the controls from record v, with filling_ raised so that the handlers do not take this for
// user input, and then applies the type rules. It does not touch current_; SelectVariable keeps
// the two in step.
void Specmetadata::ShowVariable(int32_t v) {
  const MetadataRec& meta = State().Data.Metadata;
  if (v < 1 || v > meta.NVar) return;
  const VarRec& var = meta.Var[v];
  filling_ = true;
  VarName->setText(ToQt(var.Name));
  VarLength->setText(ToQt(NumberText(var.Length)));
  VarStartPos->setText(ToQt(NumberText(var.StartPos)));
  VarDecimals->setText(ToQt(NumberText(var.Decimals)));
  // The buttons allow one type, so when a record has several flags the last test wins: IsHHVar
  // together with IsWeight shows as Weight.
  int type = 3;
  if (var.IsHHIdent) type = 0;
  if (var.IsHHVar) type = 1;
  if (var.IsWeight) type = 2;
  optStatus[type]->setChecked(true);
  chkCategorical->setChecked(var.IsCategorical);
  chkNumerical->setChecked(var.IsNumeric);
  chkTrunc->setChecked(var.Truncable);
  // Values outside the lists show as the nearest entry, so a weight of 120 appears as 100, and
  // StoreCurrent then reads 100 from the control.
  cmbIdLevel->setCurrentIndex(std::clamp(var.IdLevel, 0, 5));
  cmbLocalSuppressWeight->setCurrentIndex(std::clamp(var.SuppressWeight, 0, 100));
  if (!spssMode_) chkCodelistFile->setCheckState(var.CodelistFile.empty() ? Qt::Unchecked : Qt::Checked);
  txtCodelist->setText(ToQt(var.CodelistFile));
  txtMiss1->setText(ToQt(var.Missing1));
  txtMiss2->setText(ToQt(var.Missing2));
  // Found by name. An empty name, or one that is not in the list, shows as "--none--".
  int related = 0;
  for (int i = 1; i < cmbRelated->count(); ++i) {
    if (!var.Related.empty() && FromQt(cmbRelated->itemText(i)) == var.Related) related = i;
  }
  cmbRelated->setCurrentIndex(related);
  filling_ = false;
  ApplyCategoryRules();
}

// Reads the controls back into the record at current_. Anything that moves records, changes the
// kind or leaves a variable must call it first, while current_ still matches what is shown, or set
// current_ to 0 to drop the shown values.
void Specmetadata::StoreCurrent() {
  MetadataRec& meta = State().Data.Metadata;
  if (current_ < 1 || current_ > meta.NVar) return;
  ShownVariable shown;
  shown.Name = FromQt(VarName->text());
  shown.Length = WholeNumber(FromQt(VarLength->text()));
  shown.StartPos = WholeNumber(FromQt(VarStartPos->text()));
  shown.Decimals = WholeNumber(FromQt(VarDecimals->text()));
  shown.IsHHIdent = optStatus[0]->isChecked();
  shown.IsHHVar = optStatus[1]->isChecked();
  shown.IsWeight = optStatus[2]->isChecked();
  shown.IsCategorical = chkCategorical->isChecked();
  shown.IsNumeric = chkNumerical->isChecked();
  shown.Truncable = chkTrunc->isChecked();
  // currentIndex() is -1 when nothing is selected; that counts as 0.
  shown.IdLevel = std::max(cmbIdLevel->currentIndex(), 0);
  shown.SuppressWeight = std::max(cmbLocalSuppressWeight->currentIndex(), 0);
  const int related = cmbRelated->currentIndex();
  shown.Related = related <= 0 ? "" : FromQt(cmbRelated->itemText(related));
  // The file name is kept only with an enabled, ticked box, so removing the tick drops the
  // codelist even though its name is still in the text box.
  shown.CodelistFile = chkCodelistFile->isEnabled() && chkCodelistFile->checkState() == Qt::Checked
                           ? FromQt(txtCodelist->text())
                           : "";
  shown.Missing1 = FromQt(txtMiss1->text());
  shown.Missing2 = FromQt(txtMiss2->text());
  VarRec& stored = meta.Var[current_];
  // The stored record goes in as well, since the controls do not cover all of it: Missing3, for
  // one, has no box.
  const VarRec fresh = MergeShownVariable(stored, shown, spssMode_);
  // Without this test merely stepping through the list would set changed_ and bring up the save
  // question on OK.
  if (SameEditedFields(fresh, stored)) return;
  changed_ = true;
  // An empty new name is not copied to the list.
  if (fresh.Name != stored.Name && !fresh.Name.empty() && current_ <= lstVariables->count()) {
    filling_ = true;
    lstVariables->item(current_ - 1)->setText(ToQt(fresh.Name));
    filling_ = false;
  }
  stored = fresh;
}

// The order matters: the controls are stored under the old current_ before it moves to v. The row
// is set under filling_, as ListSelectionChanged would otherwise call back into this method.
void Specmetadata::SelectVariable(int32_t v) {
  StoreCurrent();
  current_ = v;
  filling_ = true;
  lstVariables->setCurrentRow(v - 1);
  filling_ = false;
  ShowVariable(v);
}

void Specmetadata::ListSelectionChanged() {
  if (filling_) return;
  const int row = lstVariables->currentRow();
  // Qt reports row -1 when the list has no current row.
  if (row < 0) return;
  SelectVariable(row + 1);
}

// Returns true when the metadata has no fault. With ShowError it shows the message and selects the
// variable at fault, so the user lands on the fields to correct.
bool Specmetadata::CheckMeta(bool ShowError) {
  MetaFault fault;
  if (FindMetadataFault(State().Data.Metadata, State().Kel.FileType, fault)) return true;
  if (!ShowError) return false;
  switch (fault.kind) {
    // An overlap is reported without moving the selection; the other kinds go on to select
    // fault.varNo.
    case MetaFaultKind::kOverlap:
      Messages().Box(fault.message, kMsgCritical, kAppTitle);
      return false;
    case MetaFaultKind::kRelatedUnknown:
    case MetaFaultKind::kRelatedNoMissing: {
      std::string title;
      ShowMessage(fault.message, kMsgCritical, title);
      break;
    }
    default:
      Messages().Box(fault.message, kMsgOkOnly, kAppTitle);
      break;
  }
  SelectVariable(fault.varNo);
  return false;
}

// The qualified name reaches the free function; unqualified, the member would call itself.
bool Specmetadata::SchrijfRDX(const std::string& MetaDataFileName) { return zev::gui::SchrijfRDX(MetaDataFileName); }

// Qt sends this event at every showing, so activated_ limits the check and the backup to the
// first.
void Specmetadata::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  const WorkingState& s = State();
  if (s.Kel.DataFile.empty()) {
    Messages().Box("No datafile specified", kMsgCritical, kAppTitle);
    // Closed from the event loop: a window cannot end its modal run while
    // it is still being shown.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return;
  }
  // Taken before CheckMeta, which may select another variable and so store the controls into the
  // metadata. changed_ is cleared afterwards, so nothing done while opening counts as an edit.
  backup_ = std::make_unique<Backup>();
  backup_->metadata = s.Data.Metadata;
  backup_->fileType = s.Kel.FileType;
  backup_->separator = s.Kel.Separator;
  CheckMeta(true);
  changed_ = false;
}

void Specmetadata::cmdNew_Click() {
  if (spssMode_) {
    // The picker offers the variables of the system file not yet listed.
    StoreCurrent();
    lstSPSSVar->clear();
    const SpssModuleState& spss = SpssState();
    const MetadataRec& meta = State().Data.Metadata;
    // SpssVars and Var both count from 1, so the loops run up to and including the number of
    // variables.
    for (int32_t k = 1; k <= spss.NSpssVars; ++k) {
      const std::string& name = spss.SpssVars[static_cast<size_t>(k)].Name;
      bool listed = false;
      for (int32_t i = 1; i <= meta.NVar && !listed; ++i) listed = meta.Var[static_cast<size_t>(i)].Name == name;
      if (!listed) lstSPSSVar->addItem(ToQt(name));
    }
    if (lstSPSSVar->count() > 0) changed_ = true;
    SetSpssFrameVisible(true);
    return;
  }
  StoreCurrent();
  ZeVirekData& d = State().Data;
  MetadataRec& meta = d.Metadata;
  // Tested before the shift below, which writes to slot NVar + 1.
  if (meta.NVar >= kMaxVars) {
    TooManyVariables();
    return;
  }
  // The new variable goes right after the current one. With NVar 5 and current_ 2, at is 3 and
  // records 5, 4 and 3 move to 6, 5 and 4. Going from the top down keeps a record from being
  // overwritten before it is copied.
  const int32_t at = meta.NVar == 0 ? 1 : std::clamp(current_ + 1, 1, meta.NVar + 1);
  for (int32_t i = meta.NVar; i >= at; --i) meta.Var[i + 1] = meta.Var[i];
  VarRec fresh = d.EmptyVar;
  fresh.Name = "New";
  fresh.StartPos = 1;
  fresh.Length = 1;
  fresh.IsCategorical = true;
  meta.Var[at] = fresh;
  ++meta.NVar;
  changed_ = true;
  FillList();
  // The list is rebuilt and the edits were stored above, so SelectVariable has nothing to store.
  current_ = 0;
  SelectVariable(at);
}

// The shown values are not stored, as their record goes. With NVar 4 and current_ 2, records 3 and
// 4 move to 2 and 3, slot 4 is blanked and the selection stays at 2, now the former third
// variable.
void Specmetadata::cmdDelete_Click() {
  MetadataRec& meta = State().Data.Metadata;
  if (meta.NVar < 1 || current_ < 1) return;
  for (int32_t i = current_; i < meta.NVar; ++i) meta.Var[i] = meta.Var[i + 1];
  meta.Var[meta.NVar] = VarRec{};
  --meta.NVar;
  // After deleting the last record the selection falls back to the new last one, or to 0 when the
  // list is empty.
  if (current_ > meta.NVar) current_ = meta.NVar;
  changed_ = true;
  FillList();
  const int32_t keep = current_;
  // The controls still show the deleted variable; without this, SelectVariable would write it over
  // the record that took its place.
  current_ = 0;
  if (keep > 0) SelectVariable(keep);
}

void Specmetadata::cmdUp_Click() {
  MetadataRec& meta = State().Data.Metadata;
  if (current_ <= 1 || current_ > meta.NVar) return;
  // Stored before the swap, so that the edits travel with their record.
  StoreCurrent();
  std::swap(meta.Var[current_], meta.Var[current_ - 1]);
  changed_ = true;
  FillList();
  const int32_t moved = current_ - 1;
  // current_ now points at the neighbour that changed places while the controls show the moved
  // variable; storing them would overwrite the neighbour.
  current_ = 0;
  SelectVariable(moved);
}

// The mirror of cmdUp_Click, with the same order of store, swap and reset of current_.
void Specmetadata::cmdDown_Click() {
  MetadataRec& meta = State().Data.Metadata;
  if (current_ < 1 || current_ >= meta.NVar) return;
  StoreCurrent();
  std::swap(meta.Var[current_], meta.Var[current_ + 1]);
  changed_ = true;
  FillList();
  const int32_t moved = current_ + 1;
  current_ = 0;
  SelectVariable(moved);
}

void Specmetadata::cmdGenerate_Click() {
  std::string first;
  if (!ReadFirstLines(State().Kel.DataFile, 1, first)) {
    changed_ = true;
    return;
  }
  // The line end must not become part of the last field.
  if (!first.empty() && first.back() == '\n') first.pop_back();
  frmGenerateParam params(this);
  Modal().Show(params);
  // False brings up the box about the limit; the list is refilled in either case from what the
  // metadata then holds.
  if (!GenerateVariables(first, params.CSVSep, params.CSVLen, params.CVSMis)) TooManyVariables();
  txtSeparator->setText(ToQt(params.CSVSep));
  // The controls show a variable from before the generation, which must not be stored over a
  // generated one.
  current_ = 0;
  FillList();
  if (State().Data.Metadata.NVar > 0) SelectVariable(1);
  changed_ = true;
}

void Specmetadata::cmdCodelistfile_Click() {
  bool cancelled = false;
  const std::string name =
      AskFileName(this, "Codelist (*.cdl)|*.cdl", "ZE Vriek Codelist", 0, 0, "", cancelled, true);
  // Only the text box changes here; the record gets the name at the next StoreCurrent.
  txtCodelist->setText(ToQt(name));
}

// Appends the selected variables to the metadata in the order of the picker and translates each
// from its SPSS description.
void Specmetadata::cmdSPSSOK_Click() {
  ZeVirekData& d = State().Data;
  MetadataRec& meta = d.Metadata;
  const SpssModuleState& spss = SpssState();
  for (int row = 0; row < lstSPSSVar->count(); ++row) {
    if (!lstSPSSVar->item(row)->isSelected()) continue;
    const std::string name = FromQt(lstSPSSVar->item(row)->text());
    bool listed = false;
    for (int32_t i = 1; i <= meta.NVar && !listed; ++i) listed = meta.Var[static_cast<size_t>(i)].Name == name;
    if (listed) continue;
    const SpssVarRec* picked = nullptr;
    for (int32_t k = 1; k <= spss.NSpssVars; ++k) {
      if (spss.SpssVars[static_cast<size_t>(k)].Name == name) picked = &spss.SpssVars[static_cast<size_t>(k)];
    }
    if (picked == nullptr) continue;
    // Variables added before the limit was reached stay in the metadata.
    if (meta.NVar >= kMaxVars) {
      TooManyVariables();
      break;
    }
    VarRec v = d.EmptyVar;
    v.Name = name;
    v.Length = picked->Width;
    v.Decimals = picked->Decimals;
    v.Missing1 = picked->Missing[1];
    v.Missing2 = picked->Missing[2];
    v.Missing3 = picked->Missing[3];
    // Decided on the missing values of the SPSS file, so it must come before the blank filler
    // below, which would make every variable look categorical.
    v.IsCategorical = !v.Missing1.empty();
    v.IsNumeric = picked->Type == 0;
    v.IsWeight = name == spss.SpssWeightVar;
    if (v.IsCategorical) v.SuppressWeight = 50;
    if (v.IsWeight) {
      v.Missing1.clear();
      v.Missing2.clear();
      v.Missing3.clear();
    } else if (v.Missing1.empty()) {
      // A blank field (system-missing) is then missing, as for other kinds.
      v.Missing1.assign(static_cast<size_t>(std::max(0, v.Length)), ' ');
    }
    // Slots count from 1, so NVar is raised first: with three variables the new one goes to slot
    // 4.
    meta.Var[static_cast<size_t>(++meta.NVar)] = v;
    changed_ = true;
  }
  FillList();
  current_ = 0;
  if (State().Data.Metadata.NVar > 0) SelectVariable(1);
  SetSpssFrameVisible(false);
}

void Specmetadata::cmdSPSSCancel_Click() { SetSpssFrameVisible(false); }

// Compares the first two lines of the data file with the number of variables. It splits by
// Kel.Separator, not by the text box, so the caller has to copy the box there first.
bool Specmetadata::CheckFreeDatafields() {
  const ZeKelVirekData& kel = State().Kel;
  std::string lines;
  if (!ReadFirstLines(kel.DataFile, 2, lines)) {
    Messages().Box("", kMsgCritical, kAppTitle);
    return false;
  }
  if (!FreeFieldCountMatches(lines, State().Data.Metadata.NVar, kel.Separator)) {
    Messages().Box("Number of fields does not correspond to the metadata description", kMsgCritical, kAppTitle);
    return false;
  }
  return true;
}

// Stores, checks, and offers to save when something changed. A fault or a failed write keeps the
// dialog open. Answering No, or cancelling the file dialog, still accepts: the edits stay in
// State() and only the metadata file is not written.
void Specmetadata::OKButton_Click() {
  StoreCurrent();
  if (!CheckMeta(true)) return;
  if (changed_) {
    ZeKelVirekData& kel = State().Kel;
    kel.Separator = FromQt(txtSeparator->text());
    if ((kel.FileType == 2 || kel.FileType == 3) && !CheckFreeDatafields()) return;
    const int32_t answer = Messages().Box("Metadata has been changed. Save changes? ", kMsgYesNo, kAppTitle);
    changed_ = false;
    if (answer == kAnswerYes) {
      FileDialogRequest request;
      request.open = false;
      request.title = "Save VIREK metadata";
      request.filter = "VIREK metadata file (*.rdx)|*.rdx|All Files (*.*)|*.*";
      request.initialDir = kel.DataDir;
      request.initialName = kel.MetaFile;
      request.parent = this;
      const std::string name = FileDialogs().Ask(request);
      if (!name.empty()) {
        if (!SchrijfRDX(name)) {
          Messages().Box("Unable to write metadata file " + name, kMsgCritical, kAppTitle);
          // Set again so that the next OK repeats the offer to save.
          changed_ = true;
          return;
        }
        // Remembered only after a successful write, so MetaFile keeps its former name when saving
        // fails.
        kel.MetaFile = name;
      }
    }
  }
  accept();
}

// Puts back the state that showEvent copied. It ends in QDialog::reject(), since this class's own
// reject() leads back here and would recurse without end.
void Specmetadata::CancelButton_Click() {
  std::string title;
  ShowMessage("All changes have been removed", kMsgInformation, title);
  if (backup_) {
    WorkingState& s = State();
    s.Data.Metadata = backup_->metadata;
    s.Kel.FileType = backup_->fileType;
    s.Kel.Separator = backup_->separator;
  }
  QDialog::reject();
}

// Qt calls this on Escape, which thereby restores the backup just as the Cancel button does.
void Specmetadata::reject() { CancelButton_Click(); }

}  // namespace zev::gui
