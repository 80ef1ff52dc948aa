#pragma once

#include <QByteArray>
#include <optional>

namespace kit::testing {

// Sets (or, given no value, unsets) an environment variable for a scope and restores the
// previous value, or its absence, when the scope ends.
class ScopedEnvironment {
public:
    ScopedEnvironment(QByteArray name, std::optional<QByteArray> value);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> previous_;
};

}  // namespace kit::testing

using kit::testing::ScopedEnvironment;
