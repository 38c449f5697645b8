// wlayout_texts_test.cpp: the texts of the window-arrangement tool window in the client table
// ":/pts/r4dwo.pts1/4/5": its tool tip, the save button and the caption, in each language.
#include "core/ptx.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

// Compares three entries of the client table in three languages with fixed texts. Each row of the
// case array becomes one test, which loads the table for its language, reads the short or the long
// text by number and requires an exact match.
struct WlayoutTextCase {
    const char *name;
    int language;
    int number;
    // true reads the text with getLtx(number, 1), false with getTx(number).
    bool longText;
    const char *expected;   // UTF-8
};

// The tool tip is the long text of 199, while 200 and 202 are checked by their short texts.
const WlayoutTextCase wlayoutTextCases[] = {
    {"toolTip_de", 1, 199, true,
     "Anordnung einzelner Fenster ändern und horizontal / vertikal teilen oder als Tab anordnen"},
    {"toolTip_en", 4, 199, true,
     "Change single window arrangement and divide horizontally / vertically, or arrange as tab"},
    {"toolTip_es", 5, 199, true,
     "Cambiar la disposición de ventanas individuales y dividir horizontal / verticalmente, u "
     "ordenar como pestaña"},
    {"save_de", 1, 200, false, "speichern"},
    {"save_en", 4, 200, false, "save"},
    {"save_es", 5, 200, false, "guardar"},
    {"caption_de", 1, 202, false, "Fenster anordnen"},
    {"caption_en", 4, 202, false, "Arrange windows"},
    {"caption_es", 5, 202, false, "Organizar ventanas"},
};

class WlayoutTextTest : public ::testing::TestWithParam<WlayoutTextCase> {};

TEST_P(WlayoutTextTest, TableHoldsTheText)
{
    const WlayoutTextCase &c = GetParam();
    Ptx ptx;
    // The language number completes the path: 4 gives ":/pts/r4dwo.pts4".
    ASSERT_TRUE(ptx.loadPtx(QStringLiteral(":/pts/r4dwo.pts%1").arg(c.language)));
    const QString actual = c.longText ? ptx.getLtx(c.number, 1) : ptx.getTx(c.number);
    // toStdString() yields UTF-8, the encoding of the literals, so accented letters compare byte
    // for byte.
    EXPECT_EQ(actual.toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(WindowArrangement, WlayoutTextTest, ::testing::ValuesIn(wlayoutTextCases),
                         [](const ::testing::TestParamInfo<WlayoutTextCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
