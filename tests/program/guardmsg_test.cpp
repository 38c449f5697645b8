// guardmsg_test.cpp: the messages the client gives about an update the server offered:
// the program's numbered texts, logged as any message, but shown in the system's
// colours, readable under a colour model of all grey.
#include "offlineprog.h"

#include "support/greypalette.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

namespace {

class PlainPlatform : public KKPlatform {
public:
    PlainPlatform() : KKPlatform(&baseData) {}
};

using GuardMsgTest = OfflineProgTest<PlainPlatform>;

QMessageBox *guardBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("GuardMessage") && w->isVisible())
            return qobject_cast<QMessageBox *>(w);
    return nullptr;
}

TEST_F(GuardMsgTest, UpdateRefusalIsReadableUnderAnAllGreyColourModel)
{
    const QPalette before = QApplication::palette();
    const QPalette startPalette = baseData.palette;
    baseData.palette = before;   // as start-up keeps the system's palette
    QApplication::setPalette(allGreyPalette());
    prog->showGuardMsg(275, QStringLiteral(" /home/u/r4dwo/file/r4dwo_update\nDie Signatur passt nicht."), 0);
    QPointer<QMessageBox> box = guardBox();
    ASSERT_FALSE(box.isNull());
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    const double ratio = inkContrast(label->grab().toImage());
    QApplication::setPalette(before);
    baseData.palette = startPalette;
    EXPECT_GE(ratio, Contrast::readable);
    // the texts of the program's message: short text as title, numbered long text, detail
    EXPECT_EQ(box->windowTitle(), texts.getTx(275));
    EXPECT_TRUE(label->text().startsWith(texts.getLtx(275, 0))) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("Die Signatur passt nicht."))) << label->text().toStdString();
    EXPECT_EQ(logged(QStringLiteral("r4dwo_update")), 1);
    // the program's own dialogs are not held up by it
    EXPECT_EQ(prog->msgQueueCount(), 0);
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

} // namespace
