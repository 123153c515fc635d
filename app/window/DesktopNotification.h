#pragma once

// Tells the desktop that something the user waited for has ended: a notification through the desktop's
// notification service on the session bus. Where there is no bus or no service, nothing happens.

#include <QString>

// Sends the notification without waiting for an answer; false when no session bus can be reached.
bool NotifyDesktop(const QString &summary, const QString &body = QString());
