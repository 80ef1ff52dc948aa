/*
 * Looks texts up by id through the installed translators, fills their numbered placeholders and
 * turns error values into sentences for the user. format() and counted() differ only in the lookup
 * and share fill(). Failures that come from the node go through ipcFailure(), which hands
 * localize() on for further lookups. install() has to run before the first lookup, as qtTrId()
 * returns the id itself while no translator knows it.
 */
#include "L10n.h"

#include "ui/NodeText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QDir>
#include <QTranslator>
#include <cmath>

namespace L10n {

QString text(QStringView key)
{
    const QByteArray id = key.toUtf8();
    return qtTrId(id.constData());
}

QString fill(QStringView pattern, std::initializer_list<Arg> args)
{
    const auto* argv = args.begin();
    const qsizetype argc = static_cast<qsizetype>(args.size());
    const QLocale locale;
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c != u'%') {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool localized = false;
        if (j < n && pattern[j] == u'L') {
            localized = true;
            ++j;
        }
        int number = 0;
        qsizetype digits = 0;
        // Reads at most two digits, so %123 means argument 12 followed by a plain 3. The bound of
        // 128 keeps out digits of other scripts, for which subtracting '0' gives a wrong number.
        while (j < n && digits < 2 && pattern[j].isDigit() && pattern[j].unicode() < 128) {
            number = number * 10 + (pattern[j].unicode() - '0');
            ++j;
            ++digits;
        }
        // With nine arguments %10 stays as written; it is not read as %1 and a 0. Since `i` moves
        // by one only, an L or digits after the '%' are copied as ordinary characters.
        if (digits == 0 || number < 1 || number > argc) {
            // Not a placeholder we can fill: keep the '%' and go on with the next character.
            out.append(c);
            ++i;
            continue;
        }
        const Arg& arg = argv[number - 1];
        // An L before the number has no effect on a text argument.
        if (const auto* s = std::get_if<QString>(&arg.value))
            out.append(*s);
        else if (localized)
            out.append(locale.toString(std::get<qint64>(arg.value)));
        else
            out.append(QString::number(std::get<qint64>(arg.value)));
        i = j;
    }
    return out;
}

QString format(QStringView key, std::initializer_list<Arg> args) { return fill(text(key), args); }

QString counted(QStringView key, int count, std::initializer_list<Arg> args)
{
    const QByteArray id = key.toUtf8();
    // qtTrId() picks the plural form and puts the count in before fill() runs, so `args` starts at
    // %1 and does not include the count.
    return fill(qtTrId(id.constData(), count), args);
}

void install(QCoreApplication& app)
{
    // Every subsystem has its own English table; together they answer every key.
    const QStringList tables =
        QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("*_en.qm")}, QDir::Files);
    for (const QString& table : tables) {
        auto* english = new QTranslator(&app);
        if (english->load(QStringLiteral(":/i18n/") + table))
            QCoreApplication::installTranslator(english);
        else
            delete english;
    }

    // A translation for the current locale, searched before the English tables.
    auto* local = new QTranslator(&app);
    // For an English locale load() can find trevalo_en.qm, which the loop above has already
    // handled; the path check keeps it from being installed twice.
    if (local->load(QLocale(), QStringLiteral("trevalo"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        && local->filePath() != QStringLiteral(":/i18n/trevalo_en.qm")) {
        QCoreApplication::installTranslator(local);
    } else {
        delete local;
    }
}

QString localize(const QString& key) { return text(key); }

QString ipcFailure(const kit::IPCFailure& failure)
{
    // The detail is the node's own words.
    kit::IPCFailure shown = failure;
    // Only the copy is changed, so the caller's failure keeps its raw detail.
    if (!shown.detail.isEmpty())
        shown.detail = ui::nodeText(shown.detail);
    return shown.message(&localize);
}

namespace {

QString nodeCommandText(const kit::NodeCommandError& e)
{
    switch (e.kind) {
    case kit::NodeCommandError::Kind::notConnected:
        return text(u"error.command.notConnected");
    case kit::NodeCommandError::Kind::ipc:
        return ipcFailure(e.failure);
    case kit::NodeCommandError::Kind::unexpected:
        break;
    }
    // Reached by `unexpected` and by a value outside the listed kinds.
    return text(u"error.command.unexpected");
}

QString settingsText(const kit::SettingsCommandError& e)
{
    if (e.kind == kit::SettingsCommandError::Kind::invalidListenAddress)
        return text(u"settings.listen.invalid");
    return text(u"error.command.notConnected");
}

}  // namespace

QString commandFailure(const std::exception& error)
{
    // An exception of another type gives a null pointer here and ends in the general text.
    if (const auto* e = dynamic_cast<const kit::NodeCommandError*>(&error))
        return nodeCommandText(*e);
    return text(u"error.command.unexpected");
}

QString commandFailure(std::exception_ptr error)
{
    // std::rethrow_exception() must not be given a null pointer, so this check comes first.
    if (!error)
        return text(u"error.command.unexpected");
    // An exception_ptr can be examined only by throwing it again. The catch-all keeps unrelated
    // exceptions from leaving this function.
    try {
        std::rethrow_exception(error);
    } catch (const kit::NodeCommandError& e) {
        return nodeCommandText(e);
    } catch (...) {
    }
    return text(u"error.command.unexpected");
}

QString settingsFailure(const std::exception& error)
{
    if (const auto* e = dynamic_cast<const kit::SettingsCommandError*>(&error))
        return settingsText(*e);
    return commandFailure(error);
}

QString settingsFailure(std::exception_ptr error)
{
    if (!error)
        return commandFailure(error);
    try {
        std::rethrow_exception(error);
    } catch (const kit::SettingsCommandError& e) {
        return settingsText(e);
    } catch (...) {
    }
    // The pointer still holds the exception after the catch, so commandFailure() can throw it once
    // more and test for a node command error.
    return commandFailure(error);
}

QString removalFailure(const kit::NodeRemovalError& error)
{
    switch (error.kind) {
    case kit::NodeRemovalError::Kind::ipc:
        return ipcFailure(error.failure);
    case kit::NodeRemovalError::Kind::unregister:
        return format(u"settings.uninstall.error.unregister", {error.detail});
    case kit::NodeRemovalError::Kind::notConnected:
        return text(u"error.command.notConnected");
    case kit::NodeRemovalError::Kind::unexpected:
        break;
    }
    return text(u"error.command.unexpected");
}

QString onboardingFailure(const kit::OnboardingFailure& failure)
{
    switch (failure.kind) {
    case kit::OnboardingFailure::Kind::move:
        // An occupied target has a text of its own; other move errors share the general one. Both
        // put the detail in at %1.
        if (failure.moveError.kind == kit::MoveToApplicationsError::Kind::occupied)
            return format(u"onboarding.error.moveOccupied", {failure.moveError.detail});
        return format(u"onboarding.error.move", {failure.moveError.detail});
    case kit::OnboardingFailure::Kind::install:
        return format(u"onboarding.error.install", {failure.detail});
    case kit::OnboardingFailure::Kind::crashData:
        return format(u"onboarding.error.crashData", {failure.detail});
    }
    return format(u"onboarding.error.install", {failure.detail});
}

}  // namespace L10n
