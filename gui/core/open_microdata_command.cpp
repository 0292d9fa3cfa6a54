// File, Open Microdata: the command with which all work on a microdata file
// begins; see frm_main.h.
//
// Whatever the dialog returns, the engine and the working state are emptied
// first. A metadata file that cannot be read (or an SPSS dictionary that
// cannot be) ends the command, but the panes, caption and menus still
// follow the emptied state, so no result of the previous file stays on
// screen with its commands enabled over an empty engine.
#include <QPushButton>
#include <QTreeWidget>

#include "gui/core/busy_guard.h"
#include "gui/core/dlg_open_file.h"
#include "gui/core/frm_main.h"
#include "gui/core/metadata_check.h"
#include "gui/core/metadata_file.h"
#include "gui/core/path_helpers.h"
#include "gui/core/qt_services.h"
#include "gui/core/services.h"
#include "gui/core/spec_metadata.h"
#include "gui/core/working_state.h"

namespace zev::gui {

void frmMain::mnuFileOpenMicrodata_Click() {
  WorkingState& s = State();
  ZeKelVirekData& kel = s.Kel;
  OpenDlgRec& spec = kel.OpenDlgSpec;
  spec.Caption = "Open micro data";
  spec.Label1 = "Microdata";
  spec.Label2 = "Metadata";
  spec.Filter1 =
      "Micro data (*.asc)|*.asc|Micro data (*.dat)|*.dat|Comma Separated File (*.csv)|*.csv|SPSS System "
      "file (*.sav)|*.sav|SPSS compressed file (*.zsav)|*.zsav";
  spec.Filter2 = "Metadata (*.rdx)|*.rdx";
  if (!kel.MicroExt.empty()) spec.Filter1 = "(*." + kel.MicroExt + ")|*." + kel.MicroExt + "|" + spec.Filter1;
  if (!kel.MetaExt.empty()) spec.Filter2 = "(*." + kel.MetaExt + ")|*." + kel.MetaExt + "|" + spec.Filter2;
  {
    dlgOpenFile dialog(this);
    Modal().Show(dialog);
  }
  {
    WorkbenchBusyScope busy;
    VirOcx->CleanAll();
  }
  ResetGlobals();

  auto showOpened = [this, &kel] {
    setWindowTitle(ToQt("ZE-VIREK : " + kel.DataFile));
    cmdTib->hide();
  };
  auto endFailed = [this, &showOpened] {
    ClearPanes();
    showOpened();
    ActivateMenus();
  };

  if (!kel.DataFile.empty() && !kel.MetaFile.empty()) {
    if (!LeesRDX()) {
      Messages().Box("The metadata file is not correct\r\nPlease correct it first or specify the correct file",
                     kMsgCritical, kAppTitle);
      endFailed();
      return;
    }
    kel.MicroExt = MatchExtension(kel.DataFile, "asc");
    kel.MetaExt = MatchExtension(kel.MetaFile, "rdx");
  }
  if (!kel.DataFile.empty() && kel.FileType == 4 && !OpenSpssDictionary()) {
    endFailed();
    return;
  }
  mnuSpecifyMetafile->setEnabled(!kel.DataFile.empty());
  mnuSpecifyCombinations->setEnabled(!kel.DataFile.empty());
  showOpened();
  if (!MetadataIsValid()) {
    Messages().Box("Errors in metadata specification\r\ncorrect them first", kMsgCritical, kAppTitle);
    {
      Specmetadata editor(this);
      Modal().Show(editor);
    }
    if (!MetadataIsValid()) s.Data.Metadata.NVar = 0;
  }
  ClearPanes();
  Settings().SaveSetting("tib", "Datafile", kel.DataFile);
  Settings().SaveSetting("tib", "MetaDatafile", kel.MetaFile);
  ActivateMenus();
}

}  // namespace zev::gui
