#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>

class QLocalServer;
class QLocalSocket;

// One running copy per user: a later launch hands its join links to the first and leaves.
// Wire format: one link per line, then an empty line; the first copy answers "ok".
// The socket lives only in a folder private to the user and allows only the user; the first
// copy serves a few hand-offs at a time, each bounded in size and time.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class HandOff {
        noInstance,  // nobody listens: this launch is the first
        delivered,   // the running copy took the links
        unanswered,  // a copy is there but did not acknowledge in time
    };

    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // A socket in privateFolder(): $TREVALO_INSTANCE_NAME when set (as it stands when it is an
    // absolute path), else one named for the user; empty when there is no private folder, with
    // the reason in `problem`.
    static QString defaultName(QString* problem = nullptr);
    // The user's runtime folder ($XDG_RUNTIME_DIR) when it is the user's own and closed to
    // others, else <temp>/trevalo-<uid>, created 0700 and checked to be the user's own
    // directory closed to others; empty (and why in `problem`) when neither is.
    static QString privateFolder(QString* problem = nullptr);
    // The arguments that are trevalo links, unchanged and in order.
    static QStringList linksIn(const QStringList& arguments);
    static bool isLink(const QString& argument);

    QString name() const { return name_; }

    // Blocking; for a launch that has no event loop running yet.
    HandOff handOff(const QStringList& links, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // handOff, tried again while a copy is there but does not take the links (it is serving
    // other launches, or slow), until `patience` has passed.
    HandOff handOffPatiently(const QStringList& links, std::chrono::milliseconds patience = handOffPatience);

    // Becomes the first copy. A name left behind by a copy that died is taken over.
    bool listen();
    void close();
    bool isListening() const;

    static constexpr qsizetype maxLineLength = 8192;
    // A hand-off larger than this is cut off.
    static constexpr qsizetype maxHandOffBytes = 64 * 1024;
    // Hand-offs served at once; further connections are closed at once.
    static constexpr int maxConnections = 4;
    // A hand-off not finished in this time is cut off.
    static constexpr std::chrono::milliseconds handOffTime{2000};
    // How long a launch keeps trying a copy that does not take its links, and the pause
    // between two tries.
    static constexpr std::chrono::milliseconds handOffPatience{6000};
    static constexpr std::chrono::milliseconds handOffRetryPause{200};

Q_SIGNALS:
    void linkReceived(const QUrl& link);
    void activated();  // a later launch came by, with or without links

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, qsizetype> received_;  // the hand-offs being served, bytes read so far
};
