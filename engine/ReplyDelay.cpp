#include "engine/ReplyDelay.h"

#include "engine/TextNumber.h"

namespace engine {

QString raisedReplyDelay(const QString& text) {
    // The fraction stays: the box shows what was typed plus 10, and only the
    // link rounds it when it reads the box.
    const double raised = engine::leadingNumber(text) + 10;
    if (raised > 100) return QStringLiteral("30");
    // Up to 15 significant digits, so 45.1 + 10 shows as 55.1 and not as the
    // binary neighbour 55.100000000000001.
    return QString::number(raised, 'g', 15);
}

} // namespace engine
