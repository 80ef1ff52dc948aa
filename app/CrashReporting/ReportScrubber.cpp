#include "CrashReporting/ReportScrubber.h"

#include <QDir>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {

// One pattern of alternatives, longest first so that the longest match wins; one that matches
// nothing when there are none.
QRegularExpression alternatives(QStringList texts, const QString& before, const QString& after)
{
    texts.removeAll(QString());
    texts.removeDuplicates();
    if (texts.isEmpty())
        return QRegularExpression(QStringLiteral("(?!)"));
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& text : texts)
        text = QRegularExpression::escape(text);
    return QRegularExpression(before + QStringLiteral("(?:") + texts.join(u'|') + QStringLiteral(")")
                              + after);
}

}  // namespace

ReportScrubber::ReportScrubber(const QStringList& homes, const QStringList& userNames)
{
    QStringList folders;
    for (const QString& home : homes) {
        const QString clean = QDir::cleanPath(home);
        // The root folder as "home" would turn every path into one under it.
        if (clean.size() > 1 && clean.startsWith(u'/'))
            folders.append(clean);
    }
    // The folder itself or a path inside it, not a sibling that starts alike (/home/al2).
    home_ = alternatives(folders, QString(), QStringLiteral("(?=/|$|[^\\w.\\-])"));
    user_ = alternatives(userNames, QStringLiteral("(?<![\\w])"), QStringLiteral("(?![\\w])"));
}

ReportScrubber ReportScrubber::forThisUser()
{
    QStringList homes{qEnvironmentVariable("HOME"), QDir::homePath()};
    QStringList names{qEnvironmentVariable("USER"), qEnvironmentVariable("LOGNAME")};
    if (const passwd* account = ::getpwuid(::getuid())) {
        homes.append(QString::fromLocal8Bit(account->pw_dir));
        names.append(QString::fromLocal8Bit(account->pw_name));
    }
    return ReportScrubber(homes, names);
}

QString ReportScrubber::scrub(QString text) const
{
    text.replace(home_, QStringLiteral("~"));
    text.replace(user_, QStringLiteral("<user>"));
    return text;
}

crash::Event ReportScrubber::scrub(crash::Event event) const
{
    event.message = scrub(event.message);
    event.exceptionType = scrub(event.exceptionType);
    event.exceptionValue = scrub(event.exceptionValue);
    for (QString& frame : event.stackFrames)
        frame = scrub(frame);
    if (event.release)
        event.release = scrub(*event.release);
    QMap<QString, QString> tags;
    for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
        tags.insert(scrub(it.key()), scrub(it.value()));
    event.tags = tags;
    return event;
}
