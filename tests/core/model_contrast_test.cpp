// model_contrast_test.cpp: the built-in colour model is readable: every text colour
// and the background it is drawn on, as the client's windows pair them, reach a
// contrast of at least 4.5:1 (the WCAG AA level for normal text).
#include "core/modelload.h"

#include "core/basedata.h"
#include "core/contrast.h"
#include "core/modelrecords.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace {

double channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How the window derives the background it paints from the model colour.
enum class Shade { Plain, Darker104 };
// How it derives the text colour: the model colour itself, or the one the window takes
// for a background the model gives for another use (Contrast::textOn).
enum class Text { Model, ChosenOn };

struct Pair {
    const char *name;
    int text;         // model colour code of the text
    int background;   // model colour code of what lies under it
    Shade shade;
    Text how = Text::Model;
};

std::ostream &operator<<(std::ostream &os, const Pair &p)
{
    return os << p.name;
}

class ModelContrastTest : public ::testing::TestWithParam<Pair> {
protected:
    static void SetUpTestSuite()
    {
        bd = new basedataTyp();
        loadModDefaults(nullptr, bd);
    }
    static void TearDownTestSuite()
    {
        delete bd->moddes;
        delete bd->modfab;
        delete bd->modfon;
        delete bd->modico;
        delete bd->modkey;
        delete bd->modkno;
        delete bd;
        bd = nullptr;
    }
    static QColor colour(int code) { return bd->modfab->farbe[-code - 1]; }

    static basedataTyp *bd;
};

basedataTyp *ModelContrastTest::bd = nullptr;

TEST_P(ModelContrastTest, TextIsReadableOnItsBackground)
{
    const Pair &p = GetParam();
    ASSERT_NE(bd->modfab, nullptr);
    QColor back = colour(p.background);
    if (p.shade == Shade::Darker104)
        back = back.darker(104);
    const QColor text = p.how == Text::ChosenOn ? Contrast::textOn(colour(p.text), back) : colour(p.text);
    EXPECT_GE(contrast(text, back), 4.5) << text.name().toStdString() << " on " << back.name().toStdString();
}

// The pairs are those the windows paint together; the codes are fixed by the windows,
// the values are the built-in model's.
const Pair pairs[] = {
    {"list_row", -93, -76, Shade::Plain},
    {"list_marked_row", -98, -79, Shade::Plain},
    {"list_search_hit", -45, -42, Shade::Plain},
    {"list_title", -97, -96, Shade::Plain},
    {"list_title_highlighted", -88, -96, Shade::Plain},
    {"list_clip_row", -94, -77, Shade::Plain},
    {"dialog_title", -52, -51, Shade::Plain},
    {"dialog_warning_text", -44, -40, Shade::Plain},
    {"dialog_information_text", -43, -39, Shade::Plain},
    {"dialog_error_text", -50, -37, Shade::Plain},
    {"dialog_warning_form_label", -44, -51, Shade::Plain},
    {"dialog_information_form_label", -43, -51, Shade::Plain},
    {"dialog_error_form_label", -50, -51, Shade::Plain},
    {"dialog_form_field", -54, -55, Shade::Plain},
    {"message_popup", -60, -39, Shade::Plain},
    {"field_editor", -54, -53, Shade::Plain},
    {"selection", -98, -79, Shade::Plain},
    {"bar_style_default_media_title", -22, -21, Shade::Plain},
    {"bar_style_0", -7, -6, Shade::Plain},
    {"bar_style_2", -36, -23, Shade::Plain},
    {"bar_style_3", -97, -96, Shade::Plain},
    {"bar_style_4", -107, -102, Shade::Plain},
    {"bar_style_7", -5, -120, Shade::Plain},
    {"palette_window", -60, -6, Shade::Plain},
    {"palette_inactive_window", -7, -124, Shade::Plain},
    {"palette_base", -60, -55, Shade::Plain},
    // a window without the focus: its fields and pages (the version page) on the
    // inactive base, in the inactive text colour (grey under navy before)
    {"palette_inactive_base", -7, -59, Shade::Plain},
    {"palette_tooltip", -54, -53, Shade::Plain},
    {"palette_button", -65, -63, Shade::Plain},
    {"palette_inactive_button", -66, -64, Shade::Plain},
    {"progress_text", -60, -21, Shade::Plain},
    {"editor_text", -7, -76, Shade::Darker104},
    {"editor_current_line", -7, -76, Shade::Plain},
    {"editor_current_block", -7, -80, Shade::Plain},
    {"editor_gutter_number", -7, -6, Shade::Plain},
    {"editor_current_match", -45, -42, Shade::Plain},
    {"editor_search_hit", -45, -41, Shade::Plain},
    {"editor_bracket", -7, -119, Shade::Plain},
    {"editor_comment", -111, -76, Shade::Darker104},
    {"editor_doc_comment", -112, -76, Shade::Darker104},
    {"editor_literal", -113, -76, Shade::Darker104},
    {"editor_local", -114, -76, Shade::Darker104},
    {"editor_global", -115, -76, Shade::Darker104},
    {"editor_keyword", -116, -76, Shade::Darker104},
    {"editor_operator", -117, -76, Shade::Darker104},
    {"editor_todo", -118, -76, Shade::Darker104},
    {"editor_definition", -123, -76, Shade::Darker104},
    {"editor_body", -93, -76, Shade::Darker104},
    {"editor_message", -58, -76, Shade::Darker104},
    {"completion_name", -60, -55, Shade::Plain},
    {"completion_constant", -113, -55, Shade::Plain},
    {"completion_template", -116, -55, Shade::Plain},
    {"completion_variable", -114, -55, Shade::Plain},
    {"completion_text", -111, -55, Shade::Plain},
    {"completion_current_row", -60, -53, Shade::Plain},
    {"completion_match", -45, -42, Shade::Plain},
    {"multiline_found", -54, -53, Shade::Plain},
    // the compare view: line numbers on the gutter, text on the lines of each kind and
    // on the changed fragments, whose backgrounds are the editor's comment and literal
    // colours
    {"compare_line_number", -7, -6, Shade::Plain},
    {"compare_pane_text", -7, -76, Shade::Darker104},
    {"compare_taken_line", -7, -53, Shade::Plain},
    {"compare_changed_line", -7, -122, Shade::Plain},
    {"compare_current_only_line", -7, -28, Shade::Plain},
    {"compare_other_only_line", -7, -24, Shade::Plain},
    {"compare_current_fragment", -7, -111, Shade::Plain, Text::ChosenOn},
    {"compare_other_fragment", -7, -113, Shade::Plain, Text::ChosenOn},
};

// The text colour taken for a background: the wanted one where it is readable, else
// black or white; the model's own values left the fragments at 2:1 and 1.7:1.
struct Chosen {
    const char *name;
    QColor wanted;
    QColor background;
    QColor expected;
};

std::ostream &operator<<(std::ostream &os, const Chosen &c)
{
    return os << c.name;
}

class TextOnTest : public ::testing::TestWithParam<Chosen> {};

TEST_P(TextOnTest, TakesTheWantedColourOnlyWhereItIsReadable)
{
    const Chosen &c = GetParam();
    const QColor got = Contrast::textOn(c.wanted, c.background);
    EXPECT_EQ(got.name(), c.expected.name());
    EXPECT_GE(contrast(got, c.background), 4.5);
    EXPECT_NEAR(Contrast::ratio(got, c.background), contrast(got, c.background), 1e-9);
}

const Chosen chosen[] = {
    {"navy_on_pale_stays", QColor(26, 51, 82), QColor(223, 236, 250), QColor(26, 51, 82)},
    {"navy_on_olive_becomes_white", QColor(26, 51, 82), QColor(76, 102, 76), QColor(Qt::white)},
    {"navy_on_blue_becomes_white", QColor(26, 51, 82), QColor(26, 76, 178), QColor(Qt::white)},
    {"white_on_yellow_becomes_black", QColor(Qt::white), QColor(236, 198, 54), QColor(Qt::black)},
    // mid grey: black and white nearly alike; the one that stands out more wins
    {"grey_on_mid_grey", QColor(128, 128, 128), QColor(119, 119, 119), QColor(Qt::black)},
    {"black_on_white_stays", QColor(Qt::black), QColor(Qt::white), QColor(Qt::black)},
};

INSTANTIATE_TEST_SUITE_P(Readable, TextOnTest, ::testing::ValuesIn(chosen),
                         [](const ::testing::TestParamInfo<Chosen> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(BuiltInModel, ModelContrastTest, ::testing::ValuesIn(pairs),
                         [](const ::testing::TestParamInfo<Pair> &i) { return std::string(i.param.name); });

} // namespace
