/*
 * Carries out the glimmet picker's commands on the catalogue and plays scripted reloads. A reload
 * runs in two halves: apply() marks the catalogue as loading and sets reloadDue_, and
 * finishReload() puts in the result once that instant has passed. While the status is not ready,
 * commands other than a reload are refused. Commands for style and palettes are handed to
 * SimGlimmetCustomisation after the glimmet's id has been checked.
 */
#include "node/SimGlimmets.h"

#include "kit/Link/FailureCodes.h"
#include "kit/Link/CommandNames.h"
#include "node/SimGlimmetCustomisation.h"

#include <QJsonValue>
#include <algorithm>

namespace node {

using namespace kit;

namespace {

IPCFailure failure(const QString& code, const QString& detail) { return IPCFailure{code, detail}; }

bool knows(const GlimmetCatalogueState& catalogue, const QString& id)
{
    return std::any_of(catalogue.glimmets.cbegin(), catalogue.glimmets.cend(),
                       [&](const CatalogueGlimmet& g) { return g.id == id; });
}

}  // namespace

QStringList SimGlimmets::commandNames()
{
    return QStringList{protocol::commands::chooseGlimmet, protocol::commands::setGlimmetFavourite,
                       protocol::commands::setGlimmetMode, protocol::commands::reloadGlimmets}
           + SimGlimmetCustomisation::commandNames();
}

void SimGlimmets::setReloadScript(QList<GlimmetReloadStep> steps)
{
    // The script is kept non-empty, because apply() reads script_.at() without checking. A reload
    // under way is not disturbed, since running_ holds its own copy of the step.
    script_ = steps.isEmpty() ? QList<GlimmetReloadStep>{GlimmetReloadStep{}} : std::move(steps);
    nextStep_ = 0;
}

std::optional<IPCFailure> SimGlimmets::apply(std::optional<GlimmetCatalogueState>& catalogue,
                                             const protocol::Command& command, Instant now, bool& changed)
{
    changed = false;
    if (!catalogue)
        return failure(codes::notReady, QStringLiteral("the node reports no glimmet catalogue"));
    GlimmetCatalogueState& c = *catalogue;
    const QJsonObject& args = command.args;

    if (command.name == protocol::commands::reloadGlimmets) {
        // Takes no step from the script and leaves the deadline where it is.
        if (reloadDue_)
            return std::nullopt;  // the reload under way answers this one too
        // The index stops at the last step. With two steps the reloads run step 0, then 1, then 1
        // again, as min(1 + 1, 1) stays 1.
        running_ = script_.at(std::min(nextStep_, script_.size() - 1));
        nextStep_ = std::min(nextStep_ + 1, script_.size() - 1);
        reloadDue_ = now + std::chrono::milliseconds(running_.loadingMs);
        c.status = GlimmetCatalogueStatus::loading;
        changed = true;
        return std::nullopt;
    }

    // Placed after the reload branch, so that a catalogue that is not ready can still be reloaded.
    if (c.status != GlimmetCatalogueStatus::ready)
        return failure(codes::notReady, QStringLiteral("the glimmet catalogue is not ready"));

    if (command.name == protocol::commands::setGlimmetMode) {
        const QJsonValue raw = args.value(QStringLiteral("mode"));
        const auto mode = raw.isString() ? choiceModeNamed(raw.toString()) : std::nullopt;
        if (!mode)
            return failure(
                codes::badRequest,
                QStringLiteral("args.mode: expected \"same\", \"random_favourite\" or \"random_all\""));
        // Compared before the assignment, which would make both sides equal.
        changed = c.mode != *mode;
        c.mode = *mode;
        return std::nullopt;
    }

    // The commands from here on need the id of a glimmet in the catalogue. An unknown command
    // without an id is therefore refused for its missing id first.
    const QJsonValue idValue = args.value(QStringLiteral("id"));
    if (!idValue.isString())
        return failure(codes::badRequest, QStringLiteral("args.id: expected a string"));
    const QString id = idValue.toString();
    if (!knows(c, id))
        return failure(codes::badRequest, QStringLiteral("no glimmet here has the id \"%1\"").arg(id));

    if (SimGlimmetCustomisation::handles(command.name)) {
        // The search cannot come up empty, because knows() has just found the same id; that is why
        // the iterator is used unchecked.
        auto glimmet = std::find_if(c.glimmets.begin(), c.glimmets.end(),
                                    [&](const CatalogueGlimmet& g) { return g.id == id; });
        return SimGlimmetCustomisation::apply(*glimmet, command, changed);
    }

    if (command.name == protocol::commands::chooseGlimmet) {
        changed = c.chosenID != id;
        c.chosenID = id;
        return std::nullopt;
    }
    if (command.name == protocol::commands::setGlimmetFavourite) {
        const QJsonValue favourite = args.value(QStringLiteral("favourite"));
        if (!favourite.isBool())
            return failure(codes::badRequest, QStringLiteral("args.favourite: expected a boolean"));
        const bool isFavourite = c.favourites.contains(id);
        // Returning early when nothing would change also keeps an id from being appended twice.
        if (favourite.toBool() == isFavourite)
            return std::nullopt;
        if (favourite.toBool())
            c.favourites.append(id);
        else
            c.favourites.removeAll(id);
        changed = true;
        return std::nullopt;
    }
    return failure(codes::unknownCommand, QStringLiteral("unknown command \"%1\"").arg(command.name));
}

bool SimGlimmets::finishReload(std::optional<GlimmetCatalogueState>& catalogue, Instant now)
{
    if (!reloadDue_ || *reloadDue_ > now)
        return false;
    // Cleared before the catalogue is looked at. Otherwise a reload whose catalogue has gone would
    // stay due, and reloadDue() would go on giving an instant in the past.
    reloadDue_.reset();
    if (!catalogue)
        return false;
    if (running_.catalogue) {
        // Copied field by field, because assigning the whole state would overwrite mode, chosenID
        // and favourites. The status comes from the step too, so a reload may end in something
        // other than ready.
        const GlimmetCatalogueState& next = *running_.catalogue;
        catalogue->status = next.status;
        catalogue->glimmets = next.glimmets;
        catalogue->newerBuiltins = next.newerBuiltins;
        catalogue->skipped = next.skipped;
    } else {
        catalogue->status = GlimmetCatalogueStatus::ready;
    }
    return true;
}

}  // namespace node
