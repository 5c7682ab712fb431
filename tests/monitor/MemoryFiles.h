#pragma once

#include "platform/Files.h"

#include <QMap>
#include <QStringList>

// Text files held in memory, by full path; any other path can't be opened.
class MemoryFiles : public platform::Files {
  public:
    std::optional<qint64> fileLength(const QString&) override { return std::nullopt; }
    std::optional<QByteArray> readBytes(const QString&, qint64) override { return std::nullopt; }
    std::unique_ptr<platform::LineReader> openText(const QString& path) override {
        opened << path;
        if (!texts.contains(path)) return nullptr;
        return std::make_unique<Reader>(texts.value(path));
    }
    bool writeFile(const QString& path, const QByteArray& bytes) override {
        if (!writable) return false;
        written[path] = bytes;
        return true;
    }

    QMap<QString, QStringList> texts;
    QStringList opened;
    QMap<QString, QByteArray> written;
    bool writable = true;

  private:
    // Gives out its lines in order. atEnd is true once next reaches the count, and readLine past
    // the end gives an empty QString.
    class Reader : public platform::LineReader {
      public:
        explicit Reader(QStringList lines) : lines(std::move(lines)) {}
        bool atEnd() override { return next >= lines.size(); }
        QString readLine() override { return atEnd() ? QString() : lines.at(next++); }

      private:
        QStringList lines;
        qsizetype next = 0;
    };
};
