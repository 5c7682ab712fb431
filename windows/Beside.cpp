#include "windows/Beside.h"

#include <algorithm>
#include <limits>

namespace windows {

namespace {

constexpr int gap = 8;
// Where no place is free: the places tried, this far apart.
constexpr int gridStep = 8;

bool coversAny(const QRect& r, const QList<QRect>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const QRect& part) { return r.intersects(part); });
}

// How much of `keep` a window at `r` hides.
qint64 covered(const QRect& r, const QList<QRect>& keep) {
    qint64 area = 0;
    for (const QRect& part : keep) {
        const QRect both = r.intersected(part);
        if (!both.isEmpty()) area += qint64{both.width()} * both.height();
    }
    return area;
}

int clampTo(int at, int low, int high) {
    return std::clamp(at, low, std::max(low, high));
}

// The windows of fixed size first: beside the main window and the windows placed.
QList<QPoint> wholeCandidates(const QRect& main, const QSize& size, const QList<QRect>& placed) {
    QList<QPoint> candidates = {
        {main.right() + 1 + gap, main.top()},
        {main.left(), main.bottom() + 1 + gap},
        {main.left() - gap - size.width(), main.top()},
        {main.left(), main.top() - gap - size.height()},
    };
    // Below or right of a window already placed there, for a second one.
    for (const QRect& other : placed) {
        candidates.insert(1, {other.left(), other.bottom() + 1 + gap});
        candidates.insert(2, {other.right() + 1 + gap, other.top()});
    }
    return candidates;
}

// The screen's room on each side of the main window, right, below, left and
// above, each with the window in it: at most `size`, at the main window's edge.
QList<QRect> roomsBeside(const QRect& main, const QSize& size, const QRect& screen) {
    const int right = main.right() + 1 + gap;
    const int below = main.bottom() + 1 + gap;
    const int left = main.left() - gap; // the room ends before it
    const int above = main.top() - gap;
    const QRect rooms[] = {
        QRect(QPoint(right, screen.top()), screen.bottomRight()),
        QRect(QPoint(screen.left(), below), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(left - 1, screen.bottom())),
        QRect(screen.topLeft(), QPoint(screen.right(), above - 1)),
    };
    QList<QRect> windows;
    for (int side = 0; side < 4; ++side) {
        const QRect& room = rooms[side];
        if (room.isEmpty()) continue;
        const QSize fitted = size.boundedTo(room.size());
        // Level with the main window where the room allows, against its edge.
        int x = clampTo(main.left(), room.left(), room.right() + 1 - fitted.width());
        int y = clampTo(main.top(), room.top(), room.bottom() + 1 - fitted.height());
        if (side == 0) x = room.left();
        if (side == 1) y = room.top();
        if (side == 2) x = room.right() + 1 - fitted.width();
        if (side == 3) y = room.bottom() + 1 - fitted.height();
        windows << QRect(QPoint(x, y), fitted);
    }
    return windows;
}

} // namespace

QRect placeBeside(const QRect& main, const QList<QRect>& keep, const QSize& size,
                  const QSize& least, const QSize& floor, const QRect& screen,
                  const QList<QRect>& placed) {
    auto fits = [&](const QRect& r, bool clearOfPlaced) {
        return screen.contains(r) && !coversAny(r, keep) &&
               !(clearOfPlaced && coversAny(r, placed));
    };
    // 1 and 2: whole, or narrowed on the right; clear of the windows placed first.
    const int roomRight = screen.right() - main.right() - gap;
    QSize narrowed = size;
    if (roomRight < size.width() && roomRight >= least.width()) narrowed.setWidth(roomRight);
    const QList<QPoint> whole = wholeCandidates(main, size, placed);
    for (const bool clearOfPlaced : {true, false}) {
        if (fits(QRect(whole.front(), size), clearOfPlaced)) return {whole.front(), size};
        for (const QPoint& at : wholeCandidates(main, narrowed, placed))
            if (fits(QRect(at, narrowed), clearOfPlaced)) return {at, narrowed};
        for (const QPoint& at : whole)
            if (fits(QRect(at, size), clearOfPlaced)) return {at, size};
    }
    // 3: smaller than it shows all it holds, in the room there is.
    for (const QRect& room : roomsBeside(main, size, screen))
        if (room.width() >= floor.width() && room.height() >= floor.height() && fits(room, false))
            return room;
    // 4: on the screen at its least, where it hides the least of the main
    // window's work; of places alike, the first from the top left.
    const int lastX = std::max(screen.left(), screen.right() + 1 - floor.width());
    const int lastY = std::max(screen.top(), screen.bottom() + 1 - floor.height());
    QRect best(screen.topLeft(), floor);
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (int y = screen.top();; y = std::min(y + gridStep, lastY)) {
        for (int x = screen.left();; x = std::min(x + gridStep, lastX)) {
            const QRect r(QPoint(x, y), floor);
            const qint64 hidden = covered(r, keep);
            if (hidden < fewest) fewest = hidden, best = r;
            if (x == lastX) break;
        }
        if (y == lastY) break;
    }
    return best;
}

} // namespace windows
