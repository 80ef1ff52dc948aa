/*
 * Decides whether a configured address may receive reports and splits the key from it: an empty
 * address gives none, an unsuitable one refused with a reason.
 */
#include "crash/Endpoint.h"

#include <QHostAddress>

namespace crash {

bool isLoopbackHost(const QString& host)
{
    // Names are compared, not looked up, so another name that resolves to this machine does not
    // count.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

Endpoint parseEndpoint(const QUrl& address)
{
    Endpoint e;
    if (address.isEmpty())
        return e;
    // Refused until proven otherwise: each early return below only has to add its reason.
    e.state = Endpoint::State::refused;
    if (!address.isValid() || address.host().isEmpty()) {
        e.problem = QStringLiteral("the crash-report endpoint is not a valid address");
        return e;
    }
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        if (!isLoopbackHost(address.host())) {
            e.problem = QStringLiteral("plain http is used only for this machine; %1 needs https")
                            .arg(address.host());
            return e;
        }
    } else if (scheme != QLatin1String("https")) {
        e.problem = QStringLiteral("the crash-report endpoint must use https");
        return e;
    }
    e.publicKey = address.userName(QUrl::FullyDecoded);
    e.target = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    e.state = Endpoint::State::usable;
    return e;
}

}  // namespace crash
