// cmdline.cpp: the option scan of the command line.
//   -a secs        keep-alive interval          -b user/domain/password
//   -c prog args   program to start (ends scan) -d debug log
//   -l             log in at once               -nb -np -nd login-window flags
//   -ot number     connect timer                -r host
//   -s port        print-server mode            -u server base directory
//   -v port        server port
#include "core/cmdline.h"

#include "core/basedata.h"
#include "core/dwoprt.h"

#include <limits>

int cmdNumber(const QString &s)
{
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 v = 0;
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'); ++i) {
        v = v * 10 + (s.at(i).unicode() - '0');
        if (v > limit)
            v = limit;   // stays a limit, never overflows
    }
    if (negative)
        return int(qMax(-v, qint64(std::numeric_limits<int>::min())));
    return int(qMin(v, qint64(std::numeric_limits<int>::max())));
}

void parseCmdline(int argc, char **argv, basedataTyp *bd)
{
    QStringList args;
    for (int i = 1; i < argc && argv; ++i)
        args << QString::fromUtf8(argv[i] ? argv[i] : "");
    parseCmdline(args, bd);
}

void parseCmdline(const QStringList &args, basedataTyp *bd)
{
    if (!bd)
        bd = &baseData;
    const int n = args.size();
    // the value of the option at i, from the next argument; false when there is none
    auto value = [&](int &i, QString *out) {
        if (i + 1 >= n)
            return false;
        *out = args.at(++i);
        return true;
    };

    for (int i = 0; i < n; ++i) {
        const QString &arg = args.at(i);
        if (!arg.startsWith(QLatin1Char('-')))
            continue;
        const QChar letter = arg.size() > 1 ? arg.at(1) : QChar();
        const QChar third = arg.size() > 2 ? arg.at(2) : QChar();
        QString v;
        switch (letter.unicode()) {
        case 'a':
            if (value(i, &v))
                bd->keepAlive = cmdNumber(v);
            else
                DwoPrt::write(8, QString(), 'F');
            break;
        case 'b':
            if (value(i, &v)) {
                const QStringList parts = v.split(QLatin1Char('/'), Qt::KeepEmptyParts);
                if (parts.size() == 3) {
                    bd->cmdLogin = true;
                    bd->login.user = parts.at(0);
                    bd->login.domain = parts.at(1);
                    bd->login.password = parts.at(2);
                } else {
                    // the value may hold a password: it is never written to the log
                    DwoPrt::write(1, QString(), 'F');
                }
            } else {
                DwoPrt::write(2, QString(), 'F');
            }
            break;
        case 'c':
            if (value(i, &v)) {
                bd->cmdProg = v;
                bd->cmdArgs = args.mid(i + 1).join(QLatin1Char(' '));
                return;
            }
            break;
        case 'd':
            bd->prtTyp = 'D';
            DwoPrt::setPrtTyp('D');
            break;
        case 'l':
            bd->login.autologin = true;
            break;
        case 'n':
            if (third == QLatin1Char('b'))
                bd->loginFlags += 4;
            else if (third == QLatin1Char('p'))
                bd->loginFlags += 1;
            else if (third == QLatin1Char('d'))
                bd->loginFlags += 2;
            break;
        case 'o':
            if (third == QLatin1Char('t')) {
                if (value(i, &v))
                    bd->connectTimer = cmdNumber(v);
                else
                    DwoPrt::write(9, QString(), 'F');
            }
            break;
        case 'r':
            if (value(i, &v))
                bd->login.host = v;
            else
                DwoPrt::write(3, QString(), 'F');
            break;
        case 's':
            if (value(i, &v))
                bd->psPort = quint16(cmdNumber(v));
            else
                DwoPrt::write(6, QString(), 'F');
            break;
        case 'u':
            if (value(i, &v))
                bd->serverBasis = v;
            else
                DwoPrt::write(7, QString(), 'F');
            break;
        case 'v':
            if (value(i, &v))
                bd->login.port = quint16(cmdNumber(v));
            else
                DwoPrt::write(4, QString(), 'F');
            break;
        default:
            // only the option letter: the rest of an unknown argument may be a secret
            DwoPrt::write(5, QStringLiteral("-") + (letter.isNull() ? QString() : QString(letter)), 'F');
            break;
        }
    }
}
