/*
 * Supports tests of the group page with a scripted node, real store and lock models, and helpers
 * that show the page and read its rows through accessibility. RecordingNode greets a client with
 * the scenario's state, then answers its requests and keeps them for commands(). PageModels
 * connects a store to that socket, with ApprovalDouble standing in for the administrator's answer.
 * ShownPage displays the page built on the resulting environment, and AccessibleRow finds and
 * clicks parts of a row by name.
 */
#include "GroupPageRig.h"

#include "Group/GroupTab.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/ReconnectPolicy.h"

#include <QJsonDocument>
#include <QTest>
#include <QVBoxLayout>

namespace apptest {

// Counts the request, then answers at once or, in the remaining mode, blocks the calling thread
// until answer() is called. The wait releases the mutex, so isAsking() and answer() can run on
// another thread meanwhile.
kit::ApprovalOutcome ApprovalDouble::requestApproval()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ++asked_;
    if (mode_ == Mode::approve)
        return {kit::ApprovalOutcome::Kind::approved, {}};
    if (mode_ == Mode::refuse)
        return {kit::ApprovalOutcome::Kind::denied, QStringLiteral("refused by the test")};
    asking_ = true;
    answered_.wait(lock, [this] { return answer_.has_value(); });
    const bool approved = *answer_;
    // Consumes the answer, so the next held request waits for one of its own.
    answer_.reset();
    asking_ = false;
    return approved ? kit::ApprovalOutcome{kit::ApprovalOutcome::Kind::approved, {}}
                    : kit::ApprovalOutcome{kit::ApprovalOutcome::Kind::denied,
                                           QStringLiteral("refused by the test")};
}

bool ApprovalDouble::isAsking() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return asking_;
}

void ApprovalDouble::answer(bool approved)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An answer given while nobody asks is dropped rather than stored, so it can't settle a later
    // request. A test therefore waits for isAsking() first.
    if (!asking_)
        return;
    answer_ = approved;
    answered_.notify_all();
}

int ApprovalDouble::asked() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_;
}

namespace {

// Compact JSON holds no raw line break, so the newline appended here marks the end of the message.
QByteArray lineOf(QJsonObject message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace

RecordingNode::RecordingNode(const QJsonObject& scenario)
{
    // A scenario without "state" yields an empty object, and the client still gets a full state
    // message.
    QJsonObject state = scenario.value(QStringLiteral("state")).toObject();
    state.insert(QStringLiteral("type"), QStringLiteral("state"));
    state.insert(QStringLiteral("full"), true);
    peer_.setGreeting(FakePeer::helloLine() + lineOf(state));
    peer_.setLineHandler([this](const QByteArray& line) {
        const QJsonObject message = QJsonDocument::fromJson(line).object();
        if (message.value(QStringLiteral("type")).toString() != QLatin1String("request"))
            return;
        const QString command = message.value(QStringLiteral("command")).toString();
        const quint64 id = quint64(message.value(QStringLiteral("id")).toInteger());
        if (failures_.contains(command)) {
            // take() removes the failure it returns, so the same one isn't replayed for a later
            // request.
            peer_.send(FakePeer::replyLine(id, failures_.take(command)));
            return;
        }
        // The new lock state goes out before the reply, so a client reading in order knows it when
        // the command succeeds. For "unlockSession" the pushed value is false.
        if (command == QLatin1String("unlockSession") || command == QLatin1String("lockSession"))
            push(QJsonObject{{QStringLiteral("sessionLocked"), command == QLatin1String("lockSession")}});
        peer_.send(FakePeer::replyLine(id));
    });
}

bool RecordingNode::listen() { return peer_.listen(); }

// Each entry is the command name, a space and its compact arguments; without arguments that reads
// "unlockSession {}".
QStringList RecordingNode::commands() const
{
    QStringList out;
    for (const kit::protocol::Request& request : peer_.requests())
        out << request.command.name + QLatin1Char(' ')
                   + QString::fromUtf8(QJsonDocument(request.command.args).toJson(QJsonDocument::Compact));
    return out;
}

// Sends a partial state: "full" is false and the message carries just the keys in `body`, besides
// the two added here.
void RecordingNode::push(const QJsonObject& body)
{
    QJsonObject message = body;
    message.insert(QStringLiteral("type"), QStringLiteral("state"));
    message.insert(QStringLiteral("full"), false);
    peer_.send(lineOf(message));
}

// The endpoint variable is set in the initialiser list, before the body builds the store. The
// store isn't started until connect().
PageModels::PageModels(const QString& socketPath, ApprovalDouble::Mode mode)
    : socket(std::make_unique<ScopedEnvironment>(kit::NodeEndpoint::environmentVariable.toUtf8(),
                                                 socketPath.toUtf8())),
      approval(std::make_shared<ApprovalDouble>(mode))
{
    kit::ReconnectPolicy quick;
    quick.initialDelay = std::chrono::milliseconds(50);
    quick.maxDelay = std::chrono::milliseconds(200);
    store = std::make_unique<kit::NodeStore>(quick);
    lock = std::make_unique<kit::SessionLock>(*store, approval);
    env.store = store.get();
    env.lock = lock.get();
}

PageModels::~PageModels()
{
    // A held unlock must end before the lock and its worker go.
    approval->answer(false);
    if (!QTest::qWaitFor([this] { return !approval->isAsking(); }, 5000))
        qWarning("the held unlock did not end");
    // The lock was built on a reference to the store, so it goes first.
    lock.reset();
    store.reset();
}

bool PageModels::connect()
{
    store->start();
    return QTest::qWaitFor([this] { return store->link() == kit::NodeLink::connected; }, 15000);
}

ShownPage::ShownPage(const AppEnvironment& env, QSize size)
{
    auto* layout = new QVBoxLayout(&window);
    // Without margins the page fills the window, so `size` is also the page's size.
    layout->setContentsMargins(0, 0, 0, 0);
    page = new GroupTab(env, &window);
    layout->addWidget(page);
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the page's window was not exposed");
    // Keyboard focus needs an active window. A failure here or above only warns, and the test goes
    // on.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the page's window did not become active");
}

// Qt keeps ownership of the interface, so it isn't deleted here; the row must outlive this object.
AccessibleRow::AccessibleRow(QWidget* row) : row(row), interface(QAccessible::queryAccessibleInterface(row))
{
}

QStringList AccessibleRow::texts() const
{
    QStringList read;
    for (int i = 0; i < interface->childCount(); ++i)
        if (QAccessibleInterface* c = interface->child(i); c && c->role() == QAccessible::StaticText)
            read << c->text(QAccessible::Name);
    return read;
}

// Returns the first child with this name in child order, or null if there is none.
QAccessibleInterface* AccessibleRow::part(const QString& name) const
{
    for (int i = 0; i < interface->childCount(); ++i)
        if (QAccessibleInterface* c = interface->child(i); c && c->text(QAccessible::Name) == name)
            return c;
    return nullptr;
}

// Looks at the first match only: if a text of the same name comes before the button, the result is
// null.
QAccessibleInterface* AccessibleRow::button(const QString& name) const
{
    QAccessibleInterface* c = part(name);
    return c && c->role() == QAccessible::Button ? c : nullptr;
}

QRect AccessibleRow::rectOf(const QString& name) const
{
    QAccessibleInterface* c = part(name);
    if (!c)
        return {};
    // Accessible rectangles are in screen coordinates. With the row at (100, 200), a part at (110,
    // 205) maps to (10, 5).
    const QRect global = c->rect();
    return QRect(row->mapFromGlobal(global.topLeft()), global.size());
}

void AccessibleRow::click(const QString& name) const
{
    const QRect at = rectOf(name);
    if (at.isEmpty())
        qWarning("no %s in the row", qPrintable(name));
    // The event goes to the row widget itself, so the row's own mouse handling is tested, not the
    // part's accessible action.
    QTest::mouseClick(row, Qt::LeftButton, {}, at.center());
}

// Returns one entry more than `ids`, with "self" first. The others copy its flags except
// isThisMac, and take the id in capitals as name: "wall" becomes "WALL".
QList<kit::MemberStatus> membersNamedBy(const QStringList& ids)
{
    kit::MemberStatus self;
    self.id = kit::NodeID{QStringLiteral("self")};
    self.name = QStringLiteral("Studio Desk");
    self.online = self.inputAvailable = self.isThisMac = true;
    QList<kit::MemberStatus> list{self};
    for (const QString& id : ids) {
        kit::MemberStatus m = self;
        m.id = kit::NodeID{id};
        m.name = id.toUpper();
        m.isThisMac = false;
        list.append(m);
    }
    return list;
}

}  // namespace apptest
