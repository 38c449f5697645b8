// mainwins_ein_test.cpp: the settings page in a work folder and settings file of the
// test's own: what saving writes, the debug log and the locale, the volume, what the
// page shows again, and the cache folders its buttons empty.
#include "mainwin/mainwins.h"

#include "mwfixture.h"

#include "core/kkplatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace {

// Points the shared baseData at a temporary folder and settings file for the time of one test. The
// page is created by open() and not in SetUp, so a test can set login values before the page first
// reads them.
class EinTest : public MwTest {
protected:
    void SetUp() override
    {
        MwTest::SetUp();
        ASSERT_TRUE(work.isValid());
        savedBase = baseData.basePfad;
        savedSettings = baseData.settings;
        savedPtx = baseData.ptxDwo;
        savedPrtTyp = DwoPrt::getPrtTyp();
        savedBdPrtTyp = baseData.prtTyp;
        savedLocale = QLocale();
        // Qt has no call to read the current message handler. Installing null returns the old one,
        // and the next line puts it straight back.
        savedHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(savedHandler);
        baseData.basePfad = work.path();
        ini = work.filePath(QStringLiteral("r4dwo.ini"));
        settings = new QSettings(ini, QSettings::IniFormat);
        baseData.settings = settings;
        platform.realWrites = true;
        baseData.platform = &platform;
        baseData.login.startSound = QStringLiteral("r4start_guitar.wav");   // the settings' default
        baseData.login.sprache = 1;
    }
    // The main window with its page goes first, as it still uses the settings, the text table and
    // the base folder. The shared settings pointer is set back before the test's own object is
    // deleted, so it does not dangle.
    void TearDown() override
    {
        main.reset();
        qInstallMessageHandler(savedHandler);
        DwoPrt::setPrtTyp(savedPrtTyp);
        baseData.prtTyp = savedBdPrtTyp;
        QLocale::setDefault(savedLocale);
        baseData.settings = savedSettings;
        delete settings;
        baseData.basePfad = savedBase;
        baseData.ptxDwo = savedPtx;
        MwTest::TearDown();
    }

    // Finds a widget of the page by object name and type. A missing page or widget is reported
    // with the name searched for, and null is returned. The pointers stay usable after the page
    // closes, because the page is hidden and shown again.
    template <class T>
    T *child(const char *name)
    {
        T *w = main->getEinRoot() ? main->getEinRoot()->findChild<T *>(QLatin1String(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Creates the main window on the first call only, so opening again shows the same page with
    // the state it was left in.
    void open()
    {
        if (!main)
            main = std::make_unique<Mainwins>();
        main->showEin();
    }
    // A click near the left end, where a check box has its indicator.
    void click(const char *name)
    {
        QAbstractButton *b = child<QAbstractButton>(name);
        // The point is 8 pixels from the left and halfway down. For a button narrower than 16
        // pixels the middle is used, so a width of 10 gives 5.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(qMin(8, b->width() / 2), b->height() / 2));
    }
    // Reads from the group the user's settings are kept in. A missing key gives an invalid value
    // that also converts to false or 0, so a test for absence has to ask isValid().
    QVariant stored(const QString &key)
    {
        QSettings file(ini, QSettings::IniFormat);
        return file.value(QStringLiteral("USER/") + key);
    }
    // Creates missing parent folders first, so a path such as "sub/inner.txt" works at once. The
    // content does not matter, only that the file exists.
    void writeFile(const QString &rel)
    {
        const QString path = work.filePath(rel);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    QTemporaryDir work;
    QString ini;
    QSettings *settings = nullptr;
    RecordingPlatform platform;
    std::unique_ptr<Mainwins> main;
    QString savedBase;
    QSettings *savedSettings = nullptr;
    Ptx *savedPtx = nullptr;
    // The debug type is kept in two places, in DwoPrt and in baseData, so both are saved and
    // restored.
    char savedPrtTyp = 0;
    char savedBdPrtTyp = 0;
    QLocale savedLocale;
    QtMessageHandler savedHandler = nullptr;
};

TEST_F(EinTest, SaveWritesTheUserKeysAndClosesThePage)
{
    open();
    QWidget *root = main->getEinRoot();
    // Waits until the window is really on screen, because the save button is pressed with a mouse
    // event further down.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    EXPECT_TRUE(root->isWindow());
    EXPECT_EQ(root->parentWidget(), nullptr);
    EXPECT_EQ(root->windowTitle(), QStringLiteral("r4dwo Einstellungen:"));
    auto *tabs = root->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("System"));
    auto *language = child<QComboBox>("einLanguage");
    ASSERT_EQ(language->count(), 3);
    EXPECT_EQ(language->currentData().toInt(), 1);
    EXPECT_FALSE(language->itemIcon(0).isNull());
    // every check box is sized for the screen
    for (QCheckBox *box : root->findChildren<QCheckBox *>())
        EXPECT_TRUE(box->styleSheet().contains(QStringLiteral("QCheckBox::indicator"))) << box->objectName().toStdString();

    child<QCheckBox>("einStartSound")->setChecked(true);
    child<QCheckBox>("einHintSound")->setChecked(true);
    child<QCheckBox>("einUpdate")->setChecked(true);
    child<QCheckBox>("einNotify")->setChecked(true);
    language->setCurrentIndex(1);   // English
    child<QComboBox>("einMelody")->setCurrentIndex(2);
    click("einSave");

    EXPECT_FALSE(root->isVisible());
    // All changed keys must go out in a single write.
    EXPECT_EQ(platform.writes, 1);
    // The keys are worded in the negative, so a ticked box stores true for "no start sound".
    EXPECT_TRUE(stored(QStringLiteral("nostartsound")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("nohinweissound")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("noupdate")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("nocache")).toBool());
    // The stored value is the language's own digit, not its place in the box: English is at index
    // 1 and is stored as 4.
    EXPECT_EQ(stored(QStringLiteral("sprache")).toInt(), 4);
    EXPECT_EQ(stored(QStringLiteral("startSound")).toString(), QStringLiteral("r4start Raggae.wav"));
    // not a setting of the file
    EXPECT_TRUE(baseData.login.einFlag);
    // The flag changes in memory, but no key for it may appear in the file.
    EXPECT_FALSE(stored(QStringLiteral("einFlag")).isValid());
    // the texts stay in the language of this start
    EXPECT_EQ(baseData.ptxDwo->getTx(97), QStringLiteral("Speichern"));
}

// Links a place in the language box with the digit stored for it and the default locale expected
// after saving.
struct LocaleCase {
    const char *name;
    int index;             // in the language box
    int digit;             // stored as the language
    QLocale::Language expected;
};

const LocaleCase localeCases[] = {
    {"germanSetsGermany", 0, 1, QLocale::German},
    {"englishKeepsTheLocale", 1, 4, QLocale::Swahili},
    {"spanishKeepsTheLocale", 2, 5, QLocale::Swahili},
};

class EinLocale : public EinTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(EinLocale, SavedLanguageAndTheDefaultLocale)
{
    const LocaleCase &c = GetParam();
    // Swahili is not among the languages offered, so finding it after the save can only mean that
    // the locale was left alone. TearDown sets the former default back.
    QLocale::setDefault(QLocale(QLocale::Swahili, QLocale::Kenya));
    open();
    child<QComboBox>("einLanguage")->setCurrentIndex(c.index);
    click("einSave");
    EXPECT_EQ(QLocale().language(), c.expected);
    if (c.expected == QLocale::German) {
        EXPECT_EQ(QLocale().country(), QLocale::Germany);
    }
    EXPECT_EQ(stored(QStringLiteral("sprache")).toInt(), c.digit);
}

INSTANTIATE_TEST_SUITE_P(Ein, EinLocale, ::testing::ValuesIn(localeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EinTest, DebugOnInstallsTheHandlerAndFilterOffKeepsTheFilter)
{
    // Puts Qt's own handler in place first. The second call then returns the value Qt reports for
    // it, which the end of the test compares with.
    qInstallMessageHandler(nullptr);
    // what Qt answers for its own handler
    const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    // Starts from a type other than 'D', so the change made by saving can be seen in both places.
    DwoPrt::setPrtTyp('F');
    baseData.prtTyp = 0;
    open();
    child<QCheckBox>("einDebug")->setChecked(true);
    click("einSave");
    // Reads the current handler by installing null. It is put back two lines below, so that
    // switching debug off has something to remove.
    QtMessageHandler now = qInstallMessageHandler(nullptr);
    EXPECT_EQ(now, &KKPlatform::debugMessageOutput);
    qInstallMessageHandler(now);
    EXPECT_EQ(DwoPrt::getPrtTyp(), 'D');
    EXPECT_EQ(baseData.prtTyp, 'D');
    EXPECT_TRUE(stored(QStringLiteral("debug")).toBool());

    // Opens the same page again, so the box must show the saved state before it is unticked.
    main->showEin();
    EXPECT_TRUE(child<QCheckBox>("einDebug")->isChecked());
    child<QCheckBox>("einDebug")->setChecked(false);
    click("einSave");
    // Qt's default handler again, while debug lines go on until the next start
    EXPECT_EQ(qInstallMessageHandler(nullptr), qtDefault);
    EXPECT_EQ(DwoPrt::getPrtTyp(), 'D');
    EXPECT_FALSE(stored(QStringLiteral("debug")).toBool());
}

TEST_F(EinTest, SliderThenCancelKeepsTheVolumeAndReopeningShowsStoredBoxesAndLeftCombos)
{
    // Set before open(), so that the page takes these values over when it is first shown.
    baseData.login.audioVolume = 20;
    baseData.login.nocache = true;
    open();
    auto *slider = child<QSlider>("einVolume");
    EXPECT_EQ(slider->value(), 20);
    EXPECT_TRUE(child<QCheckBox>("einCache")->isChecked());
    // Cleared so that the mark checked below can only come from what is done to the page.
    baseData.login.changed = false;
    // The slider acts at once, so its value survives the cancel. The check box and language
    // changed next are applied only by a save and must be lost to the login data.
    slider->setValue(65);
    child<QCheckBox>("einHintSound")->setChecked(true);
    child<QComboBox>("einLanguage")->setCurrentIndex(2);
    child<QComboBox>("einMelody")->setCurrentIndex(3);
    click("einCancel");
    EXPECT_FALSE(main->getEinRoot()->isVisible());
    EXPECT_EQ(baseData.login.audioVolume, 65);
    EXPECT_TRUE(baseData.login.changed);
    EXPECT_FALSE(baseData.login.nohinweissound);
    EXPECT_EQ(baseData.login.sprache, 1);
    EXPECT_EQ(platform.writes, 0);

    // the boxes as stored, the combo boxes and the slider as the user left them
    baseData.login.nocache = false;
    // The check boxes are read anew from the login data on each showing, while the combo boxes and
    // the slider keep what the user left. The tick on "einCache" must therefore go, yet the
    // language stays at index 2.
    main->showEin();
    EXPECT_TRUE(main->getEinRoot()->isVisible());
    EXPECT_FALSE(child<QCheckBox>("einHintSound")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("einCache")->isChecked());
    EXPECT_EQ(child<QComboBox>("einLanguage")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>("einMelody")->currentIndex(), 3);
    EXPECT_EQ(slider->value(), 65);
}

TEST_F(EinTest, CacheBoxesTakeEffectAtOnceWithoutSave)
{
    open();
    // The boxes are clicked with real mouse events, so their tab has to be in front.
    main->getEinRoot()->findChild<QTabWidget *>()->setCurrentIndex(1);   // the system tab
    baseData.login.changed = false;
    click("einCache");
    EXPECT_TRUE(baseData.login.nocache);
    EXPECT_TRUE(baseData.login.changed);
    click("einIcons");
    EXPECT_TRUE(baseData.login.noicons);
    // Cancel must not take the two settings back, unlike the boxes that wait for a save.
    click("einCancel");
    EXPECT_TRUE(baseData.login.nocache);
    EXPECT_TRUE(baseData.login.noicons);
}

TEST_F(EinTest, DefaultMelodyShowsTheFirstEntryAndIsStoredOnSave)
{
    open();
    auto *melody = child<QComboBox>("einMelody");
    ASSERT_EQ(melody->count(), 4);
    // The fixture's start sound "r4start_guitar.wav" equals no entry of the box exactly, so the
    // first one is shown. Saving then replaces the old name with "r4start.wav", although the user
    // picked nothing.
    EXPECT_EQ(melody->currentIndex(), 0);
    EXPECT_EQ(melody->currentData().toString(), QStringLiteral("r4start.wav"));
    EXPECT_EQ(melody->itemText(1), QStringLiteral("r4 Melodie Gitarre"));
    click("einSave");
    EXPECT_EQ(stored(QStringLiteral("startSound")).toString(), QStringLiteral("r4start.wav"));
}

TEST_F(EinTest, StoredMelodyIsCurrentByItsExactName)
{
    baseData.login.startSound = QStringLiteral("r4start Boogie.wav");
    open();
    // The name has a blank and a capital letter, and the entry is found only by the full stored
    // text.
    EXPECT_EQ(child<QComboBox>("einMelody")->currentIndex(), 3);
}

TEST_F(EinTest, EmptyLanguageListStoresZero)
{
    // the German table with the language list's first entry blank: after the comment
    // and count lines, entry n is a short and a long line
    QFile src(QStringLiteral(":/pts/r4dwo.pts1"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = src.readAll().split('\n');
    // Two lines come before the entries and each entry takes two, so the short line of entry 231
    // is at index 2 + 462 = 464.
    const int at = 2 + 2 * 231;
    ASSERT_GT(lines.size(), at);
    // Checks the position before overwriting it, so a table with moved entries fails here and not
    // with a puzzling result later.
    ASSERT_EQ(lines.at(at), QByteArrayLiteral("01de"));
    // The line is blanked, not removed, as removing it would shift all entries behind it.
    lines[at] = " ";
    const QString path = work.filePath(QStringLiteral("nolanguages.pts1"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(lines.join('\n'));
    // Closed before loading, so that the whole table is on disk when loadPtx() reads it.
    out.close();
    Ptx table;
    ASSERT_TRUE(table.loadPtx(path));
    ASSERT_EQ(table.getTx(231), QStringLiteral(" "));
    // The table is local to this test, so the page using it has to be destroyed before the test
    // returns. TearDown puts the former table back.
    baseData.ptxDwo = &table;

    open();
    EXPECT_EQ(child<QComboBox>("einLanguage")->count(), 0);
    click("einSave");
    EXPECT_EQ(baseData.login.sprache, 0);
    EXPECT_EQ(stored(QStringLiteral("sprache")).toInt(), 0);
    main.reset();   // the page reads the table no more
}

// Without a program in slot 0 the melody plays from the work folder's "sounds" when it
// is there, and not at all when it is missing.
TEST_F(EinTest, PickedMelodyPlaysTheLocalFileOnlyWhenItIsThere)
{
    // Only the file for entry 1 is created, so entry 3 leads to a path that does not exist.
    writeFile(QStringLiteral("sounds/r4start Guitar.wav"));
    open();
    const QString there = work.filePath(QStringLiteral("sounds/r4start Guitar.wav"));
    const QString missing = work.filePath(QStringLiteral("sounds/r4start Boogie.wav"));
    main->onSoundaktivated(1);
    main->onSoundaktivated(3);
    // The log line with the full path serves as proof of playing, so the test does not depend on a
    // sound device.
    EXPECT_EQ(logCount(QStringLiteral("Sound: ") + there), 1);
    EXPECT_EQ(logCount(missing), 0);
    // picking plays; it does not choose the start sound before a save
    EXPECT_EQ(baseData.login.startSound, QStringLiteral("r4start_guitar.wav"));
}

// One delete button with the cache folder it empties and the text in front of its count. The
// folder is relative to the base path.
struct CacheCase {
    const char *name;
    const char *button;
    const char *folder;
    const char *label;
};

const CacheCase cacheCases[] = {
    {"files", "einDelFiles", "file", "Dateien löschen:"},
    {"icons", "einDelIcons", "ico", "Icons löschen:"},
    {"pictures", "einDelBilder", "bild", "Bilder löschen:"},
};

class EinCache : public EinTest, public ::testing::WithParamInterface<CacheCase> {};

// The button keeps the editor's safety copies, hidden files and subfolders, and then
// shows what is left, subfolders counted.
TEST_P(EinCache, DeleteButtonKeepsAutosavHiddenAndFoldersAndShowsTheRest)
{
    const CacheCase &c = GetParam();
    const QString f = QLatin1String(c.folder) + QLatin1Char('/');
    // Counted are the three plain files, "prog.wy.autosav" and the folder "sub", which makes 5.
    // The copy with the ending in capitals makes it 6. The hidden file is not counted, nor is the
    // file inside "sub".
    for (const char *name : {"a.pdf", "b.txt", "c.png", "prog.wy.autosav", ".hidden", "sub/inner.txt"})
        writeFile(f + QLatin1String(name));
    writeFile(f + QStringLiteral("prog.wy.AUTOSAV"));   // the ending is case-sensitive
    writeFile(QStringLiteral("pdf/other.pdf"));         // another folder stays as it is
    EXPECT_EQ(Mainwins::countCacheFiles(QLatin1String(c.folder)), 6);   // hidden not counted

    open();
    main->getEinRoot()->findChild<QTabWidget *>()->setCurrentIndex(1);   // the system tab
    auto *btn = child<QPushButton>(c.button);
    EXPECT_EQ(btn->text(), QString::fromUtf8(c.label) + QStringLiteral("6"));
    QTest::mouseClick(btn, Qt::LeftButton);
    const QString dir = work.filePath(QLatin1String(c.folder));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/a.pdf")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/c.png")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/prog.wy.AUTOSAV")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/prog.wy.autosav")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/.hidden")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/sub/inner.txt")));
    EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("pdf/other.pdf"))));
    // The label is refreshed by the click itself. The lower-case autosav file and the folder "sub"
    // are left, so it shows 2, while the hidden file is kept but still not counted.
    EXPECT_EQ(btn->text(), QString::fromUtf8(c.label) + QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(Ein, EinCache, ::testing::ValuesIn(cacheCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EinTest, MissingCacheFolderCountsZeroAndDeletesNothing)
{
    EXPECT_EQ(Mainwins::countCacheFiles(QStringLiteral("file")), 0);
    Mainwins::deleteCacheFiles(QStringLiteral("file"));
    // Neither counting nor deleting may create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("file"))));
    open();
    EXPECT_EQ(child<QPushButton>("einDelFiles")->text(), QStringLiteral("Dateien löschen:0"));
}

} // namespace
