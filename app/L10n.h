#pragma once

#include "kit/Link/Errors.h"

#include <QString>
#include <QStringView>
#include <concepts>
#include <exception>
#include <initializer_list>
#include <limits>
#include <optional>
#include <variant>

class QCoreApplication;

// The one place that looks texts up in the string table and fills format keys.
// Keys are written as literals at the call (L10n::text(u"group.request.approve")); a key kept in a
// table is written QT_TRID_NOOP("...") so that the string-table test finds it too.
namespace L10n {

// The text of a plain key; a key missing from the table shows the key itself.
QString text(QStringView key);

// One format argument: a text or a 64-bit signed integer.
struct Arg {
    Arg(const QString& s) : value(s) {}
    Arg(QStringView s) : value(s.toString()) {}
    Arg(const char* s) : value(QString::fromUtf8(s)) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Arg(I n) : value(clampToInt64(n)) {}

    std::variant<QString, qint64> value;

private:
    template <std::integral I>
    static qint64 clampToInt64(I n)
    {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(qint64)) {
            if (n > static_cast<I>(std::numeric_limits<qint64>::max()))
                return std::numeric_limits<qint64>::max();
        }
        return static_cast<qint64>(n);
    }
};

// Fills %1 ... %99 of the key's text in one pass, so a placeholder inside an argument stays as it
// is. %L<n> formats a number for the current locale; %<n> writes it as plain digits. A placeholder
// without an argument stays in the text unchanged.
QString format(QStringView key, std::initializer_list<Arg> args);
// The same filling applied to a text that is not looked up.
QString fill(QStringView pattern, std::initializer_list<Arg> args);
// A counted key: the table's form for `count` (singular or plural in English), with %n / %Ln
// replaced by the count, then %1 ... filled from `args` as format() does.
QString counted(QStringView key, int count, std::initializer_list<Arg> args = {});

// Loads the compiled English table, then a translation for the current locale when there is one.
void install(QCoreApplication& app);

// The localiser handed to kit::IPCFailure::message: looks every key up as a plain key.
QString localize(const QString& key);

// Failure texts; a null error pointer counts as an unexpected failure.
QString commandFailure(std::exception_ptr error);
QString commandFailure(const std::exception& error);
QString settingsFailure(std::exception_ptr error);
QString settingsFailure(const std::exception& error);
QString removalFailure(const kit::NodeRemovalError& error);
QString onboardingFailure(const kit::OnboardingFailure& failure);
QString ipcFailure(const kit::IPCFailure& failure);

}  // namespace L10n
