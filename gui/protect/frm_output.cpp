// The window "Make the protected file"; see frm_output.h.
#include "gui/protect/frm_output.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/runtime/number_scan.h"
#include "gui/core/ask_file_name.h"
#include "gui/core/busy_guard.h"
#include "gui/core/open_microdata.h"
#include "gui/core/path_helpers.h"
#include "gui/core/program_version.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/setting_values.h"
#include "gui/core/spss_progress.h"
#include "gui/core/text_helpers.h"
#include "gui/core/var_lookup.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"
#include "gui/protect/frm_view_report.h"
#include "gui/protect/html_report.h"
#include "gui/protect/safe_metadata.h"

namespace zev::gui {
namespace {

// The weight a list cell holds: its leading number, halves to even, 0..100.
int WeightOf(const QString& cell) {
  // Rounding comes first, then the limits: "2.5" gives 2, "3.5" gives 4, "150" gives 100 and "-5"
  // gives 0. Limiting the double before the cast also keeps very large numbers within the range of
  // an int.
  const double value = std::nearbyint(LeadingNumber(FromQt(cell)));
  return static_cast<int>(std::clamp(value, 0.0, 100.0));
}

void Box(const std::string& text, int32_t icon) { Messages().Box(text, icon, kAppTitle); }

// What the report takes from the user's locale and the clock.
ReportContext CurrentReportContext() {
  ReportContext c;
  const QLocale locale = QLocale::system();
  c.DateText = FromQt(locale.toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy")));
  c.TimeText = FromQt(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  const QString point = locale.decimalPoint();
  // The report takes a single character, so a separator that is longer or outside ASCII is
  // replaced by a point.
  c.DecimalSeparator = point.size() == 1 && point[0].unicode() < 128 ? point[0].toLatin1() : '.';
  // Going through QUrl turns blanks and other special characters in the program folder into their
  // encoded form, so the address works inside HTML.
  c.StyleSheetUrl = FromQt(QUrl::fromLocalFile(ToQt(ProgramFolder() + "/ZEVIREK.css"))
                               .toString(QUrl::FullyEncoded));
  const ProgramVersionNumbers v = ProgramVersion();
  c.Major = v.major;
  c.Minor = v.minor;
  c.Revision = v.revision;
  return c;
}

}  // namespace

// Builds the controls and their connections. The rows, the suppression choice and the enabled
// states depend on the loaded data and follow in Form_Activate.
frmOutput::frmOutput(INewZeVirCtrl* engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), VirOcx(engine) {
  setObjectName(QStringLiteral("frmOutput"));
  setWindowTitle(QStringLiteral("Make the protected file"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  SizeTwips(this, 7080, 5760);

  Frame1 = new QGroupBox(QStringLiteral("Suppression "), this);
  PlaceTwips(Frame1, "Frame1", 120, 120, 3600, 4140);
  const char* const suppress[3] = {"No suppression", "Use weights", "Use entropy"};
  for (int i = 0; i < 3; ++i) {
    OptSuppress[i] = new QRadioButton(QString::fromLatin1(suppress[i]), Frame1);
    PlaceTwips(OptSuppress[i], QStringLiteral("OptSuppress_%1").arg(i).toLatin1().constData(), 240,
               300 + 300 * i, 3240, 285);
    // The signal comes from the button going on and from the one going off, so one change can run
    // EnableFrame1 twice; it only reads the present state. No option is checked in this
    // constructor, so it does not run before the list and slider exist.
    connect(OptSuppress[i], &QRadioButton::toggled, this, [this] { EnableFrame1(); });
  }
  lblSuppress = new QLabel(QStringLiteral("Suppression weight per variable"), Frame1);
  PlaceTwips(lblSuppress, "lblSuppress", 240, 1260, 3240, 255);
  lstVariables = new QTreeWidget(Frame1);
  PlaceTwips(lstVariables, "lstVariables", 240, 1560, 3240, 1980);
  lstVariables->setRootIsDecorated(false);
  lstVariables->setUniformRowHeights(true);
  lstVariables->setSelectionMode(QAbstractItemView::SingleSelection);
  sldSuppress = new QSlider(Qt::Horizontal, Frame1);
  PlaceTwips(sldSuppress, "sldSuppress", 240, 3600, 3240, 420);
  sldSuppress->setRange(0, 100);
  sldSuppress->setTickPosition(QSlider::TicksBelow);
  sldSuppress->setTickInterval(10);
  // Every change stores the value, so a mouse move over the slider, which
  // would store the same value again, needs no mouse tracking.
  connect(sldSuppress, &QSlider::valueChanged, this, [this] { StoreRowWeight(); });
  connect(lstVariables, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { lstVariables_Click(lstVariables->indexOfTopLevelItem(item)); });
  connect(lstVariables, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Keys move the current row as a click does.
    const int row = lstVariables->indexOfTopLevelItem(item);
    // A mouse click also changes the current row, so both signals arrive. The comparison with
    // CurRow ends the chain: lstVariables_Click sets CurRow before it moves the current item, and
    // the signal from that move then finds them equal.
    if (item != nullptr && row != CurRow) lstVariables_Click(row);
  });

  frmHouseHoldID = new QGroupBox(QStringLiteral("HHIdent"), this);
  PlaceTwips(frmHouseHoldID, "frmHouseHoldID", 3840, 120, 3120, 1320);
  const char* const hh[3] = {"Keep in safe file", "Change into sequence number", "Remove from safe file"};
  for (int i = 0; i < 3; ++i) {
    optHHIdent[i] = new QRadioButton(QString::fromLatin1(hh[i]), frmHouseHoldID);
    PlaceTwips(optHHIdent[i], QStringLiteral("optHHIdent_%1").arg(i).toLatin1().constData(), 120,
               300 + 300 * i, 2880, 285);
  }
  // A choice is made at once, so Choices finds one even when Form_Activate disables this group for
  // data without a household identifier.
  optHHIdent[0]->setChecked(true);
  chkRandomOutput = new QCheckBox(QStringLiteral("Write records in random order"), this);
  PlaceTwips(chkRandomOutput, "chkRandomOutput", 3840, 1620, 3120, 300);
  chkRisk = new QCheckBox(QStringLiteral("Add Risk to Output File"), this);
  PlaceTwips(chkRisk, "chkRisk", 3840, 1980, 3120, 300);
  connect(chkRisk, &QCheckBox::clicked, this, [this] { chkRisk_Click(); });
  lblWriteFile = new QLabel(this);
  PlaceTwips(lblWriteFile, "lblWriteFile", 120, 4380, 6840, 255);
  ProgressBar1 = new QProgressBar(this);
  PlaceTwips(ProgressBar1, "ProgressBar1", 120, 4680, 6840, 300);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  PlaceTwips(cmdCancel, "cmdCancel", 3960, 5160, 1440, 420);
  cmdMakeFile = new QPushButton(QStringLiteral("&Make file"), this);
  PlaceTwips(cmdMakeFile, "cmdMakeFile", 5520, 5160, 1440, 420);
  cmdMakeFile->setDefault(true);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdMakeFile, &QPushButton::clicked, this, [this] { cmdMakeFile_Click(); });

  MarkRunTimeText(lblWriteFile);

  // The load: the columns take 0.57 and 0.3 of the list's width.
  lstVariables->setColumnCount(2);
  lstVariables->setHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Prior.")});
  lstVariables->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  auto columns = [this] {
    lstVariables->setColumnWidth(0, static_cast<int>(lstVariables->width() * 0.57));
    lstVariables->setColumnWidth(1, static_cast<int>(lstVariables->width() * 0.3));
  };
  columns();
  lstVariables->clear();
  // When hidden, the box stays unchecked, and Choices then reports no risk output.
  chkRisk->setVisible(State().Data.HasRiskTable && State().Kel.TestMode);
  FitToText(this, columns);
  if (parent != nullptr) move(parent->geometry().center() - QPoint(width() / 2, height() / 2));
}

// Both show and exec pass through here, which lets Form_Activate fill the window once, before it
// is first seen. Later calls go straight to QDialog.
void frmOutput::setVisible(bool visible) {
  if (visible && !activated_) {
    activated_ = true;
    if (!Form_Activate()) {
      // Closed from the event loop, unseen: a window cannot end its modal
      // run while it is still being shown.
      setAttribute(Qt::WA_DontShowOnScreen, true);
      QDialog::setVisible(true);
      QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
      return;
    }
  }
  QDialog::setVisible(visible);
}

bool frmOutput::Form_Activate() {
  const WorkingState& s = State();
  chkRandomOutput->setChecked(false);
  // Random order is offered for file type 1 only; chkRisk_Click repeats this test when it gives
  // the box back.
  chkRandomOutput->setEnabled(s.Kel.FileType == 1);
  const MetadataRec& m = s.Data.Metadata;
  for (int32_t i = 1; i <= m.NVar; ++i) {
    const VarRec& v = m.Var[static_cast<size_t>(i)];
    // A variable needs both properties to get a row, so row positions are not variable numbers and
    // cmdMakeFile_Click looks the variables up by name.
    if (!v.IsCategorical || !v.InTable) continue;
    auto* row = new QTreeWidgetItem(lstVariables);
    row->setText(0, ToQt(v.Name));
    // From here on the cell text is the working copy of the weight. The metadata is not touched
    // until Make file, so Cancel before that leaves the stored weights alone.
    row->setText(1, ToQt(NumberText(v.SuppressWeight)));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (lstVariables->topLevelItemCount() == 0) {
    Box("Making output not yet possible", kMsgInformation);
    return false;
  }
  ProgressBar1->setValue(0);
  if (!s.Data.HHIdentPresent) {
    frmHouseHoldID->setEnabled(false);
    for (QRadioButton* option : optHHIdent) option->setEnabled(false);
  }
  OptSuppress[1]->setChecked(true);
  // Entropy unless the last Make file chose otherwise; "No suppression" is
  // never preselected.
  if (SettingTruth("Settings", "UseEntropy", true)) OptSuppress[2]->setChecked(true);
  EnableFrame1();
  lstVariables->setCurrentItem(lstVariables->topLevelItem(0));
  CurRow = 0;
  ShowRowWeight();
  return true;
}

void frmOutput::EnableFrame1() {
  // Weights matter only under "Use weights"; the other two options turn the list and the slider
  // off without changing the values in the cells.
  const bool enabled = OptSuppress[1]->isChecked();
  lblSuppress->setEnabled(enabled);
  lstVariables->setEnabled(enabled);
  sldSuppress->setEnabled(enabled);
  QPalette p = lstVariables->palette();
  const QPalette system = QApplication::palette();
  // All colour groups are set because a disabled list draws from its Disabled group. Its
  // background then takes the disabled text colour, which shows that it is out of use.
  p.setColor(QPalette::All, QPalette::Base,
             enabled ? system.color(QPalette::Active, QPalette::Base)
                     : system.color(QPalette::Disabled, QPalette::Text));
  lstVariables->setPalette(p);
}

void frmOutput::StoreRowWeight() {
  // A CurRow without a row gives null, and nothing is stored.
  if (QTreeWidgetItem* row = lstVariables->topLevelItem(CurRow)) {
    row->setText(1, ToQt(NumberText(sldSuppress->value())));
  }
}

void frmOutput::ShowRowWeight() {
  // Moving the slider emits valueChanged, which calls StoreRowWeight for CurRow. CurRow must
  // therefore already be the row whose weight is being shown.
  if (QTreeWidgetItem* row = lstVariables->topLevelItem(CurRow)) sldSuppress->setValue(WeightOf(row->text(1)));
}

void frmOutput::lstVariables_Click(int row) {
  if (row < 0 || row >= lstVariables->topLevelItemCount()) return;
  // The order matters. With A at 30 and B at 70, a click on B first stores 30 in A, then makes B
  // current, then moves the slider to 70, which is written back to B. If CurRow changed last, the
  // 70 would end up in A.
  StoreRowWeight();
  CurRow = row;
  lstVariables->setCurrentItem(lstVariables->topLevelItem(row));
  ShowRowWeight();
}

void frmOutput::chkRisk_Click() {
  // Risk output and random order exclude each other. Unchecking the risk makes random order
  // available again for file type 1 but does not restore an earlier check mark.
  if (chkRisk->isChecked()) {
    chkRandomOutput->setChecked(false);
    chkRandomOutput->setEnabled(false);
  } else {
    chkRandomOutput->setEnabled(State().Kel.FileType == 1);
  }
}

// The base class is named on purpose: reject is overridden below to come here, so a plain call
// would go round without end.
void frmOutput::cmdCancel_Click() { QDialog::reject(); }

void frmOutput::reject() { cmdCancel_Click(); }

MakeFileChoices frmOutput::Choices(const std::string& safeName) const {
  MakeFileChoices c;
  c.SafeName = safeName;
  // "No suppression" has no field of its own; it shows as both WithPrior and WithEntropy false.
  c.WithPrior = OptSuppress[1]->isChecked();
  c.WithEntropy = OptSuppress[2]->isChecked();
  for (int i = 0; i < 3; ++i) {
    if (optHHIdent[i]->isChecked()) c.HHIdentChoice = i;
  }
  c.RandomizeOutput = chkRandomOutput->isChecked();
  c.PrintBHR = chkRisk->isChecked();
  return c;
}

// Asks until a name is usable or the user gives up; an empty result stands for giving up. On "No"
// to overwriting, the file dialog opens again, while "Cancel" ends the asking.
std::string frmOutput::AskSafeName() {
  const bool spss = State().Kel.FileType == 4;
  const std::string filter = spss ? "Safe SPSS file *.sav|*.sav" : "Safe file *.saf|*.saf";
  const std::string title = spss ? "Make safe SPSS file" : "Make safe micro file";
  while (true) {
    bool cancelled = false;
    std::string name = AskFileName(this, filter, title, 0, 0, "", cancelled, false);
    if (cancelled || name.empty()) return "";
    std::error_code ec;
    // The form with an error code does not throw. A path that cannot be examined counts as not
    // existing, and the question is skipped.
    if (std::filesystem::exists(name, ec)) {
      const int32_t answer = Messages().Box("File exists already\r\nOverwrite?", kMsgYesNoCancel, kAppTitle);
      if (answer == kAnswerCancel) return "";
      if (answer != kAnswerYes) continue;
    }
    // This test comes after the overwrite question, so a "Yes" there does not override it: a name
    // that would replace an input is refused and asked for again.
    const std::string input = ReplacedInput(name, State().Kel);
    if (!input.empty()) {
      Box(ReplacedInputMessage(input), kMsgCritical);
      continue;
    }
    return name;
  }
}

void frmOutput::Finish(const std::string& message, int32_t style) {
  // Pointer and label are put back before the message, so the box does not appear over a window
  // that still looks busy.
  SetPointer(this, "normaal");
  lblWriteFile->clear();
  lblWriteFile->repaint();
  if (!message.empty()) Box(message, style);
}

// Runs the whole job from checks to report. A failed risk check closes the window; a cancelled
// name, a refused change file or a failed write leaves it open for another try.
void frmOutput::cmdMakeFile_Click() {
  WorkingState& s = State();
  // 1. Risk check.
  if (const int32_t missing = RiskTableWithoutThreshold(s.Data)) {
    Box(RiskCheckMessage(missing), kMsgCritical);
    done(QDialog::Rejected);
    return;
  }
  // 2. The weights are stored before the dialog, and stay when it is
  // cancelled.
  for (int r = 0; r < lstVariables->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = lstVariables->topLevelItem(r);
    std::string name = FromQt(row->text(0));
    // Number 0 means the name was not found, and that row is passed over.
    if (const int16_t v = VarNoByName(name)) {
      s.Data.Metadata.Var[static_cast<size_t>(v)].SuppressWeight = WeightOf(row->text(1));
    }
  }
  // 3. The name.
  const std::string name = AskSafeName();
  if (name.empty()) return;
  SafeName = name;
  // The options are copied once here, so the write and the report work from the same choices.
  const MakeFileChoices choices = Choices(SafeName);
  // 4. Change files: a refused one stops the road before anything is written.
  const std::string refusedFile = RegisterChangeFiles(*VirOcx);
  if (!refusedFile.empty()) {
    Finish(refusedFile, kMsgCritical);
    return;
  }
  // 5.
  s.Kel.SafeFileName = SafeName;
  SetPointer(this, "bezig");
  lblWriteFile->setText(QStringLiteral("Writing safe file"));
  lblWriteFile->repaint();
  std::string failure;
  {
    // Holds back the buttons and the close box while the engine's progress
    // lets events through; message boxes wait until it ends.
    WorkbenchBusyScope busy;
    // Saved before the write, so the choice is remembered even when the write fails. "No
    // suppression" is saved as false, and the next window then starts on "Use weights".
    Settings().SaveSetting("Settings", "UseEntropy", TruthText(choices.WithEntropy));
    failure = SendVariableOptions(*VirOcx, s.Data.Metadata);
    LabelSpssProgress spss(lblWriteFile, ProgressBar1);
    // Each step runs only while failure is empty, so the first message is the one shown and no
    // file is written after refused variable options.
    if (failure.empty() && !WriteProtectedFile(*VirOcx, s, choices, &spss)) failure = "MakeSafeFile ging de mist in";
    if (failure.empty() && !s.Kel.CmdArgs[3].empty()) {
      // The output names file is a courtesy to the caller; errors are ignored.
      WriteOutputNamesFile(s.Kel.CmdArgs[3], SafeName);
    }
  }
  // Shown only here because the busy scope has ended by now and the message box can appear at
  // once.
  if (!failure.empty()) {
    Finish(failure, kMsgCritical);
    return;
  }
  // 15. The companions; the report reads recode files and codelists, whose
  // messages need the user.
  const bool metadataWritten = WriteSafeMetadata(*VirOcx, SafeName);
  const bool reportWritten = WriteReport(*VirOcx, choices, CurrentReportContext());
  // 16.
  Finish("A safe file (" + SafeName + ") has been created", kMsgInformation);
  if (!metadataWritten) Box("Unable to write file " + CompanionName(SafeName, ".rds"), kMsgCritical);
  if (!reportWritten) Box("Unable to write file " + CompanionName(SafeName, ".html"), kMsgCritical);
  // 17.
  if (reportWritten) {
    std::string ext = ".html";
    // The path is handed over through the shared state, so it is set before the viewer is made and
    // cleared after Show returns.
    s.Kel.ShowFile = ChangeExtension(SafeName, ext);
    {
      frmViewReport viewer(this);
      Modal().Show(viewer);
    }
    s.Kel.ShowFile.clear();
  }
  // The window closes as accepted even when a companion file failed, since the safe file itself
  // was made.
  done(QDialog::Accepted);
}

}  // namespace zev::gui
