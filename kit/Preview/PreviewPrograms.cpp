#include "kit/Preview/PreviewPrograms.h"

#include "kit/Preview/ShippedGlimmets.h"

#include <QFile>
#include <QPointer>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace kit {

namespace {

template <typename T, typename Key>
bool sameKeys(const QList<T>& a, const QList<T>& b, Key key)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (key(a[i]) != key(b[i]))
            return false;
    return true;
}

// The program of a glimmet whose declaration reads what its shipped source reads, or nothing.
std::optional<GlimmetPreviewProgram> shippedProgram(const PreviewProgramID& id)
{
    const ShippedGlimmet* shipped = findShippedGlimmet(id.glimmet);
    if (!shipped || !id.declaration.builtin)
        return std::nullopt;
    const GlimmetDeclaration& wanted = id.declaration;
    const GlimmetDeclaration& own = shipped->declaration;
    // The source reads sliders and slots by position, so both lists must match its own.
    if (!sameKeys(wanted.sliders, own.sliders, [](const GlimmetSlider& s) { return s.id; })
        || !sameKeys(wanted.colorSlots, own.colorSlots, [](const GlimmetSlot& s) { return s.key; }))
        return std::nullopt;
    QFile file(shipped->sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray body = file.readAll();
    if (body.isEmpty())
        return std::nullopt;
    return GlimmetPreviewProgram{wanted.sliders, wanted.colorSlots, wanted.palettes, shipped->window,
                                 GlimmetPreviewProgram::assemble(body)};
}

}  // namespace

// The programs ship with the kit, so nothing is asked of the node for them.
PreviewPrograms::PreviewPrograms(NodeStore&, QObject* parent) : QObject(parent) {}

PreviewPrograms::~PreviewPrograms() = default;

std::optional<GlimmetPreviewProgram> PreviewPrograms::program(const PreviewProgramID& id) const
{
    const auto it = programs_.constFind(id);
    if (it == programs_.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<void> PreviewPrograms::load(PreviewProgramID id)
{
    if (programs_.contains(id) || failed_.contains(id))
        co_return;
    QPointer<PreviewPrograms> self(this);
    // Loads finish in a later turn of the event loop, as a delivered program would.
    auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await turn;
    if (!self || programs_.contains(id) || failed_.contains(id))
        co_return;
    std::optional<GlimmetPreviewProgram> loaded = shippedProgram(id);
    if (!loaded) {
        failed_.insert(id);
        co_return;
    }
    programs_.insert(id, std::move(*loaded));
    Q_EMIT programsChanged();
}

}  // namespace kit
