// editorbench.h: what the editor benchmarks share: the process's set-up on first use (the
// built-in model, the client's texts, the log in a folder of its own), a program on a
// screen of 0.25 mm per pixel with its work folder, and one source editor in a window of
// 900 × 700 pixels.
#pragma once

#include "bench/benchapp.h"

#include "core/basedata.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "editor/fedit.h"
#include "editor/feditbase.h"
#include "functions/builtinmodel.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "program/r4win.h"
#include "support/testrecords.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <memory>

// Once per process; what it sets stays for the process.
inline void openEditorBenchProcess()
{
    static const bool opened = [] {
        // never restored: every benchmark of the run uses it (held, so that the leak check
        // of the sanitizer build sees it kept)
        static BuiltInModel *model = new BuiltInModel();
        (void)model;
        static Ptx texts(QStringLiteral(":/pts/r4dwo.pts"), char(4));
        baseData.ptxDwo = &texts;
        static QTemporaryDir logDir;
        DwoPrt::open(&baseData, logDir.path(), false);
        return true;
    }();
    (void)opened;
}

// A program whose work folder is a fresh temporary one, and a window for its editor.
struct EditorBench {
    EditorBench()
    {
        openEditorBenchProcess();
        baseData.basePfad = work.path();
        QDir(work.path()).mkpath(QStringLiteral("file"));
        kcrbhwinfoTyp hw{};
        hw.len = 160;
        hw.mmPerPxX = 0.25;
        hw.mmPerPxY = 0.25;
        prog = std::make_unique<R4prog>(1, hw);
        prog->getGdraw()->init();
    }
    ~EditorBench()
    {
        closeEditor();
        prog.reset();
    }
    EditorBench(const EditorBench &) = delete;
    EditorBench &operator=(const EditorBench &) = delete;

    // The data of editor 7 on the file `name` saved at serverPath: kind 0 is a text file
    // (no check), 1 a program (checked); methodList is the list its methods fill (0: none).
    static std::shared_ptr<FeditData> editData(char kind, const QString &name, const QString &serverPath,
                                               qint32 methodList = 0)
    {
        QByteArray rec = TestRec::kcfedit({7, 1, 0, name}, name, serverPath);
        rec[8] = kind;
        TestRec::putU32(rec, 28, quint32(methodList));
        auto d = std::make_shared<FeditData>(7);
        d->record = std::make_unique<KcfeditClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                   quint32(rec.size()));
        return d;
    }
    // The editor of d in the window, its frame as large as the window.
    void openEditor(const std::shared_ptr<FeditData> &d)
    {
        window.resize(900, 700);
        win.evnr = 7;
        editor = new Fedit(d, &win, prog.get(), &window);
        editor->frame()->resize(window.size());
        data = d;
    }
    // The editor of a file holding text, written first where the client keeps the file
    // saved at serverPath ("file/" and the path with "~" for "/").
    void openEditor(char kind, const QString &name, const QString &serverPath, const QByteArray &text,
                    qint32 methodList = 0)
    {
        auto d = editData(kind, name, serverPath, methodList);
        d->localPath = work.path() + QStringLiteral("/file/")
                       + QString(serverPath).replace(QLatin1Char('/'), QLatin1Char('~'));
        QFile f(d->localPath);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        openEditor(d);
    }
    // One keystroke at the end, its update request and the whole frame painted.
    void keystroke(QImage &img)
    {
        QTextCursor c = editor->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("x"));
        editor->setTextCursor(c);
        QCoreApplication::processEvents();
        QPainter p(&img);
        editor->frame()->render(&p);
    }
    void closeEditor()
    {
        if (editor)
            delete editor->frame();
        editor = nullptr;
        win.widget = nullptr;
    }

    bool appMade = (ensureWidgetApp(), true);   // before the first widget member
    QTemporaryDir work;
    std::unique_ptr<R4prog> prog;
    QWidget window;
    R4winClass win;
    std::shared_ptr<FeditData> data;
    Fedit *editor = nullptr;
};
