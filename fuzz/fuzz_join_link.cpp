// Join links as the application receives them: never a crash, and a link the store opens has
// only the texts it promises (no control or format characters, a code of letters and digits).
#include "FuzzInput.h"

#include "kit/Link/NodeStore.h"

#include <QUrl>
#include <cstdlib>

namespace {

bool shown(const QString& text)
{
    if (text.isEmpty() || text.toUcs4().size() > 256)
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kit::NodeStore store(kit::ReconnectPolicy::standard());
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    const auto before = store.openedJoinRequest();
    store.handleJoinURL(QUrl(text));
    store.handleJoinURL(QUrl(text, QUrl::StrictMode));
    const auto after = store.openedJoinRequest();
    if (after && after != before) {
        if (!shown(after->requesterID) || !shown(after->caption) || !shown(after->code))
            std::abort();
        for (const QChar c : after->code) {
            if (c.unicode() > 127 || !c.isLetterOrNumber())
                std::abort();
        }
        if (after->id > (quint64(1) << 53))
            std::abort();
    }
    return 0;
}
