#pragma once
// kestrova-build --fit: a picture, animation or sound fitted to one element by the same engine as
// the window's «Подогнать…», for a batch of files or a script.

#include "CommandLine.h"

#include <ostream>

/// Fits line.operands[1] to the slot line.operands[0] names (a resource name or a number) as the
/// new file line.operands[2]. Returns the exit status: 0 when the file was written, 1 when the fit
/// was refused or failed (nothing is written then), 2 for values the options cannot take.
int RunFitCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
