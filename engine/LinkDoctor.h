#pragma once

#include "engine/LinkListener.h"

#include <QString>
#include <QStringList>

namespace engine {

// Where the system's facts about ports are read: the sysfs tree and the root of
// the file system. Tests give fake trees.
struct SystemRoots {
    QString sys = QStringLiteral("/sys");
    QString root = QStringLiteral("/");
};

// How a face names the settings the advice points at: the window's boxes and
// buttons by default; the command line gives its options.
struct SettingWords {
    // How to make the port's speed match the controller's; %1: the other speed.
    QString speed = QStringLiteral("the \"115Kb\" box must match the controller");
    // How to raise the reply delay; %1: a longer delay in ms.
    QString raiseDelay = QStringLiteral("\"PC ++\"");
    // What to do about replies taken after the reply delay, and about replies
    // taken among bytes that are no reply.
    QString lateAdvice = QStringLiteral("Raise the delay with PC ++ or use Fast reply.");
    QString noiseAdvice = QStringLiteral("Check the cable and that the \"115Kb\" box matches the "
                                         "controller; Fast reply refuses such replies.");
    // The same three when Fast reply is on already: it is no advice then.
    QString raiseDelayInFast = QStringLiteral("\"PC ++\"");
    QString lateAdviceInFast = QStringLiteral("Raise the delay with PC ++.");
    QString noiseAdviceInFast =
        QStringLiteral("Check the cable and that the \"115Kb\" box matches the controller.");
};

// What a failed exchange tells the operator after "No Comunication": what was
// seen, then what to check, a line each. Never empty for a failure.
QStringList diagnose(const LinkFailure& failure, const SystemRoots& roots,
                     const SettingWords& words = {});

} // namespace engine
