#pragma once

#include "engine/Link.h"

// Tests change one field of the link's settings record at a time.
inline platform::OpenResult openLink(engine::Link& link, const QString& device, int baud) {
    engine::LinkSettings settings = link.settings();
    settings.device = device;
    settings.baud = baud;
    link.setSettings(settings);
    return link.open();
}

inline void setReplyDelay(engine::Link& link, int ms) {
    engine::LinkSettings settings = link.settings();
    settings.replyDelayMs = ms;
    link.setSettings(settings);
}

inline void setReplyMode(engine::Link& link, engine::ReplyMode mode) {
    engine::LinkSettings settings = link.settings();
    settings.replyMode = mode;
    link.setSettings(settings);
}
