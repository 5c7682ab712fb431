#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace windows {

// Where a window we place first goes, its frame's place and size: beside the
// main window (its frame `main`), on `screen`, never over the parts of the main
// window in `keep` (its LCD box and listing, command row and status line, in
// screen coordinates), and clear of the windows already `placed` where it can be.
// The window's frame would be `size`; it shows all it holds down to `least`, and
// can be made no smaller than `floor` (a window of fixed size: all three alike).
//  1. Right of the main window, whole, else narrowed to the room there down to
//     `least`.
//  2. Below it, beside a window already placed, left of it or above it, whole.
//  3. Shrunk to the room right of it, else below, left or above it, where that
//     room holds `floor`: what it shows squeezes, the main window's work stays
//     in sight.
//  4. No room for `floor` anywhere: at `floor`, where it covers the least of
//     `keep`.
QRect placeBeside(const QRect& main, const QList<QRect>& keep, const QSize& size,
                  const QSize& least, const QSize& floor, const QRect& screen,
                  const QList<QRect>& placed = {});

} // namespace windows
