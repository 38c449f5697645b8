// wsc_support.cpp: the controller and worker of the check tests.
#include "wsc_support.h"

#include "core/basedata.h"
#include "net/events/events.h"
#include "program/r4prog.h"
#include "program/wsclink.h"

#include <QDir>
#include <QFile>
#include <QTest>

WscRig::WscRig()
{
    savedBase = baseData.basePfad;
    // The base path is global, so a rig redirects it for the whole process until its destructor
    // runs. Rigs that overlap must be destroyed in reverse order, or the wrong path comes back.
    baseData.basePfad = work.path();
    QDir(work.path()).mkpath(QStringLiteral("file"));
    prog = new R4prog(7, baseData.hwinfo);
    prog->installEventFilter(this);
    worker = Wsc::workerOf(prog);
}

WscRig::~WscRig()
{
    // The worker is ended while its controller still exists; the delete has to come second.
    prog->endWsc();
    // results the controller did not take yet go with it
    delete prog;
    baseData.basePfad = savedBase;
}

// Returning true stops Qt from handing the event on to the controller; returning false lets it
// through unchanged.
bool WscRig::eventFilter(QObject *watched, QEvent *ev)
{
    if (watched != prog)
        return false;
    const int type = int(ev->type());
    if (type == R4Ev::ShowMsg) {
        auto *m = static_cast<EventShowMsg *>(ev);
        msgs.push_back({m->title, m->text});
        return true;
    }
    if (type == WscEv::Result && !passResults) {
        auto *r = static_cast<EventWscResult *>(ev);
        numbers.push_back(r->number);
        editors.push_back(r->evnr);
        // The number, the editor and the result are appended together, so one index in the three
        // vectors belongs to one check.
        results.emplace_back(static_cast<WscData *>(r->takeResult()));
        return true;
    }
    return false;
}

std::unique_ptr<WscRequest> WscRig::request(const QByteArray &text, int kind,
                                            const QString &fileName, const QString &serverPath)
{
    auto r = std::make_unique<WscRequest>();
    r->evnr = 4711;
    r->kind = quint8(kind);
    r->fileName = fileName;
    r->serverPath = serverPath;
    r->shared = shared;
    r->data = std::make_unique<WscData>();
    r->data->text = text;
    return r;
}

void WscRig::post(std::unique_ptr<WscRequest> r)
{
    Wsc::postRequest(prog, std::move(r));
}

std::unique_ptr<WscData> WscRig::check(const QByteArray &text, int kind, int *number,
                                       const QString &fileName, const QString &serverPath)
{
    const size_t before = results.size();
    post(request(text, kind, fileName, serverPath));
    // Waiting runs the event loop, which delivers the result to eventFilter. With passResults set
    // nothing is kept here, so the wait runs out and the caller gets null.
    if (!QTest::qWaitFor([&] { return results.size() > before; }, 10000))
        return nullptr;
    if (number)
        *number = numbers.back();
    // Moving the result out leaves a null entry in `results`, so its size keeps counting and the
    // next check can compare against it.
    return std::move(results.back());
}

QString WscRig::writeLocal(const QString &serverName, const QByteArray &text)
{
    QString name = serverName;
    // The local copy lies flat in one folder: "prog/a.wrs" becomes "prog~a.wrs".
    name.replace(QLatin1Char('/'), QLatin1Char('~'));
    const QString path = work.path() + QStringLiteral("/file/") + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

std::vector<std::string> meldungTexte(const WscData &data)
{
    std::vector<std::string> out;
    for (const WscMeldung *m : data.meldungen)
        out.push_back(m->text.toStdString());
    return out;
}
