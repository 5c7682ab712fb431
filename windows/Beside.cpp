#include "windows/Beside.h"

#include <algorithm>

namespace windows {

namespace {
constexpr int gap = 8;
}

QPoint placeBeside(const QRect& main, const QRect& subject, const QSize& size, const QRect& screen,
                   const QList<QRect>& placed) {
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
    auto fits = [&](const QPoint& at, bool clearOfPlaced) {
        const QRect r(at, size);
        if (!screen.contains(r) || r.intersects(subject)) return false;
        return !clearOfPlaced ||
               std::none_of(placed.begin(), placed.end(),
                            [&](const QRect& other) { return r.intersects(other); });
    };
    for (bool clearOfPlaced : {true, false})
        for (const QPoint& at : candidates)
            if (fits(at, clearOfPlaced)) return at;
    // A screen too small for all of them: kept on the screen, still off the subject
    // where any of them can be.
    auto onScreen = [&](const QPoint& at) {
        return QPoint(std::clamp(at.x(), screen.left(),
                                 std::max(screen.left(), screen.right() + 1 - size.width())),
                      std::clamp(at.y(), screen.top(),
                                 std::max(screen.top(), screen.bottom() + 1 - size.height())));
    };
    for (const QPoint& at : candidates)
        if (!QRect(onScreen(at), size).intersects(subject)) return onScreen(at);
    return onScreen(candidates.front());
}

QRect placeBesideNarrowing(const QRect& main, const QRect& subject, const QSize& size,
                           const QSize& least, const QRect& screen, const QList<QRect>& placed) {
    const int room = screen.right() - main.right() - gap;
    QSize fitted = size;
    if (room < size.width() && room >= least.width()) fitted.setWidth(room);
    return {placeBeside(main, subject, fitted, screen, placed), fitted};
}

} // namespace windows
