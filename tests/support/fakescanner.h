// fakescanner.h: a stand-in for the scanner program: connects to the client's local
// socket, sends what a test asks for (whole or in parts) and collects the scan
// requests it receives. Messages are built here byte by byte, not by the client's code.
#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>

class FakeScanner : public QObject {
    Q_OBJECT
public:
    explicit FakeScanner(QObject *parent = nullptr);

    bool connectTo(const QString &serverName, int timeoutMs = 5000);
    void disconnectFrom();

    // Message builders: 8-byte header (command, body length), then the body.
    static QByteArray message(qint32 command, const QByteArray &body);
    static QByteArray header(qint32 command, qint32 length);
    static QByteArray version(qint32 major, qint32 minor, qint32 patch);
    // One 64-byte slot per name; with emptySlot a zero slot ends the list.
    static QByteArray scannerList(const QStringList &names, bool emptySlot);
    static QByteArray info(qint32 code, const QByteArray &text);

    // Writes the bytes at once and waits until they left this end.
    bool send(const QByteArray &bytes);

    QLocalSocket socket;
    QList<QByteArray> requests;   // bodies of the scan requests received (header checked)
    QList<QByteArray> badHeaders; // headers of anything else received

signals:
    void requestReceived();

private slots:
    void onReadyRead();

private:
    QByteArray pending;
};
