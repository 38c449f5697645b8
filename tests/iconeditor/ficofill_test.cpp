// ficofill_test.cpp: an icon editor in a window without a title bar goes into the
// program's window at the block's end and covers the window's content rectangle, also
// after resizes.
#include "ficonetfixture.h"

#include "program/fwinfill.h"
#include "program/r4win.h"

#include <QTest>

namespace {

TEST_F(FicoNetTest, AnIconEditorWithoutTitleBarIsShownAndFillsItsWindow)
{
    ASSERT_NE(fwinfill::mainWindow(*prog), nullptr);
    constexpr qint32 nr = 84;
    server.sendRecords({TestRec::kcficoedit({nr, 1, 0, QStringLiteral("Icon")}, QStringLiteral("b01.png"),
                                            QStringLiteral("/a/ico/256/b01.png"))});
    QPointer<QWidget> editor;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = editorOf(nr)) != nullptr; }, 30000));
    R4winClass *win = fwinfill::windowOf(*prog, nr);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->titelWidget);
    EXPECT_EQ(win->ficoEdit.data(), editor.data());
    fwinfill::expectShownAndFilling(*prog, win, [editor] { return editor ? editor->geometry() : QRect(); });
    EXPECT_TRUE(editor->isVisible());
}

} // namespace
