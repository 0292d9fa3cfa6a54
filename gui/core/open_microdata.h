// The pieces of the open-microdata dialog that the batch runner needs too:
// the file dialog it browses with and the processing of the chosen names.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace zev::gui {

// The file kind a microdata file name implies: 2 when its last four bytes
// are ".CSV" ignoring ASCII case, 4 for ".SAV" (and a last five of
// ".ZSAV"), else 1 (fixed columns).
int32_t FileTypeFromName(const std::string& dataFile);

// OpenBestand: asks for a file to open with filter + "|All Files (*.*)|*.*"
// and title, starting in Settings/DataDir (default the program folder with
// "/"). Returns the name, "" when the dialog is dismissed.
std::string OpenBestand(const std::string& filter, const std::string& title,
                        QWidget* parent = nullptr);

// VerwerkDataFiles: from DataFile sets DataDir (its folder), FileType and
// FilesChosen = 1; when DataFile and MetaFile are both set, DataDir is also
// saved as Settings/DataDir.
void VerwerkDataFiles();

// The folder of the running program, without a trailing "/".
std::string ProgramFolder();

}  // namespace zev::gui
