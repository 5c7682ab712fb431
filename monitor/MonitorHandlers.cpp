#include "monitor/MonitorHandlers.h"

#include "console/Console.h"

namespace monitor {

void Command6_Click(Console&) {}
void Form_KeyUp(Console&, int) {}
void List7_Click(Console&) {}
void List9_MouseUp(Console&) {}

} // namespace monitor
