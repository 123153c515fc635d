#pragma once

// Files and folders of a test's fixture, written and read as they are. Every helper that can fail
// returns false instead of failing the test itself, so that a test writes
// QVERIFY(TestTree::createFile(...)) and stops at the line that went wrong.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kol::test {

struct TestTree
{
    // Writes data to path, making the folders above it; with a valid time, that time becomes the file's
    // modification time.
    [[nodiscard]] static bool createFile(
        const QString &path, const QByteArray &data = QByteArray(), const QDateTime &time = QDateTime());
    // Makes the folder and the folders above it.
    [[nodiscard]] static bool createDir(const QString &path);
    // The whole file; empty when it cannot be read.
    static QByteArray readFile(const QString &path);
};

} // namespace kol::test
