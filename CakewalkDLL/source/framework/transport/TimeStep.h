#pragma once
// Moving a time read from the host by one step, in the step's format:
// forward adds, backward subtracts, and no time goes before the start.
#include "HostTime.h"

// now must be in the step's format; a format without a rule leaves it as it
// is. Measure, beat and tick (format 5) move by the bar: forward goes to the
// start of a later measure or beat, backward to the start of the current one
// unless already there, never before measure 1. Beats are not carried into
// measures, nor ticks into beats.
HostTime StepHostTime(HostTime now, const HostTime& step, bool backward);
