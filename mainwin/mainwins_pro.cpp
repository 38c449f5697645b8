// mainwins_pro.cpp: the connection-profile editor: the list of profiles, the fields of
// the chosen one, and adding, copying, deleting and saving profiles.
#include "mainwin/mainwins.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/hwinfo.h"
#include "core/kkplatform.h"
#include "core/winpos.h"
#include "fields/flowlayout.h"
#include "mainwin/mwtext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Edits the connection profiles in baseData.login.profiles on a page that is built on first use.
// Row r of the list stands for profiles[r], so a change to the array is followed by
// makeProfileList, which refills the list and restores the current row. Restoring it runs
// showProEdit, which loads the fields from the stored profile. What the user types stays in the
// widgets until onProSaveBtn copies it into the current profile and has the settings written.
// Adding, copying and deleting change the array at once, without calling writeSettings themselves.
constexpr quint16 defaultPort = 4800;

// A textNr of 0 leaves placeholder and tooltip unset, as for proName, which gets its tooltip from
// buildPro.
QLineEdit *textField(QWidget *parent, int textNr, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (textNr > 0) {
        edit->setPlaceholderText(mwTx(textNr));
        edit->setToolTip(mwLtx(textNr));
    }
    return edit;
}

} // namespace

// Runs once, from showPro while proRoot is null. It creates the widgets empty; the profiles come
// in with makeProfileList afterwards.
void Mainwins::buildPro()
{
    Conv conv(baseData.hwinfo);
    proRoot = new QWidget;   // no parent: a window of its own; deleted with the main window
    proRoot->setObjectName(QStringLiteral("proRoot"));
    proForm = new QFormLayout;   // the root takes it below
    proForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    proList = new QListWidget(proRoot);
    proList->setObjectName(QStringLiteral("proList"));
    proName = textField(proRoot, 0, "proName");
    proName->setToolTip(baseData.ptxDwo ? baseData.ptxDwo->getLtx(17, 0) : QString());
    proHost = textField(proRoot, 11, "proHost");
    proUser = textField(proRoot, 13, "proUser");
    proDomain = textField(proRoot, 18, "proDomain");
    proPort = new QSpinBox(proRoot);
    proPort->setObjectName(QStringLiteral("proPort"));
    proPort->setPrefix(QStringLiteral("Port "));
    // The range is that of a quint16, so the cast in onProSaveBtn loses nothing; 0 can be entered
    // too.
    proPort->setRange(0, 65535);
    proPort->setValue(defaultPort);
    proAutologin = new QCheckBox(mwTx(752), proRoot);
    proAutologin->setObjectName(QStringLiteral("proAutologin"));
    proAutologin->setToolTip(mwLtx(752));
    proAutologin->setStyleSheet(conv.getCheckBoxbStyle());
    proSavePw = new QCheckBox(mwTx(746), proRoot);
    proSavePw->setObjectName(QStringLiteral("proSavePw"));
    proSavePw->setToolTip(mwLtx(746));
    proSavePw->setStyleSheet(conv.getCheckBoxbStyle());

    proForm->addRow(proList);
    proForm->addRow(mwTx(17), proName);
    proForm->addRow(mwTx(11), proHost);
    proForm->addRow(mwTx(13), proUser);
    proForm->addRow(mwTx(18), proDomain);
    proForm->addRow(mwTx(12), proPort);
    proForm->addRow(proAutologin, proSavePw);

    // Also fires when code changes the row, so refilling the list or adding a profile reloads the
    // fields without a click.
    connect(proList, &QListWidget::currentRowChanged, this, &Mainwins::showProEdit);
    connect(proAutologin, &QCheckBox::toggled, this, &Mainwins::onStateChanged);
    connect(proSavePw, &QCheckBox::toggled, this, &Mainwins::onStateChanged);

    if (baseData.hwinfo.flags & hwFlagBelow55)
        proForm->setRowWrapPolicy(QFormLayout::WrapAllRows);

    proButtons = new FlowLayout(-1, -1, -1);
    proButtons->setAlignment(Qt::AlignBottom);
    auto button = [this](const char *icon, int textNr, const char *name) {
        // The parent must be proRoot itself: onProSaveBtn and onBackBtn compare the sender's
        // parentWidget with the page. Inside a container widget, Save would store no fields and
        // Cancel would not close the page.
        auto *b = new QPushButton(builtInIcon(QLatin1String(icon)), mwTx(textNr), proRoot);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(mwLtx(textNr));
        proButtons->addWidget(b);
        return b;
    };
    proSaveBtn = button(":ico/ok.png", 97, "proSave");
    proCancelBtn = button(":ico/abbruch.png", 98, "proCancel");
    proNewBtn = button(":ico/dseinfuegen.png", 740, "proNew");
    proCopyBtn = button(":ico/dskopieren.png", 742, "proCopy");
    proDeleteBtn = button(":ico/dsloeschen.png", 743, "proDelete");
    proForm->addRow(proButtons);

    connect(proSaveBtn, &QPushButton::clicked, this, &Mainwins::onProSaveBtn);
    connect(proCancelBtn, &QPushButton::clicked, this, &Mainwins::onBackBtn);
    connect(proNewBtn, &QPushButton::clicked, this, &Mainwins::onProNewBtn);
    connect(proCopyBtn, &QPushButton::clicked, this, &Mainwins::onProCopyBtn);
    connect(proDeleteBtn, &QPushButton::clicked, this, &Mainwins::onProDeleteBtn);

    addPageRoot(proRoot, &baseData.login.posPro);
    proRoot->setWindowTitle(mwTx(67));
    proRoot->setWindowIcon(builtInIcon(QStringLiteral(":ico/dwo.png")));
    const QRect saved = winposToRect(baseData.login.posPro);
    // An empty rectangle means no usable stored position, and the page then keeps its default
    // geometry.
    if (saved.width() > 0 && saved.height() > 0)
        proRoot->setGeometry(saved);
    proRoot->setLayout(proForm);
}

void Mainwins::showPro()
{
    if (!proRoot)
        buildPro();
    makeProfileList();
    proRoot->show();
    proRoot->raise();
}

// Rebuilds the rows in array order and keeps the current row by number, not by name. Clearing the
// list drops the current row, so setting it again counts as a change and showProEdit overwrites
// the fields with the stored values.
void Mainwins::makeProfileList()
{
    if (!proList)
        return;
    // Read before clear(), which resets the current row to -1.
    const int row = proList->currentRow();
    proList->clear();
    const QIcon icon = builtInIcon(QStringLiteral(":ico/datensatz.png"));
    for (const profileEntryTyp &p : qAsConst(baseData.login.profiles))
        proList->addItem(new QListWidgetItem(icon, p.profilename));
    // Fails for -1 (nothing was current) and for a row past a shortened list; no row is then
    // chosen here.
    if (row >= 0 && row < proList->count())
        proList->setCurrentRow(row);
}

void Mainwins::showProEdit(int iPro)
{
    // Row -1 arrives when the list is cleared. The two sizes are checked apart because
    // onProDeleteBtn shortens the array before it takes the list item, and row changes in between
    // still land here.
    if (!proList || iPro < 0 || iPro >= proList->count() || iPro >= baseData.login.profiles.size())
        return;
    const profileEntryTyp &p = baseData.login.profiles.at(iPro);
    proName->setText(p.profilename);
    proUser->setText(p.data.user);
    proHost->setText(p.data.host);
    proDomain->setText(p.data.domain);
    proPort->setValue(p.data.port);
    // the stored pair is shown as it is, without the coupling of onStateChanged
    const QSignalBlocker a(proAutologin);
    const QSignalBlocker s(proSavePw);
    // With the signals on, a stored pair of autologin true and savepasswd false would change
    // itself: the first call would tick proSavePw, and the second would untick it and clear
    // proAutologin with it.
    proAutologin->setChecked(p.data.autologin);
    proSavePw->setChecked(p.data.savepasswd);
}

// Each branch toggles the other box, which calls this slot again with that box as sender. The
// nested call matches neither branch, so the coupling stops after one step.
void Mainwins::onStateChanged(bool state)
{
    // an automatic login needs the stored password
    if (sender() == proAutologin && state)
        proSavePw->setChecked(true);
    else if (sender() == proSavePw && !state)
        proAutologin->setChecked(false);
}

// Goes by the selection, not the current row, since in Qt a row can be current without being
// selected. Copy and delete use it; -1 makes them leave the array alone.
int Mainwins::selectedProfile() const
{
    const QList<QListWidgetItem *> selected = proList ? proList->selectedItems() : QList<QListWidgetItem *>();
    return selected.isEmpty() ? -1 : proList->row(selected.first());
}

void Mainwins::onProSaveBtn()
{
    auto *btn = qobject_cast<QWidget *>(sender());
    if (btn && proRoot && btn->parentWidget() == proRoot) {
        loginProfilTyp &l = baseData.login;
        // With no current row no profile is altered, yet the steps after this block still run.
        const int r = proList->currentRow();
        if (r >= 0 && r < l.profiles.size()) {
            profileEntryTyp &p = l.profiles[r];
            p.profilename = proName->text();
            p.data.user = proUser->text();
            p.data.domain = proDomain->text();
            p.data.host = proHost->text();
            p.data.port = quint16(proPort->value());
            p.data.autologin = proAutologin->isChecked();
            p.data.savepasswd = proSavePw->isChecked();
            // the stored password stays while it is to be kept (an automatic login
            // needs it); without save-password it goes, and so leaves the keyring
            if (!p.data.savepasswd)
                p.data.password.clear();
        }
    }
    // Has to follow the copying above: the rebuild reloads the fields from the array and would
    // otherwise discard what was typed.
    makeProfileList();
    // the file is rewritten only when marked: a save must reach it even where no
    // login window takes the signal
    baseData.login.changed = true;
    emit profileDataChanged();
    if (baseData.platform)
        baseData.platform->writeSettings();
}

void Mainwins::onProNewBtn()
{
    loginProfilTyp &l = baseData.login;
    profileEntryTyp p;
    // Numbered by the count before the append: with two profiles present the new one is "Standard
    // 2". Names may repeat after deletions, which does no harm here because profiles are addressed
    // by index.
    p.profilename = QStringLiteral("Standard ") + QString::number(l.profiles.size());
    p.data.port = defaultPort;
    l.profiles.append(p);
    // profileSize repeats the array's length and is set again after every append or removal here.
    l.profileSize = l.profiles.size();
    makeProfileList();
    // the new profile becomes the chosen row, so that a save goes to it and not to the
    // profile chosen before (which would lose that one's values)
    if (proList)
        proList->setCurrentRow(l.profiles.size() - 1);
    showProEdit(l.profiles.size() - 1);
}

void Mainwins::onProCopyBtn()
{
    loginProfilTyp &l = baseData.login;
    const int i = selectedProfile();
    if (i >= 0 && i < l.profiles.size()) {
        // A copy by value, not a reference into the array, because the append below may move the
        // elements.
        profileEntryTyp copy = l.profiles.at(i);   // with its stored password and flags
        copy.profilename += QStringLiteral(" copy");
        l.profiles.append(copy);
        l.profileSize = l.profiles.size();
    }
    // The current row keeps its number, so the source profile stays chosen and not the copy at the
    // end.
    makeProfileList();
    emit profileDataChanged();
}

void Mainwins::onProDeleteBtn()
{
    loginProfilTyp &l = baseData.login;
    const int i = selectedProfile();
    if (i >= 0 && i < l.profiles.size()) {
        // The last remaining profile is not deleted; the user gets a message instead.
        if (proList->count() <= 1) {
            if (baseData.platform)
                baseData.platform->doShowNativeMsg(mwTx(753), mwLtx(753));
        } else {
            // Taken while the list still has all its rows, so it tells whether row i is the bottom
            // one.
            const bool last = i == proList->count() - 1;
            l.profiles.removeAt(i);
            l.profileSize = l.profiles.size();
            // the active index keeps naming the same profile; the deleted one's place
            // goes to the one before it
            if (l.activeprofile >= i)
                l.activeprofile = qMax(0, l.activeprofile - 1);
            // Catches an index that was already out of range: with 7 stored and two profiles left,
            // the step above gives 6 and this one gives 1.
            if (l.activeprofile >= l.profiles.size())
                l.activeprofile = qMax(0, l.profiles.size() - 1);
            // The row above becomes current first, so the rebuild finds a row number that still
            // exists in the shorter list.
            if (last)
                proList->setCurrentRow(i - 1);
            // takeItem hands the item to the caller, so it must be deleted here.
            delete proList->takeItem(i);
        }
    }
    makeProfileList();
    emit profileDataChanged();
}
