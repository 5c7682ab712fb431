#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace windows {

// Where a secondary window (its frame `size`) goes on first show: beside the main
// window (its frame `main`), right of it where the screen has room, else below,
// left or above it; never over its LCD box or listing (`subject`, in screen
// coordinates), and clear of the windows already `placed` where it can be.
QPoint placeBeside(const QRect& main, const QRect& subject, const QSize& size, const QRect& screen,
                   const QList<QRect>& placed = {});

// The same for a window that can be made smaller, down to `least`: narrowed to
// the room right of the main window rather than put below it. Its frame's place
// and size.
QRect placeBesideNarrowing(const QRect& main, const QRect& subject, const QSize& size,
                           const QSize& least, const QRect& screen,
                           const QList<QRect>& placed = {});

} // namespace windows
