#pragma once
// Hands files from a second launch of Vistram to the one already running.
// The running instance listens on a local socket private to the user (in
// the user's runtime folder); a later launch with files connects, sends one
// absolute path per line and an empty line, and waits for "OK": then the
// running instance opens them and the later launch can end.

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(const QString& name = defaultName(), QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of the current user's instance.
    static QString defaultName();

    // Makes this the running instance. False when another instance already
    // answers on the name, or the socket cannot be created.
    bool listen();
    bool isListening() const;

    // Sends the files to the running instance; true once it has taken them.
    static bool handOver(const QStringList& files, const QString& name = defaultName(), int timeoutMs = 3000);

signals:
    // Files a later launch handed over, as absolute paths.
    void filesReceived(const QStringList& files);

private:
    void serve(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
};
