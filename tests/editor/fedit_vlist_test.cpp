// fedit_vlist_test.cpp: the completion lists against a check result and the help data:
// what Ctrl+Space, the context menu's entries and a dotted path offer, the sort, and
// the failures (no template file, a path through a constant).
#include "vlist_fixture.h"

#include "editor/fedittemplate.h"

#include <QLabel>
#include <algorithm>

namespace {
using namespace VlistFix;

// Checks what the completion popup offers at a given place in the text, against the fixture's
// sample check result and the help data. edit() puts up the text and the cursor; then
// builtVlistBlank(), checkVlist() or doMenu() fills the popup, and the tests read its entries back
// by name, kind and order. Names are gathered in multisets, so an entry listed twice shows as a
// difference while the order is left out; the order has checks of its own. Loops over several
// cases call TearDown() and SetUp() after each row, so that the next one starts with a new editor.
std::multiset<QString> ofKinds(const QList<Vlist *> &list, std::initializer_list<qint32> kinds)
{
    std::multiset<QString> out;
    for (const Vlist *v : list)
        if (std::find(kinds.begin(), kinds.end(), v->kind) != kinds.end())
            out.insert(v->name);
    return out;
}

// Read from the help store at the time of the call, so the expected names follow the directory as
// it then stands. A name stored twice has to be listed twice.
std::multiset<QString> directoryNames()
{
    std::multiset<QString> out;
    for (const auto &e : wsHelpStore().sbezEntries())
        out.insert(e->name);
    return out;
}
} // namespace

TEST_F(VlistTest, AfterAnAssignmentCtrlSpaceListsTheConstants)
{
    // Behind the "=" the list holds constants alone; the loop below checks the kind of each entry.
    edit("  x = \n", 0, -1);
    editor->builtVlistBlank();
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(popup()->isHidden());
    EXPECT_EQ(nameSet(popup()->entries()), (std::multiset<QString>{"KD", "Kd", "MAXLEN", "Zeta", "alpha"}));
    for (const Vlist *v : popup()->entries()) {
        EXPECT_EQ(v->kind, Vlist::Konst);
        EXPECT_EQ(v->text, QStringLiteral("Konstante ") + v->name);
    }
}

TEST_F(VlistTest, SortIsCaseSensitiveByUtf16Unit)
{
    edit("  x = \n", 0, -1);
    editor->doMenu(360);
    ASSERT_NE(popup(), nullptr);
    // Compared as a vector, so the order counts. Capitals come before small letters: "KD" before
    // "Kd" because D is 0x44 and d is 0x64, and "Zeta" before "alpha" because Z is 0x5A and a is
    // 0x61.
    EXPECT_EQ(names(popup()->entries()), (std::vector<QString>{"KD", "Kd", "MAXLEN", "Zeta", "alpha"}));
    Vlist a, b;
    a.name = QStringLiteral("Zeta");
    b.name = QStringLiteral("alpha");
    // Checked both ways round, as a sort needs a comparison that holds in one direction only.
    EXPECT_TRUE(vlistCompare(&a, &b));
    EXPECT_FALSE(vlistCompare(&b, &a));
}

TEST_F(VlistTest, AfterAPlainNameTheKindsDesignatorsThenTheVisibleVariables)
{
    // line 4 (from 0) lies in the body that starts on line 4 (from 1)
    edit("a\nb\nc\nd\n  na\n", 4, -1);
    putBlocks(res(), 1);
    editor->builtVlistBlank();
    ASSERT_NE(popup(), nullptr);
    const QList<Vlist *> &e = popup()->entries();
    const EditTypData *typ = data->currentTyp;
    ASSERT_NE(typ, nullptr);
    // The keys are the short names that the kind of source gives its designators.
    std::multiset<QString> sbez;
    for (const QString &k : typ->sbez.keys())
        sbez.insert(k);
    EXPECT_EQ(ofKinds(e, {Vlist::Sbez}), sbez);
    // Pins the names down; without this an empty map and an empty list would agree.
    EXPECT_EQ(sbez, (std::multiset<QString>{"wb", "wh", "wk"}));
    // the body's locals, then the first class's variables
    EXPECT_EQ(ofKinds(e, {Vlist::Var}), (std::multiset<QString>{"MAXK", "anzahl", "kadr", "lokal", "pos", "tab"}));
    for (const Vlist *v : e) {
        if (v->name == QStringLiteral("lokal")) {
            EXPECT_EQ(v->ref, res().fileRuempfe.value(4));
        } else if (v->name == QStringLiteral("kadr")) {
            EXPECT_EQ(v->ref, nullptr);
        } else if (v->name == QStringLiteral("wk")) {
            EXPECT_EQ(v->typ, QStringLiteral("wyraikon"));
        }
    }
    // The list joins designators and variables, so it has to be sorted as a whole and not part by
    // part.
    EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), vlistCompare));
}

TEST_F(VlistTest, BeforeTheBodyOnlyTheClassVariablesAreVisible)
{
    edit("a\n  na\n", 1, -1);
    editor->builtVlistBlank();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(ofKinds(popup()->entries(), {Vlist::Var}),
              (std::multiset<QString>{"MAXK", "anzahl", "kadr", "pos"}));
}

TEST_F(VlistTest, InsideAVarOrDefDeclarationTheWholeDirectory)
{
    // Both kinds of declaration block must lead to the same list.
    for (int declKind : {5, 8}) {
        SCOPED_TRACE(declKind);
        edit("  var\n    KU\n", 1, -1);
        putBlocks(res(), 1, declKind, 1);
        editor->builtVlistBlank();
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(nameSet(popup()->entries()), directoryNames());
        // Equal counts mean that no entry of another kind has slipped in.
        EXPECT_EQ(ofKinds(popup()->entries(), {Vlist::Sbez}).size(), popup()->entries().size());
        // Keeps the comparison above from passing on an empty directory.
        EXPECT_EQ(directoryNames().count(QStringLiteral("KUNDE")), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(VlistTest, FunctionsOfAProgramSourceAndTheMethodsOutsideScreenPrograms)
{
    struct Case {
        QString secondFile;
        bool l3Listed;
    };
    for (const Case &c : {Case{QStringLiteral("KK/src/maske.vps"), false}, Case{QStringLiteral("KK/src/other.wrs"), true}}) {
        SCOPED_TRACE(c.secondFile.toStdString());
        // The second file's name decides about "L3": with the suffix "vps" the method is left out,
        // with "wrs" it is listed. The result is exchanged before edit() sets up the editor.
        result = sampleResult(c.secondFile);
        edit("\n", 0, 0);
        editor->doMenu(359);
        ASSERT_NE(popup(), nullptr);
        const QList<Vlist *> &e = popup()->entries();
        // The number of functions and keywords in the help data for this kind of source; an
        // addition there changes it too.
        EXPECT_EQ(ofKinds(e, {Vlist::FktAllg, Vlist::Fkt, Vlist::Keyword}).size(), 199u);
        const std::multiset<QString> methods = ofKinds(e, {Vlist::Methode});
        EXPECT_EQ(methods.count(QStringLiteral("rechne")), 1u);
        EXPECT_EQ(methods.count(QStringLiteral("zeige")), 1u);
        EXPECT_EQ(methods.count(QStringLiteral("L3")), c.l3Listed ? 1u : 0u);
        for (const Vlist *v : e) {
            if (v->name == QStringLiteral("vgl")) {
                EXPECT_EQ(v->kind, Vlist::FktAllg);
                EXPECT_EQ(v->text, QStringLiteral("String Vergleich"));
            }
        }
        EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), vlistCompare));
        TearDown();
        SetUp();
    }
}

TEST_F(VlistTest, BeforeTheFileIsLoadedTheHelpDataSectionsAddNothing)
{
    make();
    // Without the data of its kind the editor has no source for functions and keywords.
    data->currentTyp = nullptr;
    // The check result is handed over after that, so the methods, which come from it, are still
    // offered.
    handResult();
    editor->doMenu(359);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(ofKinds(popup()->entries(), {Vlist::FktAllg, Vlist::Fkt, Vlist::Keyword}).size(), 0u);
    EXPECT_EQ(ofKinds(popup()->entries(), {Vlist::Methode}).size(), 2u);   // "L3" of the screen program is left out
}

TEST_F(VlistTest, NoTemplateFileForTheSuffixShowsTheMessageAndNoPopup)
{
    // A suffix without templates and a path without any suffix must end the same way.
    for (const char *path : {"KK/src/kunde.txt", "KK/src/kunde"}) {
        SCOPED_TRACE(path);
        EditRec r;
        r.upPath = QString::fromLatin1(path);
        edit("\n", 0, 0, r);
        // The log runs on between the rows, so the count is compared with the one just before.
        const int before = logged(QStringLiteral("(334)"));
        editor->doMenu(361);
        EXPECT_EQ(logged(QStringLiteral("(334)")), before + 1);
        EXPECT_TRUE(!popup() || popup()->isHidden());
        TearDown();
        SetUp();
    }
}

TEST_F(VlistTest, DottedPathThroughAFieldListsTheFieldsOfItsTypeDesignator)
{
    // The path is followed from the left: "wk" is a short name for a designator, its field "adr"
    // has the type KUNDE, and the fields of KUNDE are what gets listed.
    edit("  wk.adr.\n", 0, -1);
    EditTypData *typ = data->currentTyp;
    ASSERT_NE(typ, nullptr);
    ASSERT_TRUE(typ->sbez.contains(QStringLiteral("wk")));
    const auto wk = wsHelpStore().sbezEntry(typ->sbez.value(QStringLiteral("wk"))->name);
    ASSERT_TRUE(wk);
    // This field is the link in the path: only its type KUNDE leads on to the next designator.
    ensureField(wk.get(), QStringLiteral("adr"), QStringLiteral("KUNDE"), QStringLiteral("Adresse"));
    const auto kunde = wsHelpStore().sbezEntry(QStringLiteral("KUNDE"));
    ASSERT_TRUE(kunde);
    ensureField(kunde.get(), QStringLiteral("name"), QStringLiteral(""), QStringLiteral("Name"));
    ensureField(kunde.get(), QStringLiteral("ort"), QStringLiteral(""), QStringLiteral("Ort"));
    editor->checkVlist();
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(popup()->isHidden());
    // Collected from the store and not written out, as KUNDE may have more fields than the two
    // ensured above.
    std::multiset<QString> expected;
    {
        // The inner block ends the lock once the names are copied, before the comparison.
        QMutexLocker lock(&wsHelpStore().mutex());
        for (const EditFeldClass &f : qAsConst(kunde->felder))
            expected.insert(f.name);
    }
    EXPECT_EQ(nameSet(popup()->entries()), expected);
    for (const Vlist *v : popup()->entries())
        EXPECT_EQ(v->kind, Vlist::SbezFeld);
}

TEST_F(VlistTest, BracketsAreLeftOutOfThePath)
{
    // tab is a structure variable of the body, its field feld one too
    struct Case {
        const char *line;
        std::vector<QString> listed;
        qint32 kind;
    };
    // What stands in brackets is skipped, nested ones included, so "tab[feld[2]].feld." reads as
    // "tab.feld.". The second row ends without a dot, but "feld" is itself a structure, so its own
    // fields are listed there too.
    const Case cases[] = {
        {"  tab[i + 1].", {"feld", "nr"}, Vlist::StructFeld},
        {"  tab[i + 1].feld", {"teil1", "teil2"}, Vlist::StructFeld},
        {"  x = tab[feld[2]].feld.", {"teil1", "teil2"}, Vlist::StructFeld},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        edit(QByteArray("a\nb\nc\nd\n") + c.line + '\n', 4, -1);
        editor->checkVlist();
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(names(popup()->entries()), c.listed);
        for (const Vlist *v : popup()->entries())
            EXPECT_EQ(v->kind, c.kind);
        TearDown();
        SetUp();
    }
}

TEST_F(VlistTest, AVariableTypedByAStructureDefinitionListsItsFields)
{
    edit("  pos.\n", 0, -1);
    editor->checkVlist();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(names(popup()->entries()), (std::vector<QString>{"x"}));
}

TEST_F(VlistTest, ANameThatCannotLeadFurtherShowsWhyInTheHelpWindow)
{
    struct Case {
        const char *text;
        const char *reason;
    };
    // Neither a constant nor a single variable has fields, so a dot behind it leads nowhere and
    // the reason takes the place of the list.
    const Case cases[] = {
        {"  MAXK.", "Konstante"},
        {"  anzahl.", "Einzel Variable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        edit(QByteArray(c.text) + '\n', 0, -1);
        editor->checkVlist();
        // The popup may be missing or hidden; both count as no list.
        EXPECT_TRUE(!popup() || popup()->isHidden());
        // Ends the test if there is no window, since its label is read next.
        ASSERT_NE(editor->hoverWindow(), nullptr);
        const QString shown = editor->hoverWindow()->label()->text();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.reason))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("no suggestion list possible"))) << shown.toStdString();
        TearDown();
        SetUp();
    }
}

TEST_F(VlistTest, ReasonsNamingTheSourceAreEscaped)
{
    // a structure variable without fields, whose type text holds markup
    auto *odd = var(QStringLiteral("odd"), QStringLiteral("<b>x</b>"), 5);
    result->klassen.first()->vars.insert(QStringLiteral("odd"), odd);
    edit("  odd.\n", 0, -1);
    editor->checkVlist();
    ASSERT_NE(editor->hoverWindow(), nullptr);
    const QString shown = editor->hoverWindow()->label()->text();
    // The variable's type is quoted from the source. Unescaped, its tags would act as formatting
    // in a rich-text label, and the reader would see a bold "x" in place of the source's
    // characters.
    EXPECT_TRUE(shown.contains(QStringLiteral("Struktur Variable odd(&lt;b&gt;x&lt;/b&gt;) nicht gefunden")))
        << shown.toStdString();
}
