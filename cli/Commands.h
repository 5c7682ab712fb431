#pragma once

#include "cli/Invocation.h"

// Each command as the command line runs it; each gives its exit code.
namespace cli {

int runCommand(const Invocation& invocation);

int listPorts();
int runUpload(const Invocation& invocation);
int runVerify(const Invocation& invocation);
int runControl(const Invocation& invocation); // start, stop, eeprom, status
int runParam(const Invocation& invocation);
int runRead(const Invocation& invocation);
int runMonitor(const Invocation& invocation);
int runLcd(const Invocation& invocation);

} // namespace cli
