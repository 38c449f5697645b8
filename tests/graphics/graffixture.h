// graffixture.h: vector graphics built from byte-built records on a program with the
// client's built-in model, the English text table and 0.25 mm per pixel both ways;
// the messages they post are caught before they reach a message box.
#pragma once

#include "passfixture.h"

#include "core/modelload.h"
#include "core/ptx.h"
#include "graphics/graf/graf.h"
#include "net/events/events.h"
#include "support/testrecords.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

// Keeps the text of every message posted to the object it watches, which then never
// reaches a message box.
class MsgCatcher : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Type(1006))
            return false;
        texts.append(static_cast<EventShowMsg *>(e)->text);
        return true;
    }
    QStringList texts;
};

class GrafTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        loadModDefaults(nullptr, &model);   // no cache folder: the built-in records
        saved = {baseData.moddes, baseData.modfab, baseData.modfon, baseData.ptxDwo};
        baseData.moddes = model.moddes;
        baseData.modfab = model.modfab;
        baseData.modfon = model.modfon;
        texts = std::make_unique<Ptx>(QStringLiteral(":/pts/r4dwo.pts"), char(4));
        baseData.ptxDwo = texts.get();
        prog = std::make_unique<R4prog>(1, quarterMmBoth());
        prog->installEventFilter(&catcher);
        mark = ProgLog::instance().mark();
    }

    void TearDown() override
    {
        QCoreApplication::removePostedEvents(prog.get());
        prog.reset();
        baseData.moddes = saved.moddes;
        baseData.modfab = saved.modfab;
        baseData.modfon = saved.modfon;
        baseData.ptxDwo = saved.ptx;
        delete model.moddes;
        delete model.modfab;
        delete model.modfon;
        delete model.modico;
        delete model.modkey;
        delete model.modkno;
    }

    std::unique_ptr<Graf> graf(const TestRec::Gpos &g = TestRec::Gpos(), quint8 flags = 0)
    {
        const QByteArray rec = TestRec::kcgraf(g, 0, flags);
        return std::make_unique<Graf>(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()),
                                      prog.get());
    }

    static void add(Graf &g, const QByteArray &rec)
    {
        g.addElement(reinterpret_cast<const uchar *>(rec.constData()), quint32(rec.size()));
    }

    // The texts of the messages posted since the last call, in order.
    QStringList messageTexts()
    {
        QCoreApplication::sendPostedEvents(prog.get(), 1006);
        QStringList out = catcher.texts;
        catcher.texts.clear();
        return out;
    }

    // Their numbers (the "(n)" in front of each long text).
    QList<int> messages()
    {
        QList<int> out;
        static const QRegularExpression number(QStringLiteral("^\\((\\d+)\\)"));
        for (const QString &t : messageTexts()) {
            const auto m = number.match(t);
            out.append(m.hasMatch() ? m.captured(1).toInt() : -1);
        }
        return out;
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // The graphic painted onto a white image.
    static QImage paint(Graf &g, QSize size = QSize(200, 120))
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QRect r(QPoint(0, 0), size);
        g.paint(&p, nullptr, &r, false);
        p.end();
        return img;
    }

    struct Saved {
        KcsmoddesClass *moddes;
        KcsmodfabClass *modfab;
        KcsmodfonClass *modfon;
        Ptx *ptx;
    };
    Saved saved{};
    basedataTyp model;
    std::unique_ptr<Ptx> texts;
    std::unique_ptr<R4prog> prog;
    MsgCatcher catcher;
    qint64 mark = 0;
};

// Element records the tests build: a colour (brush, pen or font) from floats, a box
// of type typ, a path drawn.
namespace grafrec {

inline QByteArray colour(quint16 typ, quint32 id, const QColor &c, float width = 0)
{
    return TestRec::kcgrafel(0, 2, typ, id,
                             {0, float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()), width});
}

inline QByteArray box(quint16 typ, quint32 id, QRectF r, quint8 fkt = 0, quint8 stru = 2)
{
    return TestRec::kcgrafel(fkt, stru, typ, id, {float(r.x()), float(r.y()), float(r.width()), float(r.height())});
}

inline QByteArray drawPath(quint32 id, qint32 pind)
{
    QByteArray rec = TestRec::kcgrafel(0, 2, 262, id);
    TestRec::putU32(rec, 20, quint32(pind));
    return rec;
}

} // namespace grafrec
