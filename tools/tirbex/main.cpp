// tirbex: qualitative microaggregation of the workbench's fixed-width
// extracts, of any size.
//
//   tirbex VARIABLES METHODS EXTRACT RESULT alwaysMode randomSelection
//          makeConvex numberVar constantK numIterations alfa
//
// VARIABLES (TIRBEX1.PRM) holds one variable per line: name, start column
// (read, not used), width, kind, code count c and the c codes. METHODS
// (TIRBEX2.PRM) holds per variable its name, a count and the method ("M"
// microaggregation, "R" code swapping followed by the window fraction, else
// none). EXTRACT holds the selected fields side by side; RESULT gets one
// line per extract line, each with its line end, a changed field carrying
// its new code as that code first occurs in the extract (right-justified to
// the width when it occurs nowhere).
//
// Exit codes: 0 the whole result file is written; 1 wrong number of
// arguments or a number that does not read (ZEV_TEST_SEED included); 2 a
// file cannot be opened, read or created; 3 the parameter files do not fit
// together (a name differs, more methods than variables, an entry that does
// not read, has another number of codes than c, a width below 1 or a code
// longer than its width); 4 numberVar, constantK or numIterations below 1,
// or a block needing more than 32,767 clusters; 5 not enough memory. On any
// exit but 0 no file is left at the result path.
//
// The generator is seeded from the clock in seconds, or, when the
// environment variable ZEV_TEST_SEED is set, from its decimal value, so that
// tests can fix the run.
#include "tools/tirbex/tirbex_run.h"

int main(int argc, char** argv) { return zev::tirbex::TirbexMain(argc, argv); }
