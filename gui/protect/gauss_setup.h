// What the Sullivan window does once, at its first show: find the folder of
// gsrun (GAUSSDir) and copy the step files into its work folder.
#pragma once

#include <string>

class QWidget;

namespace zev::gui {

// GAUSSDir from the setting "GAUSSDir" of section "Settings"; an empty
// setting means programFolder, so the gsrun shipped with the workbench is
// found without asking. When folder + "/gsrun" is no file: the message "The
// GAUSS system could not be found" + CR LF + "please locate the GAUSS
// (gsrun) system" (information), the open dialog (filter "gsrun|gsrun",
// title "Find GAUSS Runtime version"), and the chosen file's folder; when
// gsrun is there it becomes GAUSSDir and is saved in the setting, otherwise
// (Cancel too) "unable to locate the GAUSS system at " + folder + "/gsrun" +
// CR LF + "Sullivan cannot be started" (error icon) and false.
bool LocateGauss(const std::string& programFolder, QWidget* parent, std::string& gaussDir);

// KopieerIfNot: copies programFolder + "/" + name to sulDir + "/" + name
// when sulDir has no such file (errors ignored); true when the file is there
// afterwards, else "Unable to copy GAUSS program " + name + CR LF +
// "Sullivan's method cannot be started" (error icon) and false.
bool KopieerIfNot(const std::string& name, const std::string& programFolder, const std::string& sulDir);

}  // namespace zev::gui
