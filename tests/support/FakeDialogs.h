/*
 * Stands in for the platform dialogs in tests. Each call appends what the dialog would have shown
 * to a list that tests inspect, and answers from a queue the test fills beforehand. input,
 * openFile and saveFile pop their own queues, where an empty queue or a queued nullopt answers as
 * Cancel. confirm pops confirmations and returns false when none are left. onMessage lets a test
 * react at the moment a message appears.
 */
#pragma once

#include "platform/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>

// Records every message and answers questions from a script.
class FakeDialogs : public platform::Dialogs {
  public:
    // Forwards with an empty detail, so details stays index-aligned with messages.
    void message(const QString& text) override { message(text, QString()); }
    void message(const QString& text, const QString& detail) override {
        messages << text;
        details << detail;
        if (onMessage) onMessage(text);
    }
    std::optional<QString> input(const QString& prompt, const QString& defaultText) override {
        prompts << prompt;
        defaults << defaultText;
        return takeFront(answers);
    }
    std::optional<QString> openFile(const QString& folder, const QString& filter) override {
        fileDialogs << (folder + QLatin1Char('|') + filter);
        return takeFront(files);
    }
    bool confirm(const QString& text, const QString& go) override {
        questions << (text + QLatin1Char('|') + go);
        if (confirmations.empty()) return false;
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    std::optional<QString> saveFile(const QString& suggestedPath, const QString& filter) override {
        saveDialogs << (suggestedPath + QLatin1Char('|') + filter);
        return takeFront(saveAnswers);
    }
    // A queued nullopt is consumed like any other answer, so a scripted Cancel applies to one
    // dialog only. An empty queue also yields nullopt.
    static std::optional<QString> takeFront(std::deque<std::optional<QString>>& queue) {
        if (queue.empty() || !queue.front()) {
            if (!queue.empty()) queue.pop_front();
            return std::nullopt;
        }
        QString answer = std::move(*queue.front());
        queue.pop_front();
        return answer;
    }
    // Counts only messages equal to the text in full.
    int count(const QString& text) const { return static_cast<int>(messages.count(text)); }

    QStringList messages;
    QStringList details; // each message's "Show Details" part, empty for none
    QStringList prompts;
    QStringList defaults;
    // Each file dialog is recorded as "folder|filter", and each save dialog as
    // "suggestedPath|filter".
    QStringList fileDialogs;
    QStringList saveDialogs;
    QStringList questions;          // each confirm box as "text|button"
    std::deque<bool> confirmations; // answers to confirm boxes; Cancel when none is left
    std::deque<std::optional<QString>> answers;
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QString>> saveAnswers;
    std::function<void(const QString&)> onMessage;
};
