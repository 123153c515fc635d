#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kol {

// Base of the library's exceptions: carries a German message for the user.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the current user action silently: the top-level handler shows nothing.
class EAbort : public Exception
{
public:
    EAbort();
};

// A text that is not a valid number or date.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A file that cannot be opened or created, or a read or write that fails.
class EFileStreamError : public Exception
{
public:
    using Exception::Exception;
};
class EFOpenError : public EFileStreamError
{
public:
    using EFileStreamError::EFileStreamError;
};
class EFCreateError : public EFileStreamError
{
public:
    using EFileStreamError::EFileStreamError;
};
class EReadError : public EFileStreamError
{
public:
    using EFileStreamError::EFileStreamError;
};
class EWriteError : public EFileStreamError
{
public:
    using EFileStreamError::EFileStreamError;
};

// The settings file cannot be written.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

// The application's top-level handler for the exception being handled (call it inside a catch block):
// a message box with the exception's text; nothing for EAbort.
void HandleException();

// Runs f and hands every exception to HandleException, so that none crosses a Qt frame.
template <class F> void Guarded(F &&f)
{
    try {
        f();
    } catch (...) {
        HandleException();
    }
}

} // namespace kol
