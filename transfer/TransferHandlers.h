#pragma once

struct Console;

// The main window's program-transfer buttons.
namespace transfer {

void Command1_Click(Console& c);  // UPLOAD
void Command2_Click(Console& c);  // VERIFY
void Command9_Click(Console& c);  // PC ++
void Command11_Click(Console& c); // EDITOR
void Command12_Click(Console& c); // COMPILE
void Command13_Click(Console& c); // Open File

} // namespace transfer
