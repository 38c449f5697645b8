// sercom_anm.cpp: the login (group a: key agreement, login request and reply) and the
// program start of a connection (kccprog).
#include "net/sercom.h"

#include "base/kkzeit.h"
#include "core/basedata.h"
#include "core/buildconst.h"
#include "core/conv.h"
#include "core/kkplatform.h"
#include "net/netlog.h"
#include "net/proglink.h"
#include "net/recordio.h"
#include "net/records/kcaclasses.h"
#include "net/records/kcbclasses.h"
#include "net/wire/kca.h"
#include "net/wire/kcc.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTextCodec>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

template <class T>
T *newRecord(char grp, quint8 cmd)
{
    auto *rec = static_cast<T *>(std::calloc(1, sizeof(T)));   // freed by sendCmd
    if (!rec)
        return nullptr;
    rec->hdr.len = sizeof(T);
    rec->hdr.grp = quint8(grp);
    rec->hdr.cmd = cmd;
    return rec;
}

void putText(char *field, int width, const QString &text)
{
    Conv::copyKKString(text, reinterpret_cast<uchar *>(field), width);
}

quint8 versionPart(const QString &s) { return quint8(qBound(0, s.toInt(), 255)); }

QString timeText(uzeit u)
{
    char buf[64] = {};
    kkzeit_u0(20, buf, u);
    return QString::fromLatin1(buf);
}

// The diffie state of the login lives as long as the process.
diffieS loginDiffie;

// The character set the client asks for; the server usually confirms it.
constexpr char clientCharset[] = "ISO8859-15";

} // namespace

void Sercom::onConnectedLogin()
{
    state.store(3);
    zip = false;
    crypt = false;
    if (!base->diffieState)
        base->diffieState = &loginDiffie;
    diffieS *ds = base->diffieState;
    if (!diffie)
        diffie = std::make_unique<Diffie>(ds);
    else
        diffie->init(ds);
    long long g = 0;
    long long n = 0;
    diffie->diffie_CreateKeys(ds, &g, &n);
    diffie->diffie_CreateSenderInterKey(ds, &interkey);

    auto *rec = newRecord<kcacinitTyp>('a', 1);
    if (!rec)
        return;
    rec->generator = g;
    rec->modulus = n;
    std::memcpy(rec->interkey, interkey.v, sizeof(rec->interkey));
    std::strncpy(rec->zeichensatz, clientCharset, sizeof(rec->zeichensatz));
    sendCmd(&rec->hdr, true, true);
    prepareLoginReply();
}

void Sercom::prepareLoginReply()
{
    // once per process; a thread that runs it already is waited for
    Twofish_initialise(nullptr);
    // Qt keeps a codec once looked up by its name: the reply's look-up is then a hit
    QTextCodec::codecForName(clientCharset);
    // the login request is the first packet that may go compressed
    warmCompressor();
}

void Sercom::prepareForProgram()
{
    if (programPrepared)
        return;
    programPrepared = true;
    // Every thread loads its own font engines: the objects built here measure their
    // texts in the program's default fonts unless they name others.
    if (r4prog)
        r4prog->prepareDefaultFonts();
}

void Sercom::processAnm(kchcmdTyp *hcmd)
{
    switch (hcmd->cmd) {
    case 3: handleKcasinit(hcmd); break;
    case 4: handleKcaslogin(hcmd); break;
    default: wrongPacket('w', hcmd); break;
    }
}

void Sercom::handleKcasinit(kchcmdTyp *hcmd)
{
    if (!diffie || !base->diffieState) {
        // no key agreement of ours is running: nothing to answer
        wrongPacket('w', hcmd);
        return;
    }
    kcasinitTyp w;
    copyRecord(w, recBuf, hcmd->len);
    diffie_interkeyS peer{};
    std::memcpy(peer.v, w.interkey, sizeof(peer.v));
    diffie_keyS keyBytes{};
    diffie->diffie_CreateSenderEncryptionKey(base->diffieState, &keyBytes, &peer);

    Twofish_initialise(nullptr);
    auto schedule = std::make_shared<TwofishSchedule>();
    if (Twofish_prepare_key(keyBytes.b, 16, schedule.get()) != TWOFISH_OK) {
        std::memset(&keyBytes, 0, sizeof(keyBytes));
        netLog('F', QStringLiteral("kcasinit: Twofish key refused"));
        return;
    }
    std::memset(&keyBytes, 0, sizeof(keyBytes));
    // a new schedule: connections of an earlier login keep theirs
    key = std::shared_ptr<const TwofishSchedule>(std::move(schedule));
    std::atomic_store(&base->keySchedule, key);

    char charset[sizeof(w.zeichensatz) + 1] = {};
    std::memcpy(charset, w.zeichensatz, sizeof(w.zeichensatz));
    if (!Conv::setBasisZeichensatzServer(charset))
        netLog('F', QStringLiteral("kcasinit: server character set refused, not an 8-bit ASCII-compatible "
                                   "code page: ")
                        + QString::fromLatin1(charset) + QStringLiteral("; the client's stays: ")
                        + QString::fromLatin1(Conv::getBasisZeichensatzServer()->name()));
    if (w.flags & 1)
        zip = true;
    if (w.flags & 2)
        crypt = true;
    sendKcaclogin();
    base->login.loginMode = 0;
}

void Sercom::sendKcaclogin()
{
    auto *rec = newRecord<kcacloginTyp>('a', 2);
    if (!rec)
        return;
    const loginProfilTyp &l = base->login;
    putText(rec->user, sizeof(rec->user), l.user);
    putText(rec->passwd, sizeof(rec->passwd), l.password);
    putText(rec->domain, sizeof(rec->domain), l.domain);
    putText(rec->hostname, sizeof(rec->hostname), QHostInfo::localHostName());
    putText(rec->ipaddr, sizeof(rec->ipaddr), socket ? socket->localAddress().toString() : QString());
    rec->loginMode = l.loginMode;
    rec->clisys = 3;
    // written once, by the first login; later logins only read it
    if (KKPlatform::KK_CLISYS != QLatin1String("3"))
        KKPlatform::KK_CLISYS = QStringLiteral("3");
    rec->no64bit = (base->platform && !base->platform->supports64Bit()) ? 1 : 0;
    rec->osVersion[0] = versionPart(KKPlatform::OS_VERSION_MAJOR_STRING);
    rec->osVersion[1] = versionPart(KKPlatform::OS_VERSION_MINOR_STRING);
    rec->osVersion[2] = versionPart(KKPlatform::OS_VERSION_PATCH_STRING);
    rec->cliVersion[0] = versionPart(QLatin1String(BuildConst::versionMajor));
    rec->cliVersion[1] = versionPart(QLatin1String(BuildConst::versionMinor));
    rec->cliVersion[2] = versionPart(QLatin1String(BuildConst::versionPatch));
    rec->one = 1;
    putText(rec->basePfad, sizeof(rec->basePfad), base->basePfad);
    putText(rec->exeOrNewPasswd, sizeof(rec->exeOrNewPasswd), l.loginMode == 2 ? l.newPasswd : base->appPfad);
    // the password travels enciphered whatever the server asked for; the key is agreed
    const bool cryptAsked = crypt;
    crypt = true;
    kchcmdTyp *h = &rec->hdr;
    sendCmd(h, true, false);
    crypt = cryptAsked;
    // nothing of the password stays in memory that is freed
    std::memset(static_cast<void *>(rec), 0, sizeof(*rec));
    std::free(rec);
}

void Sercom::handleKcaslogin(kchcmdTyp *hcmd)
{
    // a new record for every reply: readers in other threads keep the one they took
    const auto reply = std::make_shared<const KcasloginClass>(recBuf, hcmd->len);
    base->setLoginReply(reply);
    const int result = reply->result;
    if (result == 0) {
        base->serverDatum = timeText(reply->installTime);
        struct stat st;
        const QByteArray exe = QFile::encodeName(base->appPfad.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                         : base->appPfad);
        if (::stat(exe.constData(), &st) == 0) {
            const time_t later = st.st_mtime > st.st_ctime ? st.st_mtime : st.st_ctime;
            const uzeit local = kkzeit_get_utime(later, nullptr);
            base->exeDatum = timeText(local);
            if (reply->installTime != 0 && qint64(local) < qint64(reply->installTime) - 1)
                base->updNeu = true;
        } else {
            base->exeDatum.clear();
        }
        token = std::make_shared<const QByteArray>(reply->token);
        std::atomic_store(&base->sessionToken, token);

        netLog(38, reply->user + QStringLiteral(" host:") + reply->host + QStringLiteral(" host Version:")
                       + QString::number(reply->serverVersion[0]) + QLatin1Char('.')
                       + QString::number(reply->serverVersion[1]) + QLatin1Char('.')
                       + QString::number(reply->serverVersion[2]) + QStringLiteral(" r4dwo:")
                       + QLatin1String(BuildConst::buildSystemName) + QLatin1Char(' ')
                       + QLatin1String(BuildConst::buildArch) + QLatin1Char(' ')
                       + QLatin1String(BuildConst::buildDate()) + QLatin1Char(' '),
               'I');
        if (base->updNeu)
            netLog(146, QStringLiteral("Client:") + base->exeDatum + QStringLiteral(" Server:") + base->serverDatum
                            + QStringLiteral(" Size:") + QString::number(reply->installSize),
                   'I');

        auto *rec = newRecord<kccprogTyp>('c', 1);
        if (rec) {
            rec->clislot = 0;
            rec->proslot = 0;
            rec->stflags = 0;
            std::memcpy(rec->token, reply->token.constData(), qMin<size_t>(sizeof(rec->token), size_t(reply->token.size())));
            const bool named = !base->cmdProg.isEmpty();
            putText(rec->progname, sizeof(rec->progname), named ? base->cmdProg : base->login.startprog);
            putText(rec->progargs, sizeof(rec->progargs), named ? base->cmdArgs : base->login.startargs);
        }
        checkServerHost();
        if (rec)
            sendCmd(&rec->hdr, true, true);
        // the packet being read may hold more records: prepared after it
        QMetaObject::invokeMethod(this, &Sercom::prepareForProgram, Qt::QueuedConnection);
    } else if (socket) {
        socket->disconnectFromHost();
    }
    emit loginResult(result);
}

// On the server's own machine pictures and icons come from its directories.
void Sercom::checkServerHost()
{
    const auto reply = base->loginReply();
    if (!reply || reply->host != QHostInfo::localHostName())
        return;
    if (base->serverBasis.isEmpty()) {
        base->kwPfad = base->environment.value(QStringLiteral("KW"));
        base->kwkPfad = base->environment.value(QStringLiteral("KWK"));
        base->qoxPfad = base->environment.value(QStringLiteral("QOX"));
        base->kkPfad = base->environment.value(QStringLiteral("KK"));
    } else {
        base->kwPfad = base->serverBasis + QStringLiteral("/kw");
        base->kwkPfad = base->serverBasis + QStringLiteral("/kw1");
        base->qoxPfad = base->serverBasis;
        base->kkPfad = base->serverBasis;
    }
    if (base->kwPfad.isEmpty() && base->kwkPfad.isEmpty()) {
        base->aufServerHost = false;
        showMsg(886, QString());
    } else {
        base->aufServerHost = true;
        netLog(887, base->kwPfad + QLatin1Char(' ') + base->kwkPfad, 'I');
    }
}

void Sercom::onConnectedNewProg()
{
    state.store(3);
    sendCprog(3);
    prepareForProgram();
}

void Sercom::sendCprog(char stflags)
{
    KcbprogClass prog;
    if (r4prog)
        r4prog->getProgram(prog);
    netLog(112, prog.progName + QStringLiteral(" clislot:") + QString::number(slot) + QStringLiteral(" proslot:")
                    + QString::number(prog.progSlot) + QStringLiteral(" serslot:") + QString::number(prog.serverSlot),
           'I');
    zip = false;
    crypt = false;
    // a new program starts with the current login's key and token; a resumed one
    // goes on with those it had
    if (stflags != 1 || !key || !token) {
        key = std::atomic_load(&base->keySchedule);
        token = std::atomic_load(&base->sessionToken);
    }
    auto *rec = newRecord<kccprogTyp>('c', 1);
    if (rec) {
        rec->clislot = quint8(slot);
        rec->proslot = prog.progSlot;
        rec->stflags = quint8(stflags);
        if (token)
            std::memcpy(rec->token, token->constData(), qMin<size_t>(sizeof(rec->token), size_t(token->size())));
        putText(rec->progname, sizeof(rec->progname), prog.progName);
        sendCmd(&rec->hdr, true, true);
    }
    zip = true;
    crypt = true;
}
