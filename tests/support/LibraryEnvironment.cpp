/*
 * Prepares a test's own home and runs the given start-up there. Returns false, changing nothing,
 * when the temporary folder could not be made.
 */
#include "support/LibraryEnvironment.h"

#include "support/TestSupport.h"

#include "platform/Application.h"

namespace kol::test {

LibraryEnvironment::LibraryEnvironment(QString program)
    : m_program(std::move(program))
{ }

bool LibraryEnvironment::Start(const QStringList &parameters, const std::function<void()> &startUp)
{
    if (!m_home.isValid())
        return false;
    UseHomeFolder(m_home.path(), m_program);
    SetCommandLineParameters(parameters);
    if (startUp)
        startUp();
    return true;
}

} // namespace kol::test
