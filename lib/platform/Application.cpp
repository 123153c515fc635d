/*
 * Holds process-wide state in function-local statics: the main window, an overriding executable
 * path and an overriding parameter list. Each accessor returns the override when one is set and
 * otherwise falls back to QCoreApplication. Tags are stored on any QObject as its dynamic property
 * "Tag", and a null object reads as 0 and ignores writes.
 */
#include "platform/Application.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kol {

namespace {
QPointer<QWidget> &mainForm()
{
    // QPointer clears itself when the window is destroyed, so MainForm() then returns nullptr
    // rather than a dangling pointer.
    static QPointer<QWidget> form;
    return form;
}
QString &applicationPathOverride()
{
    static QString path;
    return path;
}
std::optional<QStringList> &parameterOverride()
{
    static std::optional<QStringList> params;
    return params;
}
} // namespace

QWidget *MainForm()
{
    return mainForm().data();
}

void SetMainForm(QWidget *form)
{
    mainForm() = form;
}

QString ApplicationFilePath()
{
    if (!applicationPathOverride().isEmpty())
        return applicationPathOverride();
    return QCoreApplication::applicationFilePath();
}

void SetApplicationFilePath(const QString &path)
{
    applicationPathOverride() = path;
}

QStringList CommandLineParameters()
{
    if (parameterOverride())
        return *parameterOverride();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args;
}

void SetCommandLineParameters(std::optional<QStringList> parameters)
{
    parameterOverride() = std::move(parameters);
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

int Tag(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

void SetTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

} // namespace kol
