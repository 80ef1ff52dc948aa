/*
 * Changes one environment variable for the lifetime of an object. Nested scopes on the same name
 * need to end in reverse order, as each restores what it found.
 */
#include "ScopedEnvironment.h"

#include <QtGlobal>

namespace kit::testing {

ScopedEnvironment::ScopedEnvironment(QByteArray name, std::optional<QByteArray> value)
    : name_(std::move(name))
{
    // Asked separately, because an unset variable and an empty one both read as empty.
    if (qEnvironmentVariableIsSet(name_.constData()))
        previous_ = qgetenv(name_.constData());
    if (value)
        qputenv(name_.constData(), *value);
    else
        qunsetenv(name_.constData());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous_)
        qputenv(name_.constData(), *previous_);
    else
        qunsetenv(name_.constData());
}

}  // namespace kit::testing
