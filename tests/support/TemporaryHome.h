#pragma once

#include "platform/Places.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points HOME at a fresh folder for one test, with an empty program folder in it.
class TemporaryHome {
  public:
    TemporaryHome() : oldHome(qgetenv("HOME")) {
        qputenv("HOME", dir.path().toLocal8Bit());
        QDir().mkpath(folder());
    }
    ~TemporaryHome() { qputenv("HOME", oldHome); }

    QString folder() const { return platform::programFolder(); }

    void write(const QString& fileName, const QByteArray& bytes) const {
        QFile file(folder() + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

  private:
    QTemporaryDir dir;
    QByteArray oldHome;
};

// Bytes 1, 2, ... n: every offset holds a different, non-zero value.
inline QByteArray counting(int n) {
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i % 255 + 1);
    return bytes;
}
