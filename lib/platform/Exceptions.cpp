/*
 * Builds the library's exceptions and the top-level handler that turns the exception in flight
 * into an error box.
 */
#include "platform/Exceptions.h"

#include "platform/Dialogs.h"

namespace kol {

// The UTF-8 copy is a member so that what() returns a pointer that lives as long as the exception.
Exception::Exception(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{ }

EAbort::EAbort()
    : Exception(QStringLiteral("Operation abgebrochen"))
{ }

void HandleException()
{
    QString text;
    try {
        // Rethrowing lets the catch clauses sort the exception; EAbort must come before Exception,
        // from which it derives.
        throw;
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        text = e.Message();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unbekannter Fehler");
    }
    MessageRequest request;
    request.text = text;
    request.type = MsgDlgType::Error;
    request.buttons = MsgDlgButton::Ok;
    request.defaultResult = mrOk;
    ShowMessageBox(request);
}

} // namespace kol
