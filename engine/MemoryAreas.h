#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The controller's memory areas that take a file: one table of their words,
// files and extents, for upload, save, eeprom, the history and the file names.
namespace engine {

// A controller memory area that a program file is loaded into.
struct MemoryArea {
    QString name;      // for the operator, e.g. "program area"
    QString extension; // ".plx" or ".lcd"
    std::uint16_t base;
    std::int32_t limit; // its size: the longest file it takes, and no write goes past it
    bool dw512 = false; // the layout it was taken for: where live memory lies in it
};

// The areas by number, as upload, save and eeprom take them (eeprom sends the
// number): 0 program, 1 opanel, 2 pmetre; any other number is the program area.
constexpr int areaCount = 3;

// The program area: at 0x3A00 with "512 DW", else at 0x2400.
MemoryArea programArea(bool dw512);
// Upload's choice: 0 "PLC Prgram", 1 "Opanel Text", 2 "Pmetre Text".
MemoryArea uploadArea(int option, bool dw512);

// The area's word as the command line and the history name it: "program",
// "opanel" or "pmetre".
QString areaWord(int area);
// The area a word names; none for any other word.
std::optional<int> areaOfWord(const QString& word);
// The words for a refusal: "program, opanel or pmetre".
QString areaWordChoice();

} // namespace engine
