// The open dialog; see dlg_open_file.h.
#include "gui/core/dlg_open_file.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "gui/core/open_microdata.h"
#include "gui/core/qt_services.h"
#include "gui/core/widget_helpers.h"
#include "gui/core/working_state.h"

namespace zev::gui {
namespace {

// Collects a microdata and a metadata file name and hands them on through the shared State().Kel.
// The constructor fills the boxes from the names held there, the browse handlers replace them and
// move the default button along, and Hint derives the message from what the boxes contain. OK
// writes both names back before processing them, while Cancel, Esc and closing clear them,
// including names that were set before the dialog opened.
constexpr const char* kHintBoth =
    "For changing/inspecting the metadata go to Specify|Metadata\n"
    "For specifying the combinations go to Specify|Combinations";
constexpr const char* kHintNoMetadata =
    "As no metadata file has been specified\n"
    "specify the metadata file too or\n"
    "specify the metadata via Specify|Metadata";

}  // namespace

// Searching just the last five bytes finds the dot of an extension of up to four letters. For
// "survey.asc" (10 bytes) the search starts at 5, finds the dot at 6 and tries "survey.rdx". A
// name of five bytes or fewer is searched from its start.
std::string GuessMetadataName(const std::string& microdata) {
  const size_t from = microdata.size() > 5 ? microdata.size() - 5 : 0;
  const size_t dot = microdata.find('.', from);
  if (dot == std::string::npos) return "";
  // With an error code, a file that cannot be examined counts as absent instead of raising an
  // exception.
  std::error_code ec;
  // Both spellings matter where file names are case-sensitive; the lower-case one wins when both
  // exist.
  for (const char* ext : {"rdx", "RDX"}) {
    const std::string guess = microdata.substr(0, dot + 1) + ext;
    if (std::filesystem::is_regular_file(guess, ec)) return guess;
  }
  return "";
}

dlgOpenFile::dlgOpenFile(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("dlgOpenFile"));
  SizeTwips(this, 5625, 3390);
  const OpenDlgRec& spec = State().Kel.OpenDlgSpec;
  lblMicrodata = new QLabel(ToQt(spec.Label1), this);
  PlaceTwips(lblMicrodata, "lblMicrodata", 120, 120, 4500, 255);
  txtMicrodata = new QLineEdit(this);
  PlaceTwips(txtMicrodata, "txtMicrodata", 120, 400, 4680, 315);
  btnOpenMicrodata = new QPushButton(QStringLiteral("..."), this);
  PlaceTwips(btnOpenMicrodata, "btnOpenMicrodata", 4920, 400, 495, 315);
  lblMetadata = new QLabel(ToQt(spec.Label2), this);
  PlaceTwips(lblMetadata, "lblMetadata", 120, 840, 4500, 255);
  txtMetaData = new QLineEdit(this);
  PlaceTwips(txtMetaData, "txtMetaData", 120, 1120, 4680, 315);
  btnOpenMetadata = new QPushButton(QStringLiteral("..."), this);
  PlaceTwips(btnOpenMetadata, "btnOpenMetadata", 4920, 1120, 495, 315);
  lblInfo = new QLabel(this);
  PlaceTwips(lblInfo, "lblInfo", 120, 1560, 5295, 900);
  lblInfo->setStyleSheet(QStringLiteral("color: red; background-color: #e0e0e0;"));
  // The hints break their lines themselves, so the label does not wrap.
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  PlaceTwips(CancelButton, "CancelButton", 2880, 2640, 1215, 375);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  PlaceTwips(OKButton, "OKButton", 4200, 2640, 1215, 375);
  // Buttons in a dialog are auto-default, so the one with focus would take over Enter. Switching
  // that off leaves the default where setDefault puts it: microdata browse, then metadata browse
  // or OK.
  for (QPushButton* b : {btnOpenMicrodata, btnOpenMetadata, CancelButton, OKButton}) b->setAutoDefault(false);
  btnOpenMicrodata->setDefault(true);

  connect(btnOpenMicrodata, &QPushButton::clicked, this, [this] { btnOpenMicrodata_Click(); });
  connect(btnOpenMetadata, &QPushButton::clicked, this, [this] { btnOpenMetadata_Click(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  connect(txtMetaData, &QLineEdit::textChanged, this, [this] { Hint(); });

  // The window fits the widest and the longest hint alike.
  lblInfo->setText(QString::fromLatin1(kHintBoth) + QLatin1Char('\n') + QString::fromLatin1(kHintNoMetadata));
  FitToText(this);

  // The load.
  setWindowTitle(ToQt(spec.Caption));
  if (parent != nullptr) {
    const QPoint corner = parent->pos();
    move(corner.x() + TwipsToPixels(80, this), corner.y() + TwipsToPixels(1000, this));
  }
  txtMetaData->setText(ToQt(State().Kel.MetaFile));
  txtMicrodata->setText(ToQt(State().Kel.DataFile));
  // Filling txtMicrodata does not trigger Hint, since the change signal is connected for
  // txtMetaData alone. This call takes both names into account.
  Hint();
}

void dlgOpenFile::btnOpenMicrodata_Click() {
  const OpenDlgRec& spec = State().Kel.OpenDlgSpec;
  const std::string name = OpenBestand(spec.Filter1, spec.Label1, this);
  if (!name.empty()) {
    txtMicrodata->setText(ToQt(name));
    btnOpenMetadata->setDefault(true);
    // A found guess replaces whatever the metadata box held and makes OK the default, skipping the
    // second browse step. Without a guess the box keeps its text.
    const std::string guess = GuessMetadataName(name);
    if (!guess.empty()) {
      txtMetaData->setText(ToQt(guess));
      OKButton->setDefault(true);
    }
  }
  Hint();
}

void dlgOpenFile::btnOpenMetadata_Click() {
  const OpenDlgRec& spec = State().Kel.OpenDlgSpec;
  const std::string name = OpenBestand(spec.Filter2, spec.Label2, this);
  if (!name.empty()) {
    txtMetaData->setText(ToQt(name));
    OKButton->setDefault(true);
  }
  Hint();
}

void dlgOpenFile::Hint() {
  QString hint;
  if (!txtMicrodata->text().isEmpty()) {
    if (!txtMetaData->text().isEmpty()) {
      hint = QString::fromLatin1(kHintBoth);
    } else {
      hint = QString::fromLatin1(kHintNoMetadata);
    }
  }
  lblInfo->setText(hint);
  lblInfo->setVisible(!hint.isEmpty());
}

void dlgOpenFile::OKButton_Click() {
  // Without a microdata name the dialog stays open and the stored names are untouched.
  if (txtMicrodata->text().isEmpty()) return;
  ZeKelVirekData& kel = State().Kel;
  kel.MetaFile = FromQt(txtMetaData->text());
  kel.DataFile = FromQt(txtMicrodata->text());
  // VerwerkDataFiles takes no arguments, so both names must be in the shared state before this
  // call.
  VerwerkDataFiles();
  accept();
}

void dlgOpenFile::CancelButton_Click() {
  State().Kel.MetaFile.clear();
  State().Kel.DataFile.clear();
  // The qualified call is needed: the class's own reject() leads back to this method, so an
  // unqualified call would recurse without end.
  QDialog::reject();
}

void dlgOpenFile::reject() { CancelButton_Click(); }

}  // namespace zev::gui
