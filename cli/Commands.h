#pragma once

#include "cli/Invocation.h"

// Each command as the command line runs it; each gives its exit code.
namespace cli {

int listPorts(const Invocation& invocation);
int listStations(const Invocation& invocation);
int runSelftest(const Invocation& invocation);
int runUpload(const Invocation& invocation);
int runVerify(const Invocation& invocation);
int runSave(const Invocation& invocation);
int runStart(const Invocation& invocation);
int runStop(const Invocation& invocation);
int runEeprom(const Invocation& invocation);
int runStatus(const Invocation& invocation);
int runParamGet(const Invocation& invocation);
int runParamSet(const Invocation& invocation);
int runRead(const Invocation& invocation);
int runMonitor(const Invocation& invocation);
int runLcd(const Invocation& invocation);

} // namespace cli
