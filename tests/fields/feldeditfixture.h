// feldeditfixture.h: fields in a layout of a controller whose connection runs against
// the scripted server, the program's editors over them, and the event records the
// server received, raw and as the test's own builder expects them.
#pragma once

#include "fields/checkedit.h"
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "program/dialogmsg.h"
#include "fields/lineedit.h"
#include "fields/textedit.h"
#include "graphics/gfeld.h"
#include "graphics/layoutfixture.h"
#include "net/wire/kce.h"
#include "program/feldedit.h"
#include "servertextsfixture.h"

#include <QApplication>
#include <QTest>
#include <QTextCodec>
#include <cstring>
#include <memory>
#include <vector>

class FeldEditTest : public ServerTextsTest {
protected:
    static constexpr qint32 winNr = 100;
    static constexpr qint32 layNr = 7;

    void SetUp() override
    {
        ServerTextsTest::SetUp();
        main = new QWidget;   // deleted in TearDown
        main->resize(480, 240);
        prog->setMainWidget(main);
        lay = layout(Laytyp::VER, layNr);
        lay->setParent(main);
        lay->setGeometry(0, 0, 400, 200);
        main->show();
        prog->setFocusElemente(nullptr);
    }

    void TearDown() override
    {
        prog->feldEditClear(nullptr);
        fieldList.clear();
        release(lay);
        delete main;   // the layout and the editors with it
        ServerTextsTest::TearDown();
    }

    // A field of this sub-number in the layout; in: input flags (byte 13).
    Gfeld *field(TestRec::Feld f, quint8 in = 0, const QString &value = QString())
    {
        f.g.parevnr = winNr;
        f.g.parlayevnr = layNr;
        QByteArray rec = TestRec::kcgfeld(f);
        TestRec::putU8(rec, 13, in);
        auto g = std::make_unique<Gfeld>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()),
                                         prog.get());
        g->setParlayout(lay);
        g->x = 10;
        g->y = 20 + 40 * int(fieldList.size());
        if (!value.isNull())
            g->setValueText(value);
        fieldList.push_back(std::move(g));
        return fieldList.back().get();
    }

    static TestRec::Feld feld(qint32 evsub, char textType, quint32 len, char valueType = 0)
    {
        TestRec::Feld f;
        f.g.evsub = evsub;
        f.valueType = textType;
        f.storeType = valueType ? valueType : textType;
        f.valueLen = len;
        f.label = QStringLiteral("Kurz");
        f.description = QStringLiteral("Lange Beschreibung");
        return f;
    }

    LineEdit *line() { return prog->getLineEdit(); }
    TextEdit *text() { return prog->getTextEdit(); }
    CheckEdit *check() { return prog->getCheckEdit(); }

    // The editor becomes the active one over field, as the controller's focus move does.
    template <class E>
    E *open(E *editor, Gfeld *f, bool changed = false)
    {
        prog->aktEdit = editor;
        editor->setGfeld(f, lay, changed);
        return editor;
    }

public:
    // The event record the test expects of field f: sub-kind, the text bytes after
    // offset 112 as sent, and the key that caused it (0: none).
    static QByteArray expected(const Gfeld *f, quint8 subKind, const QByteArray &text, int key = 0)
    {
        QByteArray r(112, '\0');
        TestRec::putU32(r, 0, quint32(112 + text.size()));
        TestRec::putU8(r, 4, 'e');
        TestRec::putU8(r, 5, 2);
        TestRec::putU32(r, 8, quint32(f->posBlock.parevnr));
        TestRec::putU32(r, 12, quint32(f->posBlock.evsub));
        TestRec::putU8(r, 16, 12);
        TestRec::putU8(r, 18, subKind);
        TestRec::putU32(r, 28, quint32(f->posBlock.parlayevnr));
        if (key) {
            TestRec::putU32(r, 20, quint32(key));
            TestRec::putU8(r, 36, 1);   // a key counts as the first button
        }
        return r + text;
    }

protected:

    // The open message box's text, and the box closed; empty without one.
    // The text of the program's open message dialog, which goes; the next waits.
    QString takeMessage()
    {
        QString text;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<Dialog *>(w);
            if (!d || !d->isVisible() || !d->getMsg())
                continue;
            EXPECT_EQ(d->getMsg()->title, QStringLiteral("LineEdit"));
            text = d->getMsg()->text;
            delete d;
            prog->showMsgNext();   // as the dialog's end would
        }
        QCoreApplication::processEvents();
        return text;
    }

    QWidget *main = nullptr;
    Glayout *lay = nullptr;
    std::vector<std::unique_ptr<Gfeld>> fieldList;
};
