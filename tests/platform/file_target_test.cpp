// The one judgement of where a file may be written, seen through each of the
// three ways the program writes: a whole file, a log, a record stream. A
// target refused by one is refused by all, in the same words.
#include "platform/AppendLog.h"
#include "platform/NewFile.h"
#include "platform/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// What each way of writing says of a target, the input being what it must
// never be: the check, then the write of a whole file, a log's open, and a
// record stream's check and its first write.
QStringList outcomes(const QString& path, const QString& input) {
    platform::AppendLog log;
    platform::OutputFile records;
    const QString prepared = records.prepare(path, {input});
    return {platform::checkNewFile(path, {input}).why,
            platform::writeNewFile(path, "WHOLE\n", true, {input}), log.open(path, {input}, false),
            prepared,
            prepared.isEmpty() ? (records.write("RECORD\n") ? QString() : records.errorString())
                               : prepared};
}

// The outcomes as a user other than root sees them: root may write into any
// folder, so under root they are looked at by a child process that is nobody.
QStringList unprivilegedOutcomes(const QString& path, const QString& input) {
    if (::geteuid() != 0) return outcomes(path, input);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const QByteArray said =
            dropped ? outcomes(path, input).join(u'\n').toUtf8() : QByteArray("(still root)");
        const bool sent = ::write(pipeEnds[1], said.constData(), said.size()) == said.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char chunk[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(said).split(u'\n');
}

} // namespace

TEST(FileTarget, EveryWayOfWritingRefusesTheSameTargetsInTheSameWords) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(encoded(dir.path()).constData(), 0755), 0);
    const QString input = dir.filePath(QStringLiteral("plant.stl"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("LISTING\n");
    }
    ASSERT_TRUE(QFile::link(input, dir.filePath(QStringLiteral("alias.csv"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.csv")));
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    ASSERT_EQ(::mkfifo(encoded(fifo).constData(), 0600), 0);
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("read-only")));
    ASSERT_EQ(::chmod(encoded(readOnly).constData(), 0555), 0);
    // A device of its own where root may make one: a slip can't touch /dev.
    QString device = dir.filePath(QStringLiteral("null.csv"));
    if (::mknod(encoded(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        device = QStringLiteral("/dev/null");

    const QString notRegular = QStringLiteral("it is not a regular file");
    const struct {
        const char* name;
        QString path;
        QString why;
    } cases[] = {
        {"a folder", dir.filePath("folder.csv"), QStringLiteral("it is a folder")},
        {"a FIFO", fifo, notRegular},
        {"a link to an input", dir.filePath("alias.csv"), QStringLiteral("it is ") + input},
        {"the input itself", input, QStringLiteral("it is ") + input},
        {"in a read-only folder", readOnly + "/new.csv",
         QStringLiteral("the folder %1: Permission denied").arg(readOnly)},
        {"in a missing folder", dir.filePath("missing/new.csv"),
         QStringLiteral("the folder %1: No such file or directory").arg(dir.filePath("missing"))},
        {"a device", device, notRegular},
    };
    for (const auto& c : cases) {
        // The record stream names the other as what the command also uses.
        const QString recordWhy = c.why.startsWith(QStringLiteral("it is ") + input)
                                      ? c.why + QStringLiteral(", which this command also uses")
                                      : c.why;
        const QStringList said = unprivilegedOutcomes(c.path, input);
        const QStringList expected{c.why, c.why, c.why, recordWhy, recordWhy};
        EXPECT_EQ(said.join(u'|').toStdString(), expected.join(u'|').toStdString()) << c.name;
    }
    EXPECT_EQ(contents(input), QByteArray("LISTING\n"));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.csv")).isDir());
    EXPECT_EQ(QDir(readOnly).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    QStringList kept{"alias.csv", "fifo.csv", "folder.csv", "plant.stl", "read-only"};
    if (device.startsWith(dir.path())) kept << QStringLiteral("null.csv");
    kept.sort();
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name),
              kept);
}
