#include "engine/ReplyDelay.h"

#include "engine/TextNumber.h"

namespace transfer {

QString raisedReplyDelay(const QString& text) {
    const double raised = plc::roundHalfEven(plc::leadingNumber(text)) + 10;
    if (raised > 100) return QStringLiteral("30");
    return QString::number(raised, 'f', 0);
}

} // namespace transfer
