#pragma once

struct Console;

// The main window's monitor and listing handlers.
namespace monitor {

void Command6_Click(Console& c);          // MONITOR / STOP-M
void Form_KeyUp(Console& c, int keyCode); // F1..F6 (112..117)
void List7_Click(Console& c);             // toggles the value column's width
void List9_MouseUp(Console& c);           // toggles hexadecimal display

} // namespace monitor
