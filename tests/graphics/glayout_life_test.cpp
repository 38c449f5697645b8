// Layout widget: names, widget set-up and the start state.
#include "graphics/glayout.h"
#include "eventcounter.h"
#include "layoutfixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct NameCase {
    const char *label;
    quint8 type;
    quint32 number;
    const char *name;   // expected object name, "" for none
    const char *code;   // expected type code, "" for none
};

class GlayoutName : public ::testing::TestWithParam<NameCase> {};

TEST_P(GlayoutName, NamedAfterTypeCodeAndNumber)
{
    const NameCase &c = GetParam();
    auto rec = makeLayoutRecord(c.type, c.number);
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(lay.objectName(), QString::fromLatin1(c.name));
    EXPECT_EQ(lay.typeCode, QString::fromLatin1(c.code));
    EXPECT_EQ(lay.layoutNumber, qint32(c.number));
}

INSTANTIATE_TEST_SUITE_P(Types, GlayoutName,
    ::testing::Values(NameCase{"hor12", 1, 12, "GLAYOUT_HOR12", "HOR"},
                      NameCase{"nul0", 0, 0, "GLAYOUT_NUL0", "NUL"},
                      NameCase{"tbh7", 9, 7, "GLAYOUT_TBH7", "TBH"},
                      NameCase{"gra123456", 14, 123456, "GLAYOUT_GRA123456", "GRA"},
                      NameCase{"type15", 15, 3, "", ""},
                      NameCase{"type200", 200, 3, "", ""}),
    [](const ::testing::TestParamInfo<NameCase> &i) { return std::string(i.param.label); });

TEST(GlayoutStart, WidgetSetUpAndFreshState)
{
    auto rec = makeLayoutRecord(3, 5, [](kcglayoutTyp &r) { r.titleState = 0x20; });
    QWidget parent;
    Glayout lay(rec.get(), nullptr, nullptr, nullptr, &parent);
    EXPECT_EQ(lay.parentWidget(), &parent);
    EXPECT_EQ(lay.minimumSize(), QSize(32, 32));
    EXPECT_EQ(lay.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(lay.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(lay.testAttribute(Qt::WA_AcceptTouchEvents));
    EXPECT_EQ(lay.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(lay.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(lay.hiddenByDefault, 1);
    EXPECT_EQ(lay.needsLayout, 1);
    EXPECT_EQ(lay.needsInit, 1);
    EXPECT_EQ(lay.focusTab, -1);
    EXPECT_EQ(lay.savedFocus, -1);
    EXPECT_EQ(lay.availWidth, 32.0);
    EXPECT_EQ(lay.availHeight, 32.0);
    EXPECT_EQ(lay.topLayout, &lay);

    auto plain = makeLayoutRecord(3, 6);
    Glayout shown(plain.get(), &lay, nullptr, nullptr, &lay);
    EXPECT_EQ(shown.hiddenByDefault, 0);
    EXPECT_EQ(shown.topLayout, &lay);
    EXPECT_EQ(shown.parentLayout, &lay);
}

// Two nested layouts in a shown window with a widget of the server's below them; the
// window itself looks the same in either activation group (else it repaints all it holds).
class ShownNest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette same = top.palette();
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            same.setBrush(QPalette::Inactive, QPalette::ColorRole(r), same.brush(QPalette::Active, QPalette::ColorRole(r)));
        top.setPalette(same);
        top.resize(200, 200);
        outer = std::make_unique<Glayout>(outerRec.get(), nullptr, nullptr, nullptr, &top);
        inner = std::make_unique<Glayout>(innerRec.get(), outer.get(), nullptr, nullptr, outer.get());
        leaf = new QWidget(inner.get());
        outer->needsLayout = inner->needsLayout = 0;
        outer->setGeometry(0, 0, 200, 200);
        inner->setGeometry(10, 10, 180, 180);
        leaf->setGeometry(10, 10, 50, 50);
        leaf->setAutoFillBackground(true);
    }
    void show()
    {
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
        QTest::qWait(20);
        outer->installEventFilter(&layoutPaints);
        inner->installEventFilter(&layoutPaints);
        leaf->installEventFilter(&leafPaints);
    }

    QWidget top;
    std::unique_ptr<KcglayoutClass> outerRec = makeLayoutRecord(3, 1), innerRec = makeLayoutRecord(3, 2);
    std::unique_ptr<Glayout> outer, inner;   // inner goes first
    QWidget *leaf = nullptr;                 // inner's
    EventCounter layoutPaints{QEvent::Paint}, leafPaints{QEvent::Paint};
};

// A change of the active window: a layout paints the same either way and is not
// repainted; the widgets below it are told, as Qt tells them, and repaint themselves
// when their palette differs. Both events, the mouse's way of changing windows.
TEST_F(ShownNest, AChangeOfTheActiveWindowReachesTheWidgetsBelowAndRepaintsNoLayout)
{
    QPalette pal = outer->palette();
    pal.setColor(QPalette::Active, QPalette::Window, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::Window, Qt::red);   // the nest and all below it inherit it
    outer->setPalette(pal);
    QWidget hiddenLeaf(inner.get());   // not shown: not told
    hiddenLeaf.hide();
    ASSERT_NO_FATAL_FAILURE(show());

    for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        SCOPED_TRACE(int(type));
        EventCounter told(type), hiddenTold(type);
        leaf->installEventFilter(&told);
        hiddenLeaf.installEventFilter(&hiddenTold);
        layoutPaints.count = leafPaints.count = 0;
        QEvent e(type);
        QApplication::sendEvent(&top, &e);
        QTest::qWait(50);
        EXPECT_EQ(told.count, 1);
        EXPECT_EQ(hiddenTold.count, 0);
        EXPECT_GE(leafPaints.count, 1);   // its colour differs between the groups
        EXPECT_EQ(layoutPaints.count, 0);
        leaf->removeEventFilter(&told);
        hiddenLeaf.removeEventFilter(&hiddenTold);
    }
}

// A new style (a window moved to another container under the application's style
// sheet gives one to every widget in it) repaints no layout; a widget of the server's
// below is repainted as Qt does it.
TEST_F(ShownNest, ANewStyleRepaintsNoLayout)
{
    ASSERT_NO_FATAL_FAILURE(show());
    for (QWidget *w : {static_cast<QWidget *>(inner.get()), static_cast<QWidget *>(outer.get()), leaf}) {
        QEvent e(QEvent::StyleChange);
        QApplication::sendEvent(w, &e);
    }
    QTest::qWait(50);
    EXPECT_EQ(layoutPaints.count, 0);
    EXPECT_GE(leafPaints.count, 1);
    // other changes are handled as Qt does: a new palette repaints the layout
    QEvent palette(QEvent::PaletteChange);
    QApplication::sendEvent(inner.get(), &palette);
    QTest::qWait(50);
    EXPECT_GE(layoutPaints.count, 1);
}

} // namespace
