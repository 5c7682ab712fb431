#pragma once

#include "platform/StationsFile.h"

// The stations file as a test writes it; no file until it does. Counts the reads,
// so that a test can tell that a port given as an address never looks at it.
struct FakeStations : platform::StationsFile {
    platform::StationsBytes read() override {
        ++reads;
        return file;
    }
    void write(const QByteArray& ini) {
        file.found = true;
        file.bytes = ini;
    }
    platform::StationsBytes file{QStringLiteral("/etc/stations.ini"), false, {}, {}};
    int reads = 0;
};
