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
    // a run on several controllers: one controller's own run crashed, could not
    // start or gave output that could not be read whole, so what it did is unknown
    exitUnknown = 5,
    exitInterrupted = 130,
};

// How bad an exit code is for a run on several controllers, the worst highest:
// interrupted; unknown; a communication failure (that controller's state is in
// doubt); a recording lost; differences found; bad input (nothing was sent);
// done. A code not listed here counts as unknown.
constexpr int exitSeverity(int code) {
    switch (code) {
    case exitDone:
        return 0;
    case exitBadInput:
        return 1;
    case exitDiffers:
        return 2;
    case exitRecordingLost:
        return 3;
    case exitNoCommunication:
        return 4;
    case exitInterrupted:
        return 6;
    default:
        return 5;
    }
}

// The exit code of a run on several controllers, from the worst of its own.
constexpr int worseExit(int a, int b) {
    const int worst = exitSeverity(a) >= exitSeverity(b) ? a : b;
    return exitSeverity(worst) == exitSeverity(exitUnknown) ? exitUnknown : worst;
}

// An exit code as JSON tells it.
constexpr const char* exitWord(int code) {
    switch (code) {
    case exitDone:
        return "done";
    case exitDiffers:
        return "differs";
    case exitNoCommunication:
        return "no communication";
    case exitBadInput:
        return "bad input";
    case exitRecordingLost:
        return "recording lost";
    case exitInterrupted:
        return "interrupted";
    default:
        return "unknown";
    }
}

// An exit code as save's JSON tells it: save shares 1 with verify's differences
// and 4 with monitor's lost recording, but not their words.
constexpr const char* saveExitWord(int code) {
    switch (code) {
    case exitNothingToSave:
        return "nothing to save";
    case exitFileNotWritten:
        return "not written";
    default:
        return exitWord(code);
    }
}

} // namespace cli
