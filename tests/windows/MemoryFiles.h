/*
 * Implements platform::Files in memory for window tests. readFile serves the bytes map, openText
 * serves the texts map through a Reader and records each path asked for, and writes go to written.
 * checkNew refuses a path listed in others and otherwise reports whether it is already stored.
 * writeNew runs that check first, so a refusal wins over an existing file, which wins over a full
 * disk.
 */
#pragma once

#include "platform/Files.h"

#include <QMap>
#include <QStringList>

// Files held in memory, by full path, as text or as bytes; any other path
// can't be opened.
class MemoryFiles : public platform::Files {
  public:
    platform::FileBytes readFile(const QString& path, qint64) override {
        // The length argument is ignored; the whole stored array comes back.
        if (!bytes.contains(path)) return {platform::FileProblem::Missing, {}};
        return {platform::FileProblem::None, bytes.value(path)};
    }
    platform::TextFile openText(const QString& path) override {
        // Recorded before the lookup, so paths that turn out missing are listed too.
        opened << path;
        if (!texts.contains(path)) return {platform::FileProblem::Missing, nullptr};
        return {platform::FileProblem::None, std::make_unique<Reader>(texts.value(path))};
    }
    bool writeFile(const QString& path, const QByteArray& bytes) override {
        if (!writable) return false;
        written[path] = bytes;
        return true;
    }
    platform::NewFileCheck checkNew(const QString& path, const QStringList& others) override {
        if (others.contains(path))
            return {platform::NewFileCheck::Verdict::Refused, QStringLiteral("it is ") + path,
                    path};
        // Texts do not count: a path only in texts reads as Free.
        const bool there = bytes.contains(path) || written.contains(path);
        return {there ? platform::NewFileCheck::Verdict::Exists
                      : platform::NewFileCheck::Verdict::Free,
                {},
                {}};
    }
    QString writeNew(const QString& path, const QByteArray& newBytes, bool replace,
                     const QStringList& others) override {
        const platform::NewFileCheck check = checkNew(path, others);
        if (check.verdict == platform::NewFileCheck::Verdict::Refused) return check.why;
        // replace only overrides Exists, never Refused.
        if (check.verdict == platform::NewFileCheck::Verdict::Exists && !replace)
            return QStringLiteral("it exists");
        if (!writable) return QStringLiteral("the disk is full");
        written[path] = newBytes;
        return {};
    }

    QMap<QString, QStringList> texts;
    QMap<QString, QByteArray> bytes;
    QStringList opened;
    QMap<QString, QByteArray> written;
    // When false, writeFile fails and writeNew reports a full disk, after its other checks.
    bool writable = true;

  private:
    class Reader : public platform::LineReader {
      public:
        explicit Reader(QStringList lines) : lines(std::move(lines)) {}
        bool atEnd() override { return next >= lines.size(); }
        // Past the end gives an empty QString instead of reading beyond the lines.
        QString readLine() override { return atEnd() ? QString() : lines.at(next++); }

      private:
        QStringList lines;
        qsizetype next = 0;
    };
};
