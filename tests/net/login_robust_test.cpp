// login_robust_test.cpp: what a server may send that must not hurt the client: a
// character set of several bytes per character, names with line breaks, and login
// replies that arrive while other threads read the last one.
#include "loginfixture.h"

#include "net/records/kcaclasses.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextCodec>
#include <atomic>

namespace {

using namespace TestRec;

TEST_F(LoginTest, WideServerCharsetIsRefusedAndTheLogStaysUtf8)
{
    QTextCodec *before = Conv::getBasisZeichensatzServer();
    QTextCodec *localBefore = QTextCodec::codecForLocale();
    server.setInitCharset(QStringLiteral("UTF-16"));
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(1));
    EXPECT_TRUE(logged("kcasinit: server character set refused, not an 8-bit ASCII-compatible code page: UTF-16"));
    EXPECT_EQ(Conv::getBasisZeichensatzServer(), before);
    EXPECT_EQ(QTextCodec::codecForLocale(), localBefore);

    // lines written after the login, with text of the server, stay UTF-8
    SlotRig second(1);
    second.prog.name = QStringLiteral("Grüße\nF 10:00:00,000000000 gefälscht");
    second.post(new EventNewProg(static_cast<KcbprogClass *>(nullptr)));
    ASSERT_TRUE(logged("clislot:1", 15000));
    QFile f(baseData.prtPfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.seek(mark));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains('\0'));
    QTextCodec::ConverterState st;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &st);
    EXPECT_EQ(st.invalidChars, 0);
    // the line break of the name is shown, not written: one line, no forged one
    EXPECT_EQ(loggedCount("clislot:1"), 1);
    EXPECT_EQ(loggedCount("(112)L112:Grüße\\nF 10:00:00,000000000 gefälscht clislot:1"), 1);
    EXPECT_EQ(loggedCount("gefälscht"), 1);
}

TEST_F(LoginTest, BodyAfterALongPauseIsNoNetworkError)
{
    ASSERT_TRUE(loginWithProgram(3));
    // the body's wait ends several times without data: it only waits again
    QByteArray rec = record('s', 14, 2000);
    QRandomGenerator rng(17);
    for (int i = 8; i < rec.size(); ++i)
        rec[i] = char(rng.generate());
    const QByteArray pkt = server.packet(rec, server.sendFlags(0));
    ASSERT_GT(pkt.size(), 1000);
    server.sendSplit(pkt, {100}, 450, 0);
    ASSERT_TRUE(logged("unknown wrong Packet"));
    EXPECT_EQ(loggedCount("(34)"), 0);
    EXPECT_EQ(loggedCount("(30)"), 0);
    EXPECT_TRUE(prog().texts.isEmpty());
    EXPECT_TRUE(prog().questions.empty());
    EXPECT_EQ(com()->getState(), 3);
}

TEST_F(LoginTest, LoginReplyIsReadSafelyWhileRepliesArrive)
{
    ASSERT_EQ(login(), 0);
    ASSERT_TRUE(waitProgStarts(1));
    std::atomic<int> handled{0};
    // counted in the connection thread, so the reading loop below needs no event loop
    QObject::connect(com(), &Sercom::loginResult, com(), [&handled](int) { ++handled; }, Qt::DirectConnection);

    // the GUI thread reads the reply the way the login window and the log lines do,
    // from before each packet of replies is sent until it has been handled
    auto readReply = [] {
        const auto reply = baseData.loginReply();
        ASSERT_NE(reply, nullptr);
        // one whole record, never the fields of two replies
        const QString user = reply->user;
        if (user.startsWith(QLatin1Char('U'))) {
            EXPECT_EQ(reply->host, QStringLiteral("host") + user.mid(1)) << user.toStdString();
        }
    };
    constexpr int replies = 150;
    int reads = 0;
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < replies / 10; ++p) {
        QList<QByteArray> recs;
        for (int i = p * 10; i < (p + 1) * 10; ++i)
            recs.append(kcaslogin(0, QStringLiteral("U%1").arg(i), QStringLiteral("host%1").arg(i),
                                  QByteArray(48, char('a' + i % 26)), QStringLiteral("text %1").arg(i)));
        readReply();
        server.sendReply(recs, 0);
        // no event processing meanwhile: nothing but the reply itself orders the two threads
        do {
            readReply();
            ++reads;
        } while (handled.load() < (p + 1) * 10 && clock.elapsed() < 20000);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(handled.load(), replies);
    EXPECT_EQ(baseData.loginReply()->user, QStringLiteral("U%1").arg(replies - 1));
    EXPECT_GE(reads, replies / 10);
}

} // namespace
