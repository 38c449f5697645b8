// handoverbench.h: what the benchmarks of a checked source editor share: a shown editor
// of a generated program that is its program's current editor, with its method list in a
// window of its own, whose checks run on a worker thread of the benchmark's own and whose
// results are handed over in stretches run one by one, as the event loop would run them;
// and the GUI thread's own CPU time.
#pragma once

#include "bench/editor/checkbench.h"
#include "bench/editor/editorbench.h"

#include "editor/wsccheck.h"
#include "functions/flist.h"

#include <QElapsedTimer>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>

#include <time.h>

// The CPU time of the calling thread in ms: what the thread itself worked, without the
// time the system gave its core to others (the machine may be busy).
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct HandOver : EditorBench {
    static constexpr qint32 methodNr = 5;

    explicit HandOver(int n, bool clean = false) : HandOver(checkedProgram(n, clean)) {}
    explicit HandOver(const QByteArray &text)
    {
        listWindow.resize(600, 400);
        list = new Flist(methodListDefinition(), prog.get(), &listWindow);
        list->evnr = methodNr;
        list->checkKcflist();
        prog->addFlist(list);
        openEditor(1, QStringLiteral("bench.wyr"), QStringLiteral("prog/bench.wyr"), text, methodNr);
        loaded = editor->loadFile(data->localPath);
        prog->aktFedit = editor;
        window.show();
        listWindow.show();
        QCoreApplication::processEvents();
        worker.moveToThread(&thread);
        thread.start();
        if (WscCheck *c = editor->wscCheck()) {
            // no check of the editor's own timer: each is started here, as the timer would
            c->setTimer(std::make_unique<NoTimer>());
            c->later = [this](std::function<void()> step) { steps.push_back(std::move(step)); };
            // the request as the editor makes it; checked here on the worker's thread
            c->send = [this](std::unique_ptr<WscRequest> r) { request = std::move(r); };
        }
    }
    ~HandOver()
    {
        thread.quit();
        thread.wait();
        closeEditor();
        prog->removeFlist(list);
        delete list;
        prog.reset();
    }
    // The editor's last request, checked on the worker's thread.
    std::unique_ptr<WscData> checked()
    {
        if (!request)
            return nullptr;
        QMetaObject::invokeMethod(&worker, [this] { worker.check(*request); }, Qt::BlockingQueuedConnection);
        std::unique_ptr<WscData> data = std::move(request->data);
        request.reset();
        return data;
    }
    // One whole check: started, checked, handed over in all its stretches, painted.
    bool checkAndHandOver()
    {
        WscCheck *check = editor->wscCheck();
        if (!check)
            return false;
        check->onWscTimer();
        std::unique_ptr<WscData> result = checked();
        if (!result)
            return false;
        check->resultArrived(std::move(result));
        while (!steps.empty()) {
            std::function<void()> step = std::move(steps.front());
            steps.pop_front();
            step();
        }
        QCoreApplication::processEvents();
        return true;
    }

    QWidget listWindow;
    Flist *list = nullptr;
    bool loaded = false;
    Wsc worker{nullptr};
    QThread thread;
    std::unique_ptr<WscRequest> request;
    // the hand-over's next stretches, run here one by one as the event loop would
    std::deque<std::function<void()>> steps;
};

// One stretch of the GUI thread: its wall time and its own CPU time, in ms.
struct Stretch {
    double ms = 0;
    double cpuMs = 0;
};

template <class Work>
Stretch timed(Work &&work)
{
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    work();
    return {double(t.nsecsElapsed()) / 1e6, threadCpuMs() - cpu};
}
