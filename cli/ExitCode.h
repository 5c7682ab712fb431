#pragma once

namespace cli {

// What the exit code tells a script.
enum ExitCode {
    exitDone = 0,
    exitDiffers = 1,         // verify found differences
    exitNoCommunication = 2, // or the port can't be opened
    exitBadInput = 3,        // usage or file problem: nothing was sent
    // monitor talked to the controller but a recording could not be written on:
    // the file holds every whole cycle up to then
    exitRecordingLost = 4,
    // save read the controller but its file could not be written: none was
    exitFileNotWritten = 4,
    exitNothingToSave = 1, // save: the area holds only zeros, so no file
    exitInterrupted = 130,
};

} // namespace cli
