#include "transfer/TransferHandlers.h"

#include "console/Console.h"

namespace transfer {

void Command1_Click(Console&) {}
void Command2_Click(Console&) {}
void Command9_Click(Console&) {}
void Command11_Click(Console&) {}
void Command12_Click(Console&) {}
void Command13_Click(Console&) {}

} // namespace transfer
