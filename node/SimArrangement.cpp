/*
 * Moves, resizes, resets and forgets screens in a simulated arrangement, and keeps the deadline of
 * the crossing preview. start() records the sizes that a later size reset falls back on, so it has
 * to run before commands arrive. apply() edits a copy of the arrangement, tests the screens it
 * touched for overlaps and stores the copy if the command passes. The preview sits in the slices
 * while its deadline sits in previewLapse_, so code that drops one has to deal with the other.
 */
#include "node/SimArrangement.h"

#include "kit/Link/FailureCodes.h"
#include "kit/Link/JsonCodec.h"

#include <QJsonArray>
#include <cmath>

namespace node {

using namespace kit;
using protocol::Command;

namespace {

// Turns pixel counts into millimetres at 96 pixels to the inch: 1920 pixels give 508 mm.
constexpr double millimetresPerPixel = 25.4 / 96;

IPCFailure failure(const QString& code, const QString& detail) { return IPCFailure{code, detail}; }

// Frames touching along an edge are fine; sharing an area is not.
bool overlap(const QRectF& a, const QRectF& b)
{
    // Negative when the frames lie apart and 0 when they touch. The 0.01 margin absorbs rounding:
    // with a.right() at 508, a neighbour starting at 507.995 gives 0.005 and passes, one starting
    // at 500 gives 8 and counts if the heights overlap too.
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > 0.01 && h > 0.01;
}

// Points into state.screens, so the pointer is valid only until that list gains or loses an entry;
// null when the id is unknown.
ArrangedScreen* screenIn(ArrangementState& state, const QString& id)
{
    for (ArrangedScreen& s : state.screens)
        if (s.screen.id.text == id)
            return &s;
    return nullptr;
}

// The first screen among `changed` that overlaps another, or none.
std::optional<QString> overlapping(const ArrangementState& state, const QStringList& changed)
{
    for (const ArrangedScreen& a : state.screens) {
        // Skipping untouched screens lets a command through when two others already overlapped
        // before it. The inner loop still runs over the whole list, so two screens moved together
        // are tested against each other.
        if (!changed.contains(a.screen.id.text))
            continue;
        for (const ArrangedScreen& b : state.screens)
            if (b.screen.id != a.screen.id && overlap(a.screen.frame, b.screen.frame))
                return a.screen.id.text;
    }
    return std::nullopt;
}

IPCFailure badArgs(const json::DecodeError& e)
{
    return failure(codes::badRequest, QStringLiteral("%1: %2").arg(e.field, e.problem));
}

// Throws instead of returning a failure, so it must be called inside the try block of apply(),
// which turns the error into badRequest.
QString screenArg(const QJsonObject& args)
{
    const QJsonValue v = args.value(QStringLiteral("screen"));
    if (!v.isString() || v.toString().isEmpty())
        throw json::DecodeError(QStringLiteral("args.screen"), QStringLiteral("expected a screen id"));
    return v.toString();
}

IPCFailure noSuchScreen(const QString& id)
{
    return failure(codes::noSuchScreen, QStringLiteral("there is no screen \"%1\"").arg(id));
}

IPCFailure overlapFailure(const QString& id)
{
    return failure(codes::overlappingScreens,
                   QStringLiteral("the screen \"%1\" would overlap another").arg(id));
}

}  // namespace

namespace codes = kit::codes;

void SimArrangement::start(const NodeSlices& slices, Instant now)
{
    if (slices.arrangement)
        rememberReportedSizes(*slices.arrangement);
    // A preview in the scenario lapses like any other.
    if (slices.crossingPreview)
        previewLapse_ = now + previewLapse;
}

bool SimArrangement::handles(const QString& name)
{
    namespace c = protocol::commands;
    return name == c::arrangeScreens || name == c::setScreenSize || name == c::resetScreenSize
           || name == c::forgetScreen || name == c::showCrossingPreview || name == c::clearCrossingPreview;
}

void SimArrangement::rememberReportedSizes(const ArrangementState& arrangement)
{
    for (const ArrangedScreen& a : arrangement.screens) {
        const Screen& s = a.screen;
        QSizeF size = s.frame.size();
        // A manual size hides what the screen itself reported, so that is worked out from the
        // pixels. Without pixel counts the manual size is stored, and a later reset then leaves
        // the size as it is.
        if (s.sizeSource == ScreenSizeSource::manual && s.pixelWidth && s.pixelHeight)
            size = QSizeF(*s.pixelWidth * millimetresPerPixel, *s.pixelHeight * millimetresPerPixel);
        reportedSizes_.insert(s.id.text, size);
    }
}

bool SimArrangement::expirePreview(NodeSlices& slices, Instant now)
{
    // A deadline equal to `now` counts as passed.
    if (!previewLapse_ || *previewLapse_ > now)
        return false;
    previewLapse_.reset();
    // The preview may be gone already; then just the deadline is cleared and nothing is reported
    // as changed.
    if (!slices.crossingPreview)
        return false;
    slices.crossingPreview.reset();
    return true;
}

std::optional<IPCFailure> SimArrangement::apply(NodeSlices& slices, const Command& command, Instant now,
                                                bool& changed)
{
    namespace c = protocol::commands;
    const QString& name = command.name;
    // Handled ahead of the arrangement check, because clearing a preview needs no arrangement.
    if (name == c::clearCrossingPreview) {
        previewLapse_.reset();
        if (slices.crossingPreview) {
            slices.crossingPreview.reset();
            changed = true;
        }
        return std::nullopt;
    }
    if (!slices.arrangement)
        return failure(codes::arrangementUnavailable, QStringLiteral("the arrangement is not available"));
    // Edits go to a copy, so a refusal halfway through a list of screens leaves the slices as they
    // were.
    ArrangementState next = *slices.arrangement;

    try {
        if (name == c::showCrossingPreview) {
            const auto preview = json::decode<CrossingPreviewRequest>(
                command.args.value(QStringLiteral("preview")), QStringLiteral("args.preview"));
            if (!screenIn(next, preview.screen.text))
                return noSuchScreen(preview.screen.text);
            // A renewal with the same preview moves the deadline but leaves `changed` alone, so
            // renewing causes no push.
            previewLapse_ = now + previewLapse;
            if (slices.crossingPreview != preview) {
                slices.crossingPreview = preview;
                changed = true;
            }
            return std::nullopt;
        }

        QStringList touched;
        if (name == c::arrangeScreens) {
            const QJsonValue list = command.args.value(QStringLiteral("screens"));
            if (!list.isArray() || list.toArray().isEmpty())
                return failure(codes::badRequest, QStringLiteral("args.screens: expected a list of screens"));
            const QJsonArray screens = list.toArray();
            for (qsizetype i = 0; i < screens.size(); ++i) {
                const QString path = QStringLiteral("args.screens[%1]").arg(i);
                // An entry that is no object becomes an empty one here and is refused by the id
                // check below.
                const QJsonObject entry = screens.at(i).toObject();
                const QJsonValue id = entry.value(QStringLiteral("id"));
                if (!id.isString())
                    return failure(codes::badRequest, path + QStringLiteral(".id: expected a screen id"));
                const QRectF frame =
                    json::decodeFrame(entry.value(QStringLiteral("frame")), path + QStringLiteral(".frame"));
                ArrangedScreen* s = screenIn(next, id.toString());
                if (!s)
                    return noSuchScreen(id.toString());
                // Overlaps are tested after the whole list is in place, so two screens can swap
                // positions in one command. If an id occurs twice, its last frame wins.
                s->screen.frame = frame;
                touched.append(id.toString());
            }
        } else {
            const QString id = screenArg(command.args);
            ArrangedScreen* s = screenIn(next, id);
            if (!s)
                return noSuchScreen(id);
            touched.append(id);
            if (name == c::setScreenSize) {
                // Replaces the position along with the size.
                s->screen.frame = json::decodeFrame(command.args.value(QStringLiteral("frame")),
                                                    QStringLiteral("args.frame"));
                s->screen.sizeSource = ScreenSizeSource::manual;
            } else if (name == c::resetScreenSize) {
                if (s->screen.sizeSource != ScreenSizeSource::manual)
                    return failure(codes::sizeNotManual,
                                   QStringLiteral("the size of \"%1\" was not set by hand").arg(id));
                // setSize() keeps the top left corner, so a screen that grows back may run into
                // its neighbour and be refused below. A screen with no remembered size keeps the
                // current one.
                s->screen.frame.setSize(reportedSizes_.value(id, s->screen.frame.size()));
                s->screen.sizeSource = ScreenSizeSource::reported;
            } else {  // forgetScreen
                if (!s->disconnected)
                    return failure(codes::screenConnected,
                                   QStringLiteral("the screen \"%1\" is connected").arg(id));
                next.screens.removeIf([&](const ArrangedScreen& a) { return a.screen.id.text == id; });
                // `s` is no longer valid once the entry is removed. With nothing touched the
                // overlap test cannot refuse, which is why the preview may be cleared in the real
                // slices at this point.
                touched.clear();
                if (slices.crossingPreview && slices.crossingPreview->screen.text == id) {
                    slices.crossingPreview.reset();
                    previewLapse_.reset();
                }
            }
        }
        if (const auto clash = overlapping(next, touched))
            return overlapFailure(*clash);
    } catch (const json::DecodeError& e) {
        return badArgs(e);
    }
    // Sending the same frames again is accepted without counting as a change.
    if (next != *slices.arrangement) {
        slices.arrangement = std::move(next);
        changed = true;
    }
    return std::nullopt;
}

}  // namespace node
