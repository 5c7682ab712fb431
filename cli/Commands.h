#pragma once

#include "cli/Ending.h"
#include "cli/Invocation.h"

// Each command as the command line runs it; each gives its exit code, and a
// command the history keeps what the history keeps of it.
namespace cli {

int listPorts(const Invocation& invocation);
int listStations(const Invocation& invocation);
int runSelftest(const Invocation& invocation);
Ran runUpload(const Invocation& invocation);
Ran runVerify(const Invocation& invocation);
Ran runSave(const Invocation& invocation);
Ran runStart(const Invocation& invocation);
Ran runStop(const Invocation& invocation);
Ran runEeprom(const Invocation& invocation);
int runStatus(const Invocation& invocation);
int runParamGet(const Invocation& invocation);
Ran runParamSet(const Invocation& invocation);
int runRead(const Invocation& invocation);
int runCompare(const Invocation& invocation);
Ran runWrite(const Invocation& invocation);
int runWatch(const Invocation& invocation);
int runMonitor(const Invocation& invocation);
int runLcd(const Invocation& invocation);
int showHistory(const Invocation& invocation);

} // namespace cli
