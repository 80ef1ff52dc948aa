/*
 * Puts the arrangement editor and the crossing preview publisher on separate fake links that share
 * one manual clock. Each model owns its link, while the rig keeps bare pointers for the test to
 * drive and inspect them. Those pointers are valid only as long as the models live.
 */
#include "ArrangementPageRig.h"

#include "kit/Link/JsonCodec.h"
#include "kit/Link/Protocol.h"

using namespace kit;

namespace apptest {

ArrangementPageRig::ArrangementPageRig(std::optional<ArrangementState> state)
{
    auto link = std::make_unique<testing::FakeArrangementLink>();
    // Taken before the move below, which leaves `link` empty.
    node = link.get();
    // The state is in place before the editor is built, so the editor can find it from the start.
    node->setArrangement(std::move(state));
    editor = std::make_unique<ArrangementEditor>(std::move(link), std::chrono::seconds(1), clock);
    auto previewLink = std::make_unique<testing::FakeArrangementLink>();
    // Previews need no answer from the test; only the editor's commands wait for one.
    previewLink->answerAtOnce = true;
    previews = previewLink.get();
    publisher = std::make_unique<CrossingPreviewPublisher>(
        std::move(previewLink), std::chrono::milliseconds(50), std::chrono::milliseconds(500), clock);
    env.editor = editor.get();
    env.crossingPreview = publisher.get();
}

ArrangementPageRig::~ArrangementPageRig()
{
    // Commands still waiting end before the models go, as the store's do.
    node->answerAll(IPCFailure{codes::unexpected, {}});
}

// Lists commands in the order sent: a preview on "side" followed by a withdrawal gives "side",
// "-".
QStringList ArrangementPageRig::previewsSent() const
{
    QStringList out;
    for (const auto& s : previews->sent) {
        if (s->command == protocol::commands::clearCrossingPreview)
            out << QStringLiteral("-");
        else
            out << json::decode<CrossingPreviewRequest>(s->args.value(QStringLiteral("preview")), {})
                       .screen.text;
    }
    return out;
}

// The rectangles touch on purpose-built edges: "side" starts at x 600 where "main" ends, and "tv"
// starts at y 300, directly under "main". The garage screens lie apart, with a gap of 50 between
// -500 and -450.
ArrangementState pageArrangement()
{
    testing::ArrangementBuilder b;
    b.member(QStringLiteral("desk"), QStringLiteral("Desk"))
        .member(QStringLiteral("wall"), QStringLiteral("Wall"))
        .member(QStringLiteral("garage"), QStringLiteral("Garage"), DeviceAvailability::offline)
        .screen(QStringLiteral("main"), QStringLiteral("desk"), QRectF(0, 0, 600, 300))
        .screen(QStringLiteral("side"), QStringLiteral("desk"), QRectF(600, 0, 400, 300), false,
                ScreenSizeSource::manual)
        .screen(QStringLiteral("tv"), QStringLiteral("wall"), QRectF(100, 300, 400, 200), false,
                ScreenSizeSource::assumed)
        .screen(QStringLiteral("g1"), QStringLiteral("garage"), QRectF(-900, 600, 400, 200))
        .screen(QStringLiteral("old"), QStringLiteral("garage"), QRectF(-450, 600, 300, 200), true);
    return b.state;
}

}  // namespace apptest
