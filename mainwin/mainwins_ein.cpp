// mainwins_ein.cpp: the settings page (sounds, debug log, update, language, start
// melody, volume, the cache options) and the cache folders of the work directory.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/kkplatform.h"
#include "core/ptx.h"
#include "core/winpos.h"
#include "mainwin/mwtext.h"
#include "program/r4prog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The numbered lists of the text table end at the first entry that is empty or blank.
bool endsList(const QString &shortText)
{
    // An empty text sorts below a single space and a single space equals it, so both end the list;
    // a text that starts with a digit or letter sorts above the space and goes on.
    return shortText.compare(QStringLiteral(" ")) <= 0;
}

// The box belongs to the parent it is given. The tool tip is the long text of that number; 0 or a
// negative number leaves the box without one.
QCheckBox *checkBox(Conv &conv, QWidget *parent, int tipText)
{
    auto *box = new QCheckBox(parent);
    box->setStyleSheet(conv.getCheckBoxbStyle());
    if (tipText > 0)
        box->setToolTip(mwLtx(tipText));
    return box;
}

} // namespace

// The count is taken at the moment of the call and does not follow the folder, so whoever changes
// the folder has to set the button's text again. With 3 entries the text ends in ":3".
QString Mainwins::deleteButtonText(int textNr, const QString &folder)
{
    return mwTx(textNr) + QLatin1Char(':') + QString::number(countCacheFiles(folder));
}

// Runs once, from showEin while einRoot is still null. Language, melody and volume take their
// stored values here; the check boxes stay unticked until showEin fills them, which it does at
// every opening.
void Mainwins::buildEin()
{
    // Hides the member of the same name, which only buildWindow creates. With a converter of its
    // own the page can be built whether or not that has run.
    Conv conv(baseData.hwinfo);
    einRoot = new QWidget;   // no parent: a window of its own; deleted with the main window
    einRoot->setObjectName(QStringLiteral("einRoot"));
    einTabs = new QTabWidget(einRoot);
    einLayout = new QVBoxLayout(einRoot);
    einLayout->addWidget(einTabs);
    einGeneral = new QWidget(einRoot);
    einGeneralForm = new QFormLayout(einGeneral);
    einGeneralForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    startSoundBox = checkBox(conv, einGeneral, 81);
    hintSoundBox = checkBox(conv, einGeneral, 82);
    debugBox = checkBox(conv, einGeneral, 83);
    updateBox = checkBox(conv, einGeneral, 84);
    notifyBox = checkBox(conv, einGeneral, 96);
    startSoundBox->setObjectName(QStringLiteral("einStartSound"));
    hintSoundBox->setObjectName(QStringLiteral("einHintSound"));
    debugBox->setObjectName(QStringLiteral("einDebug"));
    updateBox->setObjectName(QStringLiteral("einUpdate"));
    notifyBox->setObjectName(QStringLiteral("einNotify"));

    volumeSlider = new QSlider(Qt::Horizontal, einGeneral);
    volumeSlider->setObjectName(QStringLiteral("einVolume"));
    volumeSlider->setRange(0, 100);
    // A stored value outside the slider's range is pulled to its nearer end: 130 shows as 100, -5
    // as 0. This comes before valueChanged is connected, so building the page neither rewrites the
    // stored volume nor marks the profile changed.
    volumeSlider->setValue(qBound(0, baseData.login.audioVolume, 100));
    volumeSlider->setToolTip(mwLtx(87));

    languageBox = new QComboBox(einGeneral);
    languageBox->setObjectName(QStringLiteral("einLanguage"));
    // At most 29 languages. The first two characters of the short text are the number kept as the
    // item's data, the next two pick the icon: "01de" would give 1 and ":ico/sp_de.png".
    for (int n = 231; n <= 259; ++n) {
        const QString code = mwTx(n);
        if (endsList(code))
            break;
        languageBox->addItem(builtInIcon(QStringLiteral(":ico/sp_") + code.mid(2, 2) + QStringLiteral(".png")),
                             mwLtx(n), code.left(2).toInt());
        // The combo box makes its first item current by itself, so a stored number that matches no
        // entry leaves the first language selected.
        if (code.left(2).toInt() == baseData.login.sprache)
            languageBox->setCurrentIndex(languageBox->count() - 1);
    }

    melodyBox = new QComboBox(einGeneral);
    melodyBox->setObjectName(QStringLiteral("einMelody"));
    const QIcon soundIcon = builtInIcon(QStringLiteral(":ico/sound.png"));
    // At most 10 melodies: the long text is what the user reads, the short text is the file name,
    // kept as the item's data for saving and playing. As with the languages, the first entry stays
    // current when nothing matches.
    for (int n = 391; n <= 400; ++n) {
        const QString file = mwTx(n);
        if (endsList(file))
            break;
        melodyBox->addItem(soundIcon, mwLtx(n), file);
        if (file == baseData.login.startSound)
            melodyBox->setCurrentIndex(melodyBox->count() - 1);
    }

    einGeneralForm->addRow(mwTx(81), startSoundBox);
    einGeneralForm->addRow(mwTx(82), hintSoundBox);
    einGeneralForm->addRow(mwTx(83), debugBox);
    einGeneralForm->addRow(mwTx(84), updateBox);
    einGeneralForm->addRow(mwTx(85), languageBox);
    einGeneralForm->addRow(mwTx(86), melodyBox);
    einGeneralForm->addRow(mwTx(87), volumeSlider);
    einGeneralForm->addRow(mwTx(96), notifyBox);

    einSaveBtn = new QPushButton(builtInIcon(QStringLiteral(":ico/ok.png")), mwTx(97), einGeneral);
    einSaveBtn->setObjectName(QStringLiteral("einSave"));
    einSaveBtn->setToolTip(mwLtx(97));
    einCancelBtn = new QPushButton(builtInIcon(QStringLiteral(":ico/abbruch.png")), mwTx(98), einGeneral);
    einCancelBtn->setObjectName(QStringLiteral("einCancel"));
    einCancelBtn->setToolTip(mwLtx(98));
    // Measured once, before either icon is enlarged, since a larger icon can change the size hint;
    // both buttons thus get the same square icon.
    const int side = einCancelBtn->sizeHint().height();
    einSaveBtn->setIconSize(QSize(side, side));
    einCancelBtn->setIconSize(QSize(side, side));
    einGeneralForm->addRow(einSaveBtn, einCancelBtn);

    connect(einSaveBtn, &QPushButton::clicked, this, &Mainwins::onEinSaveBtn);
    connect(einCancelBtn, &QPushButton::clicked, this, &Mainwins::onEinCancelBtn);
    // The signal activated comes only from a choice by the user, also when the same entry is
    // picked again, so setCurrentIndex above plays nothing.
    connect(melodyBox, QOverload<int>::of(&QComboBox::activated), this, &Mainwins::onSoundaktivated);
    connect(volumeSlider, &QSlider::valueChanged, this, &Mainwins::onVolValueChanged);

    einSystem = new QWidget(einRoot);
    einSystemForm = new QFormLayout(einSystem);
    cacheLabel = new QLabel(mwTx(90), einSystem);
    cacheLabel->setToolTip(mwLtx(90));
    cacheBox = checkBox(conv, einSystem, 90);
    cacheBox->setObjectName(QStringLiteral("einCache"));
    iconsLabel = new QLabel(mwTx(91), einSystem);
    iconsLabel->setToolTip(mwLtx(91));
    iconsBox = checkBox(conv, einSystem, 91);
    iconsBox->setObjectName(QStringLiteral("einIcons"));
    einSystemForm->addRow(cacheLabel, cacheBox);
    einSystemForm->addRow(iconsLabel, iconsBox);

    const QIcon deleteIcon = builtInIcon(QStringLiteral(":ico/dsloeschen.png"));
    // The text number and folder of each delete button appear again in its slot, which renews the
    // text; the two places have to be changed together.
    delFilesBtn = new QPushButton(deleteIcon, deleteButtonText(92, QStringLiteral("file")), einSystem);
    delFilesBtn->setObjectName(QStringLiteral("einDelFiles"));
    delFilesBtn->setToolTip(mwLtx(92));
    delIconsBtn = new QPushButton(deleteIcon, deleteButtonText(93, QStringLiteral("ico")), einSystem);
    delIconsBtn->setObjectName(QStringLiteral("einDelIcons"));
    delIconsBtn->setToolTip(mwLtx(93));
    delBilderBtn = new QPushButton(deleteIcon, deleteButtonText(94, QStringLiteral("bild")), einSystem);
    delBilderBtn->setObjectName(QStringLiteral("einDelBilder"));
    delBilderBtn->setToolTip(mwLtx(94));
    einSystemForm->addRow(delFilesBtn);
    einSystemForm->addRow(delIconsBtn);
    einSystemForm->addRow(delBilderBtn);

    // the two cache options take effect at quit; they need no save
    connect(cacheBox, &QCheckBox::clicked, this, [this] {
        // The signal clicked is not sent by setChecked, so filling the boxes in showEin does not
        // mark the profile changed. A click is stored at once, and the cancel button does not take
        // it back.
        baseData.login.nocache = cacheBox->isChecked();
        baseData.login.changed = true;
    });
    connect(iconsBox, &QCheckBox::clicked, this, [this] {
        baseData.login.noicons = iconsBox->isChecked();
        baseData.login.changed = true;
    });
    connect(delFilesBtn, &QPushButton::clicked, this, &Mainwins::onEinDelFilesBtn);
    connect(delIconsBtn, &QPushButton::clicked, this, &Mainwins::onEinDelIconsBtn);
    connect(delBilderBtn, &QPushButton::clicked, this, &Mainwins::onEinDelBilderBtn);

    einGeneralForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    einSystemForm->setRowWrapPolicy(QFormLayout::WrapLongRows);

    einRoot->setWindowTitle(mwTx(67));
    einTabs->addTab(einGeneral, mwTx(884));
    einTabs->addTab(einSystem, mwTx(885));
    const QRect saved = winposToRect(baseData.login.posEin);
    if (saved.width() > 0 && saved.height() > 0)
        einRoot->setGeometry(saved);
    // From here on the event filter writes the page's geometry into posEin on every move, resize
    // and close. The address is kept in the page list, so posEin must stay where it is as long as
    // the page is listed.
    addPageRoot(einRoot, &baseData.login.posEin);
    einRoot->setWindowIcon(builtInIcon(QStringLiteral(":ico/dwo.png")));
}

// The boxes are read from the profile at each opening, so ticks left behind by a cancelled visit
// are replaced by the stored state.
void Mainwins::showEin()
{
    if (!einRoot)
        buildEin();
    const loginProfilTyp &l = baseData.login;
    // Ticks and flags correspond without inversion: a ticked box means nostartsound is true.
    startSoundBox->setChecked(l.nostartsound);
    hintSoundBox->setChecked(l.nohinweissound);
    cacheBox->setChecked(l.nocache);
    iconsBox->setChecked(l.noicons);
    debugBox->setChecked(l.debug);
    updateBox->setChecked(l.noupdate);
    notifyBox->setChecked(l.einFlag);
    einRoot->show();
    einRoot->raise();
}

// Copies the page into the profile, then applies the debug choice at once. The volume is not read
// here, because onVolValueChanged has stored it already while the slider moved.
void Mainwins::onEinSaveBtn()
{
    // The slot is public and may be called before the first opening, when none of the page's
    // widgets exist.
    if (!einRoot)
        return;
    loginProfilTyp &l = baseData.login;
    l.nostartsound = startSoundBox->isChecked();
    l.nohinweissound = hintSoundBox->isChecked();
    l.nocache = cacheBox->isChecked();
    l.noicons = iconsBox->isChecked();
    l.debug = debugBox->isChecked();
    l.noupdate = updateBox->isChecked();
    l.einFlag = notifyBox->isChecked();

    if (l.debug) {
        baseData.prtTyp = 'D';
        DwoPrt::setPrtTyp('D');
        qInstallMessageHandler(KKPlatform::debugMessageOutput);
    } else {
        // the filter stays: debug lines go on until the next start
        qInstallMessageHandler(nullptr);
    }

    // an empty list stores 0, which the next start reads as no language of its own
    l.sprache = qint8(languageBox->currentData().toInt());
    // Locales created later without a language of their own take this default. Any other number
    // leaves the present default as it is.
    if (l.sprache == 1)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // the text tables stay: the language applies from the next start
    l.startSound = melodyBox->currentData().toString();

    l.changed = true;
    // Closing comes before writing: the close event passes through the event filter, which puts
    // the page's last geometry into posEin, so it is in the profile when writeSettings is called.
    // The page is only hidden and can be shown again.
    einRoot->close();
    if (baseData.platform)
        baseData.platform->writeSettings();
}

// Leaves the general page's boxes and lists unread. The volume and the two cache options are in
// the profile already and stay there.
void Mainwins::onEinCancelBtn()
{
    if (einRoot)
        einRoot->close();
}

void Mainwins::onVolValueChanged(int value)
{
    // Runs for each step while the slider is dragged, so it only sets the value and the changed
    // flag and writes no settings.
    baseData.login.audioVolume = value;
    baseData.login.changed = true;
    // the player lives in the media module; its volume is a property of the object,
    // so the main window needs no multimedia library to set it
    if (baseData.mediaPlayer)
        baseData.mediaPlayer->setProperty("volume", value);
}

void Mainwins::onSoundaktivated(int i)
{
    if (!melodyBox || i < 0 || i >= melodyBox->count())
        return;
    const QString file = melodyBox->itemData(i).toString();
    R4prog *prog = slot0();
    // A slot 0 whose program name is empty or only blanks counts as having no program; the melody
    // is then taken from the sounds folder under the work directory instead of being requested
    // through the slot.
    if (prog && !prog->programName().trimmed().isEmpty()) {
        prog->getSound(QStringLiteral("KW/sounds/") + file, true);
        return;
    }
    R4prog::doPlaySound(baseData.basePfad + QStringLiteral("/sounds/") + file);
}

void Mainwins::onEinDelFilesBtn()
{
    // Delete first, then count, so that the button shows what is left. That need not be 0: 5 plain
    // files and one subfolder go from ":6" to ":1".
    deleteCacheFiles(QStringLiteral("file"));
    if (delFilesBtn)
        delFilesBtn->setText(deleteButtonText(92, QStringLiteral("file")));
}

void Mainwins::onEinDelIconsBtn()
{
    deleteCacheFiles(QStringLiteral("ico"));
    if (delIconsBtn)
        delIconsBtn->setText(deleteButtonText(93, QStringLiteral("ico")));
}

void Mainwins::onEinDelBilderBtn()
{
    deleteCacheFiles(QStringLiteral("bild"));
    if (delBilderBtn)
        delBilderBtn->setText(deleteButtonText(94, QStringLiteral("bild")));
}

int Mainwins::countCacheFiles(const QString &folder)
{
    if (baseData.basePfad.isEmpty())
        return 0;
    const QDir dir(baseData.basePfad + QLatin1Char('/') + folder);
    if (!dir.exists())
        return 0;
    // Hidden entries are left out because QDir::Hidden is not among the filters; without
    // NoDotAndDotDot an empty folder would count its "." and ".." entries.
    return int(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

void Mainwins::deleteCacheFiles(const QString &folder)
{
    // without a work directory the folder would be taken from the file system's root
    if (baseData.basePfad.isEmpty())
        return;
    const QDir dir(baseData.basePfad + QLatin1Char('/') + folder);
    if (!dir.exists())
        return;
    // The list is complete before the first file is removed, so removing does not disturb the
    // reading of the folder.
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &f : files) {
        // The ending is compared with case: "a.txt.autosav" stays, "a.txt.AUTOSAV" is removed.
        if (!f.fileName().endsWith(QLatin1String(".autosav")))
            QFile::remove(f.absoluteFilePath());   // one that cannot go stays
    }
}
