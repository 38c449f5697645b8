// lifecycle_timeout_test.cpp: the connect time-out aborts a connect that hangs and
// tells the user; its value counts in seconds below 1000, else in milliseconds.
#include "loginfixture.h"

#include <QElapsedTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listener whose queue is full: a further connect hangs until it gives up.
class HangingPort {
public:
    // Binds to a port of the system's choice and never accepts. If a socket call fails, port stays
    // 0, which the test checks before using it.
    HangingPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        // With a backlog of 0 Linux still queues one connection; the filler takes that place.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 || ::listen(fd, 0) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        filler.connectToHost(QStringLiteral("127.0.0.1"), port);
        // The filler must be established before the test connects, otherwise the queue would still
        // have room.
        filler.waitForConnected(2000);
    }
    ~HangingPort()
    {
        filler.abort();
        if (fd >= 0)
            ::close(fd);
    }
    quint16 port = 0;

private:
    int fd = -1;
    QTcpSocket filler;
};

struct TimeoutCase {
    const char *name;
    // The setting as configured, and below it the milliseconds it must come to.
    qint32 configured;
    qint32 ms;
};

class ConnectTimeoutTest : public LoginTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(ConnectTimeoutTest, HangingConnectIsAborted)
{
    HangingPort hang;
    ASSERT_NE(hang.port, 0);
    baseData.login.port = hang.port;
    baseData.connectTimer = GetParam().configured;
    QElapsedTimer clock;
    clock.start();
    rig->post(new EventType(R4Ev::Login, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog().titles.contains("T269"); }, GetParam().ms + 20000));
    const qint64 took = clock.elapsed();
    // The 50 ms allow for a timer that fires slightly early.
    EXPECT_GE(took, GetParam().ms - 50);
    // Titles and texts are parallel lists, so the title's index finds its text.
    EXPECT_EQ(prog().texts.at(prog().titles.indexOf("T269")), "(269)L269:");
    // The client writes the converted value back: a configured 1 reads 1000 afterwards, while 1200
    // stays as it is.
    EXPECT_EQ(baseData.connectTimer, GetParam().ms);
    baseData.connectTimer = 0;
}

const TimeoutCase timeoutCases[] = {
    {"secondsBelow1000", 1, 1000},
    {"milliseconds", 1200, 1200},
};

INSTANTIATE_TEST_SUITE_P(Lifecycle, ConnectTimeoutTest, ::testing::ValuesIn(timeoutCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
