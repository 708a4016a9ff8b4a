/*
 * Carries the local-socket handshake through which a later launch passes file paths to the
 * instance already running. listen creates a server on the name unless something already answers
 * there. serve gathers each client's lines until an empty one, replies OK and emits the paths.
 * handOver is the client side: it sends absolute paths and waits for that reply.
 */
#include "InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace {

const QByteArray kAccepted("OK\n");

bool someoneAnswers(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    // Only a server that accepts within half a second counts as running.
    const bool answered = probe.waitForConnected(500);
    probe.abort();
    return answered;
}

} // namespace

InstanceChannel::InstanceChannel(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Vistram.instance");
}

bool InstanceChannel::isListening() const
{
    return server_ && server_->isListening();
}

bool InstanceChannel::listen()
{
    if (isListening())
        return true;
    // Listening would silently replace the socket of a running instance,
    // so ask first; a socket nobody answers on was left behind and goes.
    if (someoneAnswers(name_))
        return false;
    // Drops the socket file nobody answered on, which would otherwise make listen fail.
    QLocalServer::removeServer(name_);
    auto* server = new QLocalServer(this);
    // Only the same user may connect to the socket.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void InstanceChannel::serve(QLocalSocket* socket)
{
    // Shared with the lambda so the list lives on between readyRead signals and gathers lines
    // across them for this one socket.
    auto files = std::make_shared<QStringList>();
    auto readLines = [this, socket, files] {
        while (socket->canReadLine()) {
            QByteArray line = socket->readLine();
            // Drops the newline that canReadLine guarantees is there.
            line.chop(1);
            if (!line.isEmpty()) {
                *files << QString::fromUtf8(line);
                continue;
            }
            // The empty line ends the list: confirm first, so the later
            // launch can end while the files open here.
            socket->write(kAccepted);
            socket->flush();
            socket->disconnectFromServer();
            emit filesReceived(*files);
            return;
        }
    };
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, readLines);
    // Lines may already be buffered before readyRead was connected, so they are read now rather
    // than waiting for a signal that may not come.
    readLines();
}

bool InstanceChannel::handOver(const QStringList& files, const QString& name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString& file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        // A newline inside a path would split it in two and end the list early.
        if (path.contains('\n'))
            return false; // one path per line: such a name cannot be sent
        message += path.toUtf8() + '\n';
    }
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    // Waits until a whole reply line has come, since it may arrive in pieces; any wait that times
    // out fails the hand-over.
    while (!reply.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        reply += socket.readAll();
    }
    return reply.startsWith(kAccepted);
}
