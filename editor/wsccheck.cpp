// wsccheck.cpp: the round trip of an editor's background check.
#include "editor/wsccheck.h"

#include "net/events/events.h"
#include "program/wsclink.h"

#include <QTimer>

WscQTimer::WscQTimer() : timer(std::make_unique<QTimer>())
{
    timer->setSingleShot(true);
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [this] {
        if (onTimeout)
            onTimeout();
    });
}

WscQTimer::~WscQTimer() = default;

void WscQTimer::start()
{
    timer->start();
}

void WscQTimer::stop()
{
    timer->stop();
}

bool WscQTimer::isActive() const
{
    return timer->isActive();
}

WscCheck::WscCheck(R4prog *p, WscEditorSide *s, qint32 number, quint8 k, const QString &fileName,
                   const QString &serverPath, std::unique_ptr<WscTimer> t)
    : prog(p), side(s), evnr(number), kind(k), edited{fileName, serverPath},
      checked(isCheckedKind(k)), result(std::make_unique<WscData>()),
      shared(std::make_shared<WscShared>()), checkTimer(t ? std::move(t) : std::make_unique<WscQTimer>())
{
    checkTimer->onTimeout = [this] { onWscTimer(); };
    send = [this](std::unique_ptr<WscRequest> request) { Wsc::postRequest(prog, std::move(request)); };
    release = [this](std::unique_ptr<WscData> old) {
        Wsc::release(prog && checked ? Wsc::workerOf(prog) : nullptr, std::move(old));
    };
    // the program's worker and its thread come with the first editor that checks
    if (checked)
        Wsc::workerOf(prog);
}

WscCheck::~WscCheck()
{
    checkTimer->onTimeout = nullptr;
    checkTimer->stop();
}

void WscCheck::setTimer(std::unique_ptr<WscTimer> t)
{
    if (!t)
        return;
    checkTimer->onTimeout = nullptr;
    checkTimer->stop();
    checkTimer = std::move(t);
    checkTimer->onTimeout = [this] { onWscTimer(); };
}

void WscCheck::onTextChanged()
{
    if (checked)
        checkTimer->start();
}

void WscCheck::onWscTimer()
{
    if (!checked)
        return;
    // one request at a time: the text as it is then goes after the running one returns
    if (running) {
        checkTimer->start();
        return;
    }
    auto request = std::make_unique<WscRequest>();
    request->evnr = evnr;
    request->kind = kind;
    request->fileName = edited.fileName;
    request->serverPath = edited.serverPath;
    request->shared = shared;
    request->data = std::make_unique<WscData>();
    lastChecked = side ? side->documentText() : QString();
    request->data->text = lastChecked.toUtf8();
    running = true;
    if (send)
        send(std::move(request));
}

bool WscCheck::handleEvent(QEvent *ev)
{
    const int type = int(ev->type());
    if (type == WscEv::Result) {
        auto *r = dynamic_cast<EventWscResult *>(ev);
        if (r)
            resultArrived(std::unique_ptr<WscData>(static_cast<WscData *>(r->takeResult())));
        return true;
    }
    if (type == R4Ev::File) {
        auto *f = dynamic_cast<EventFile *>(ev);
        if (!f || f->record.evfkt != 'm')
            return false;
        includeArrived();
        return true;
    }
    return false;
}

void WscCheck::resultArrived(std::unique_ptr<WscData> data)
{
    if (!data)
        return;
    std::unique_ptr<WscData> old = std::move(result);
    result = std::move(data);
    if (side) {
        side->createEditBlocks();
        WscMarkStore &marks = side->marks();
        clearAllMarks(marks, WscMark::Error);
        buildPafs(marks, *result);
        buildKomments(*result, [this](int line) { return side->lineText(line); }, edited);
        if (side->isCurrentEditor())
            side->buildMethodenListe();
    }
    running = false;
    if (side)
        side->repaintCheck();
    // the lines no longer point into the old result
    if (release)
        release(std::move(old));
}

void WscCheck::includeArrived()
{
    // a fresh copy of a file that served the last check was not counted: the count may
    // fall below zero, and each arrival at one or less checks again
    const int before = shared->pendingIncludes.fetch_sub(1);
    if (before <= 1 && checked)
        checkTimer->start();
}
