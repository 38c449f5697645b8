// sercom_pack.cpp: packet framing of Sercom (header, Twofish, zlib streams made and
// read with libdeflate: a packet is one whole buffer, the case it serves).
#include "net/sercom.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "net/netlog.h"

#include <QCoreApplication>

#include <QTcpSocket>
#include <QScopeGuard>
#include <QThread>
#include <cstring>
#include <libdeflate.h>

namespace {
// A slow peer blocks only this thread; it waits in short steps, so a request to end
// the slot is honoured at once instead of after a long wait.
constexpr int bodyWaitMs = 100;

quint32 roundUp16(quint32 n) { return (n + 15U) & ~15U; }

constexpr int zipLevel = 6;
// The numbers the messages have always shown, those of zlib, for what went wrong.
constexpr int zipDataError = -3;
constexpr int zipMemError = -4;
constexpr int zipBufError = -5;
} // namespace

void Sercom::DeflateFree::operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }

void Sercom::DeflateFree::operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }

void Sercom::initPacking()
{
    compressor.reset(libdeflate_alloc_compressor(zipLevel));
    decompressor.reset(libdeflate_alloc_decompressor());
}

void Sercom::warmCompressor()
{
    if (!compressor)
        return;
    // libdeflate keeps no state between calls: what is compressed here changes no later packet
    static const uchar sample[64] = {};
    libdeflate_zlib_compress(compressor.get(), sample, sizeof(sample), zipBuf, packMaxBody);
}

// Reads and dispatches every complete packet that has arrived. The body of a packet
// is read in one blocking loop; a header alone is not begun until more bytes arrive.
void Sercom::readPack()
{
    if (!socket || reading)
        return;
    // the wait for a split body may signal readyRead again; that packet is ours already
    reading = true;
    auto done = qScopeGuard([this] { reading = false; });
    packetBroken = false;
    while (socket->bytesAvailable() > qint64(sizeof(packHeaderTyp))) {
        const qint64 avail = socket->bytesAvailable();
        packHeaderTyp hdr;
        const qint64 got = socket->read(reinterpret_cast<char *>(&hdr), sizeof(hdr));
        if (got < 0) {
            readFailed(32, socketText());
            return;
        }
        if (got < qint64(sizeof(hdr))) {
            readFailed(111, socketText() + QStringLiteral(" ilen;(%1)").arg(got));
            return;
        }
        const quint32 bodyLen = hdr.bodyLen;
        if (bodyLen > packMaxBody) {
            showMsg(33, hostPort() + QStringLiteral(" Lenc:%1").arg(bodyLen));
            // what stands behind has no known boundary: drop what is here now
            qint64 rest = socket->bytesAvailable();
            while (rest > 0) {
                const qint64 n = socket->read(reinterpret_cast<char *>(plainBuf),
                                              qMin<qint64>(rest, packMaxBody));
                if (n <= 0)
                    break;
                rest -= n;
            }
            plainLen = 0;
            dropConnection();
            return;
        }
        const bool isCrypt = hdr.flags & packFlagCrypt;
        const bool isZip = hdr.flags & packFlagZip;
        uchar *target = isCrypt ? cipherBuf : (isZip ? midBuf : plainBuf);
        if (readBody(target, bodyLen) != 0)
            return;
        plainLen = qint32(bodyLen);
        quint32 inLen = bodyLen;
        if (isCrypt && !key) {
            netLog('F', QStringLiteral("readPack: enciphered packet without a key, %1 bytes dropped").arg(bodyLen));
            plainLen = 0;
            continue;
        }
        if (isCrypt) {
            inLen = roundUp16(bodyLen);
            if (inLen > bodyLen)
                std::memset(cipherBuf + bodyLen, 0, inLen - bodyLen);
            // deciphered bytes that need no inflating go straight to plainBuf
            int n = int(inLen);
            decrypt(reinterpret_cast<char *>(cipherBuf), reinterpret_cast<char *>(isZip ? midBuf : plainBuf), &n);
        }
        if (isZip) {
            // the stream must give exactly the header's plain length; the padding behind
            // its end is not read
            int zr = zipMemError;
            if (decompressor) {
                const libdeflate_result r =
                    hdr.plainLen > packMaxBody ? LIBDEFLATE_INSUFFICIENT_SPACE
                                               : libdeflate_zlib_decompress(decompressor.get(), midBuf, inLen,
                                                                            plainBuf, hdr.plainLen, nullptr);
                zr = r == LIBDEFLATE_SUCCESS ? 0 : (r == LIBDEFLATE_BAD_DATA ? zipDataError : zipBufError);
            }
            if (zr != 0) {
                showMsg(35, QStringLiteral("Fehler beim Dekomprimieren[Errcode:%1] der Daten[Gepackt:%2, "
                                           "Entpackt:%3], Bytes verfuegbar: %4")
                                .arg(zr).arg(inLen).arg(hdr.plainLen).arg(avail));
                // the stream is still aligned: drop only this packet and read on
                plainLen = 0;
                continue;
            }
            plainLen = qint32(hdr.plainLen);
        } else if (isCrypt && hdr.plainLen <= bodyLen) {
            // the padding of the last block is no command bytes
            plainLen = qint32(hdr.plainLen);
        }
        comandReceived();
        if (packetBroken || !socket)
            return;
    }
}

// Reads len body bytes, waiting for the rest of a body split over several segments.
int Sercom::readBody(uchar *target, quint32 len)
{
    quint32 have = 0;
    while (have < len) {
        const qint64 n = socket->read(reinterpret_cast<char *>(target + have), len - have);
        if (n < 0) {
            readFailed(34, socketText());
            return 34;
        }
        have += quint32(n);
        if (have >= len)
            break;
        if (QThread::currentThread()->isInterruptionRequested()) {
            plainLen = 0;
            packetBroken = true;
            return 34;
        }
        if (socket->bytesAvailable() > 0)
            continue;
        if (socket->state() != QAbstractSocket::ConnectedState) {
            readFailed(34, socketText());
            return 34;
        }
        if (!socket->waitForReadyRead(bodyWaitMs)) {
            // a wait that simply timed out waits again; a closed or failed socket ends the read
            if (socket->error() != QAbstractSocket::SocketTimeoutError
                || socket->state() != QAbstractSocket::ConnectedState) {
                if (socket->bytesAvailable() > 0)
                    continue;
                readFailed(34, socketText());
                return 34;
            }
        }
    }
    return 0;
}

void Sercom::readFailed(int n, const QString &extra)
{
    showMsg(n, extra);
    plainLen = 0;
    packetBroken = true;
}

int Sercom::sendPack()
{
    packHeaderTyp hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    hdr.plainLen = sendLen;
    uchar *body = sendBuf;
    quint32 bodyLen = sendLen;
    int ret = 0;
    if (zip) {
        const size_t zl = compressor ? libdeflate_zlib_compress(compressor.get(), sendBuf, sendLen, zipBuf,
                                                                packMaxBody)
                                     : 0;
        if (zl > 0) {
            body = zipBuf;
            bodyLen = quint32(zl);
            hdr.flags |= packFlagZip;
        } else if (!compressor || libdeflate_zlib_compress_bound(compressor.get(), sendLen) <= packMaxBody) {
            // nothing written although the bound says it fits: a real failure; else
            // incompressible records grew beyond a packet's body, and the header lets
            // them travel plain, where they always fit
            const int zr = compressor ? zipBufError : zipMemError;
            showMsg(31, QString::number(zr));
            sendLen = 0;
            sendFree = sendCap;
            return zr;
        }
    }
    if (crypt && !key) {
        // no login agreed a key: the bytes must not leave in the clear instead
        netLog('F', QStringLiteral("sendPack: no key for an enciphered packet, %1 bytes dropped").arg(sendLen));
        sendLen = 0;
        sendFree = sendCap;
        return 189;
    }
    if (crypt) {
        hdr.flags |= packFlagCrypt;
        const quint32 padded = roundUp16(bodyLen);
        // zero padding: a reader that walks it finds a record length of 0
        if (padded > bodyLen)
            std::memset(body + bodyLen, 0, padded - bodyLen);
        int n = int(bodyLen);
        encrypt(reinterpret_cast<char *>(body), reinterpret_cast<char *>(cipherBuf), &n);
        body = cipherBuf;
        bodyLen = quint32(n);
    }
    hdr.bodyLen = bodyLen;
    if (socket) {
        qint64 w = socket->write(reinterpret_cast<const char *>(&hdr), sizeof(hdr));
        if (w > 0 && bodyLen > 0)
            w = socket->write(reinterpret_cast<const char *>(body), bodyLen);
        if (w > 0) {
            socket->flush();
        } else if (state.load() == 1) {
            // the socket error was reported already; only the buffer goes
            ret = w < 0 ? 187 : 188;
        } else if (w < 0) {
            showMsg(187, socketText());
            closing = true;
            if (QObject *mw = getMainwin())
                QCoreApplication::postEvent(mw, new EventPende(slot));
            ret = 187;
        } else {
            showMsg(188, socketText());
            ret = 188;
        }
    } else {
        ret = 188;
    }
    sendLen = 0;
    sendFree = sendCap;
    return ret;
}

void Sercom::encrypt(char *in, char *out, int *len)
{
    const int n = *len > 0 ? int(roundUp16(quint32(*len))) : 0;
    *len = *len > 0 ? n : 0;
    const TwofishSchedule *k = key.get();
    if (!k)
        return;
    for (int i = 0; i < n; i += 16)
        Twofish_encrypt(k, reinterpret_cast<const uint8_t *>(in + i), reinterpret_cast<uint8_t *>(out + i));
}

void Sercom::decrypt(char *in, char *out, int *len)
{
    const int n = *len > 0 ? int(roundUp16(quint32(*len))) : 0;
    *len = *len > 0 ? n : 0;
    const TwofishSchedule *k = key.get();
    if (!k)
        return;
    for (int i = 0; i < n; i += 16)
        Twofish_decrypt(k, reinterpret_cast<const uint8_t *>(in + i), reinterpret_cast<uint8_t *>(out + i));
}
