// Batch command files (".vbc"): keyword lines that name the microdata and
// metadata files of an unattended run. "//" starts a comment; a line that
// begins with "<" and holds a ">" carries the keyword up to that ">"
// (compared after ASCII upper-casing) and its argument after it. Only
// <DATAFILE> and <METAFILE> act; thirteen further keywords are accepted and
// do nothing. The runner does not open the data.
#pragma once

#include <string>

namespace zev::gui {

// Cuts line before its first "//" and trims it (in place); keyword and
// argument are "" unless the line then begins with "<" and holds a ">":
// keyword is the text through the first ">" upper-cased, argument the
// trimmed rest.
void ParseBatchLine(std::string& line, std::string& keyword, std::string& argument);

// Runs the batch command file CmdArgs[1] (or one the user chooses when that
// is empty): empties Logbook.txt in its folder, empties DataFile and
// MetaFile and performs the keywords in order. True when the whole file was
// read; false (after a critical box) when it cannot be opened or holds an
// unknown keyword, the keywords before it having taken effect.
bool RunBatchFile();

}  // namespace zev::gui
