// fedit_fill_test.cpp: a source editor in a window without a title bar goes into the
// program's window at the block's end, and its frame covers the window's content
// rectangle, also after resizes.
#include "feditfixture.h"

#include "editor/feditbase.h"
#include "program/fwinfill.h"

namespace {

TEST_F(FeditNetTest, AnEditorWithoutTitleBarIsShownAndItsFrameFillsItsWindow)
{
    ASSERT_NE(fwinfill::mainWindow(*prog), nullptr);
    EditRec e;
    e.titel = false;
    Fedit *editor = open(e);
    ASSERT_NE(editor, nullptr);
    R4winClass *win = fwinfill::windowOf(*prog, e.evnr);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->titelWidget);
    QPointer<QWidget> frame = editor->frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(win->fedit.data(), frame.data());
    fwinfill::expectShownAndFilling(*prog, win, [frame] { return frame ? frame->geometry() : QRect(); });
    // the text area and its bar take the frame's height
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(editor->geometry().top(), 0);
    EXPECT_GT(editor->height(), frame->height() / 2);

    // as a person sees it on a large window
    editor->setPlainText(QStringLiteral("// Kunden lesen\nvar\n  kd=KUNDE,  // Kunde\nbegin\n  lies(kd);\nend\n"));
    QWidget *mw = prog->getMainWidget();
    mw->setGeometry(40, 40, 1200, 760);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->width() > 1000; }, 5000));
    EXPECT_EQ(frame->geometry(), fwinfill::contentRect(*win));
    fwinfill::screenshot(QStringLiteral("source-editor-without-title.png"));
}

} // namespace
