// gsrun: Sullivan's masking of the workbench's batches, in three steps.
//
//   gsrun STEPFILE
//
// STEPFILE is melarp.prg.gcg (step 1: check the inputs, normal scores),
// sul_pell.prg.gcg (step 2: choose the correlated noise) or tosvik.prg.gcg
// (step 3: the masked values); its folder is the work folder, where the
// inputs paras.txt, parain.txt, paraout.txt, contin.txt and diskret.txt lie
// and the outputs datstern.txt, BinMask.txt and output.out are written. The
// step file must exist; its content is not read.
//
// Exit codes: 0 the step is done and its outputs are whole; 1 not one
// argument, an unknown step or an unreadable ZEV_TEST_SEED; 2 the step file
// is missing, or a file cannot be opened, read or created; 3 inputs that do
// not fit (the reason is in output.out); 5 not enough memory.
//
// The generator is seeded from the clock in seconds, or, when the
// environment variable ZEV_TEST_SEED is set, from its decimal value, so that
// tests can fix the run.
#include "tools/gsrun/gsrun_run.h"

int main(int argc, char** argv) { return zev::gsrun::GsrunMain(argc, argv); }
