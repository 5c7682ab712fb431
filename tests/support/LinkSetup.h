#pragma once

#include "engine/Link.h"

// A port as the operator would type it; tests give well-formed ones.
inline platform::PortAddress typedPort(const QString& text) {
    return platform::parsePortAddress(text).address;
}

// Tests change one field of the link's settings record at a time; the port as
// the operator would type it.
inline platform::OpenResult openLink(engine::Link& link, const QString& port, int baud) {
    engine::LinkSettings settings = link.settings();
    settings.port = typedPort(port);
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
