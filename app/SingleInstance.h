#pragma once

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

    // $TREVALO_INSTANCE_NAME when set, else a per-user socket in the user's runtime folder.
    static QString defaultName();
    // The arguments that are trevalo links, unchanged and in order.
    static QStringList linksIn(const QStringList& arguments);
    static bool isLink(const QString& argument);

    QString name() const { return name_; }

    // Blocking; for a launch that has no event loop running yet.
    HandOff handOff(const QStringList& links, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Becomes the first copy. A name left behind by a copy that died is taken over.
    bool listen();
    void close();
    bool isListening() const;

    static constexpr qsizetype maxLineLength = 8192;

Q_SIGNALS:
    void linkReceived(const QUrl& link);
    void activated();  // a later launch came by, with or without links

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
};
