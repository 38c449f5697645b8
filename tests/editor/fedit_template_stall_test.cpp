// fedit_template_stall_test.cpp: the editor's own downloads of its code templates
// against a scripted server that never answers them: when the transfer time-out of the
// settings runs out, the failure goes to the log and the transfer indicator, and no
// message box covers the editor.
#include "feditfixture.h"

#include "editor/fedittemplate.h"
#include "fields/indicatorfixture.h"
#include "support/testrecords_file.h"

#include <QApplication>
#include <QDialog>

namespace {

class TemplateStallTest : public FeditNetTest {
protected:
    void SetUp() override
    {
        FeditNetTest::SetUp();
        ASSERT_TRUE(shown.showFor(*prog));
        mark = ProgLog::instance().mark();
    }

    void TearDown() override
    {
        prog->setMainWidget(nullptr);
        FeditNetTest::TearDown();
        // the process's list of template files keeps what the first editor asked for,
        // not this test's own requests
        QList<TemplateFile> &files = templateFiles();
        while (keptFiles >= 0 && files.size() > keptFiles)
            files.removeLast();
    }

    int requestsFor(const QString &serverPath) const
    {
        int n = 0;
        for (const QByteArray &r : received(0x0563))
            n += TestRec::kccfilePath(r, 48) == serverPath ? 1 : 0;
        return n;
    }

    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    // A window that would stop the user: a modal one, or a dialog shown.
    static QWidget *boxShown()
    {
        if (QWidget *m = QApplication::activeModalWidget())
            return m;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->isModal() || qobject_cast<QDialog *>(w) || w->inherits("Dialog")))
                return w;
        return nullptr;
    }

    IndicatorWindow shown{1};   // the settings' time-out, one second
    qint64 mark = 0;
    int keptFiles = -1;
};

TEST_F(TemplateStallTest, AStalledTemplateDownloadIsLoggedAndShownWithoutABox)
{
    Fedit *editor = open();
    ASSERT_NE(editor, nullptr);
    // the first editor of the process asks for both kinds; this one asks again, as
    // that first one does
    keptFiles = templateFiles().size();
    editor->requestTemplate(QStringLiteral("wrs"));
    editor->requestTemplate(QStringLiteral("vps"));
    const QString wrs = QStringLiteral("KK/wyrae.tpl/tpl.wrs");
    const QString vps = QStringLiteral("KK/wyrae.tpl/tpl.vps");
    // one after the other, each given up after the time-out
    const auto givenUp = [&](const QString &path) {
        return logged(QStringLiteral("server:") + path + QStringLiteral(" (nothing received for 1 s)"));
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requestsFor(vps) >= 1 && givenUp(wrs) >= requestsFor(wrs) && givenUp(vps) >= requestsFor(vps); },
        60000))
        << "wrs asked " << requestsFor(wrs) << " given up " << givenUp(wrs) << ", vps asked " << requestsFor(vps)
        << " given up " << givenUp(vps);
    QTest::qWait(300);   // what the connection posted is handled

    // no box: neither modal nor a dialog shown over the editor
    QWidget *box = boxShown();
    EXPECT_EQ(box, nullptr) << (box ? box->metaObject()->className() : "") << " "
                            << (box ? box->windowTitle().toStdString() : std::string());
    // the log has the message with its number, and the indicator says why
    EXPECT_GE(logged(QStringLiteral("(34)")), 2);
    Progress *p = shown.indicator();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->nameText().endsWith(QStringLiteral(" (nothing received for 1 s)"))) << p->nameText().toStdString();
    EXPECT_EQ(p->width(), p->collapsedWidth());
}

} // namespace
