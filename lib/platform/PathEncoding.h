#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace kol {

// File names are bytes on POSIX. They are decoded as UTF-8; every byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC80 + (byte - 0x80), and encoding turns such a surrogate back into the
// byte, so every name read from disk can be opened again.
QByteArray EncodePath(const QString &path);
QString DecodePath(const char *bytes, qsizetype length);
inline QString DecodePath(const QByteArray &bytes)
{
    return DecodePath(bytes.constData(), bytes.size());
}

// How path helpers read separators: Windows ("\" and ":"), POSIX ("/" only), or the running system's.
enum class PathStyle { Native, Windows, Posix };

constexpr PathStyle ResolvePathStyle(PathStyle style)
{
#ifdef Q_OS_WIN
    return style == PathStyle::Native ? PathStyle::Windows : style;
#else
    return style == PathStyle::Native ? PathStyle::Posix : style;
#endif
}

constexpr QChar SeparatorOf(PathStyle style)
{
    return ResolvePathStyle(style) == PathStyle::Windows ? QChar(u'\\') : QChar(u'/');
}

} // namespace kol
