#pragma once

// What the fuzz targets share: a Qt application object (fonts need one) and the input as text, read
// the three ways the program meets outside text: as UTF-8, as Latin-1 bytes and as UTF-16 code units.

#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kol::fuzz {

inline void StartApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
}

// The first byte chooses the decoding, the rest is the text.
inline QString TextOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    switch (data[0] % 3) {
    case 0:
        return QString::fromUtf8(bytes, n);
    case 1:
        return QString::fromLatin1(bytes, n);
    default: {
        // Copied, because the bytes after the first one are not aligned for 16-bit reads.
        QString text(n / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, size_t(n / 2) * 2);
        return text;
    }
    }
}

} // namespace kol::fuzz
