#pragma once

#include "platform/StationsFile.h"

// The stations file as a test writes it; no file until it does.
struct FakeStations : platform::StationsFile {
    platform::StationsText read() override { return text; }
    platform::StationsText text{QStringLiteral("/etc/stations.ini"), false, {}, {}};
};
