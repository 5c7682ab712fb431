#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace engine {

// How far a long transfer has come and how long the rest will take at its pace
// so far, in words both faces show. The caller gives the time gone by: nothing
// here reads a clock, so that the words follow from the figures alone.

// The pace is not known until this many items are done and this much time has
// gone by: the first steps (the burst, a retry) say little about the rest.
inline constexpr std::int64_t paceKnownAfterItems = 10;
inline constexpr std::int64_t paceKnownAfterMs = 1000;

// Milliseconds left at the pace so far; nullopt while the pace is not known,
// 0 once everything is done. Never negative: a count outside 0..total is held
// inside it.
std::optional<std::int64_t> msLeft(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

// "about 40 s left" under a minute (whole seconds, rounded up, so never "0 s"),
// "about 7 min left" (to the nearest minute), "about 1 h 5 min left";
// "time left not known yet" while the pace is not known; empty once all is done.
QString timeLeftText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

// The whole percent done, rounded down: 100 only when all is done.
int percentDone(std::int64_t done, std::int64_t total);

// "1,204 of 23,552 bytes", the figures grouped as operators write them.
QString bytesOfTotalText(std::int64_t done, std::int64_t total);

// "5%, about 7 min left"; "100%".
QString percentAndTimeLeftText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

// The two above in one: "1,204 of 23,552 bytes, 5%, about 7 min left"; "23,552 of 23,552 bytes,
// 100%".
QString progressText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

} // namespace engine
