// login.cpp: construction of the login window, its event filter and the logo.
#include "mainwin/login.h"

#include "core/basedata.h"
#include "core/builtinicon.h"
#include "core/conv.h"
#include "core/hwinfo.h"
#include "core/winpos.h"
#include "fields/fpasswordedit.h"
#include "mainwin/mainwins.h"
#include "mainwin/mwtext.h"
#include "net/sercom.h"
#include "program/r4prog.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {

// Builds the login window from the global login block and the hardware flags, then steers its
// window events. The constructor makes the fields and buttons first, lays them out, fills them
// from baseData.login, and connects the signals only after that, so the filling itself triggers no
// slot. The hardware flags decide icon size, touch scrolling and button rows. From then on
// eventFilter keeps the window position stored, fits the logo to the free space, turns Return into
// a login and ends the client when the window closes without one.
const char *const thinScrollBars =
    "QScrollBar:vertical { width: 6px; border: none; background: none; }"
    "QScrollBar:horizontal { height: 6px; border: none; background: none; }"
    "QScrollBar::handle:vertical { background: grey; border-radius: 2px; min-height: 5px; }"
    "QScrollBar::handle:horizontal { background: grey; border-radius: 2px; min-width: 5px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
    "QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow, QScrollBar::right-arrow"
    " { width: 1px; height: 1px; background: none; }";

// One text number serves twice: mwTx gives the label and mwLtx the tooltip.
QPushButton *textButton(const char *icon, int text, QWidget *parent)
{
    auto *b = new QPushButton(builtInIcon(QString::fromLatin1(icon)), mwTx(text), parent);
    b->setToolTip(mwLtx(text));
    return b;
}

} // namespace

Login::Login(R4prog *prog, QWidget *parent) : QWidget(parent), prog(prog)
{
    setObjectName(QStringLiteral("Login"));
    // The window filters its own events. The filter is active from here on, while form is still
    // null, which is why eventFilter tests form first.
    installEventFilter(this);
    profileBox = new QComboBox(this);
    hostEdit = new QLineEdit(this);
    domainEdit = new QLineEdit(this);
    portEdit = new QLineEdit(this);
    // The mask lets in digits only; the range is checked later by portOf.
    portEdit->setInputMask(QStringLiteral("99999"));
    userEdit = new QLineEdit(this);
    passwdEdit = new FPasswordEdit(this);

    buildButtons();

    const quint8 hwFlags = baseData.hwinfo.flags;
    const double factor = (hwFlags & hwFlagBelow55) ? 0.675 : 1.0;
    const Conv ownConv(baseData.hwinfo);
    // Without a controller, or while it has no converter, the local one made from the hardware
    // data stands in.
    const Conv *conv = prog && prog->getConv() ? prog->getConv() : &ownConv;
    // Small devices scale the icon by 0.675, but 16 pixels is the floor: a result of 13.5 is cut
    // to 13 and then raised to 16.
    const int px = qMax(16, int(conv->mm2pixH(modelIconMm() * factor)));
    iconSize = QSize(px, px);
    for (QPushButton *b : {loginBtn, endBtn, optionBtn, changePwdBtn, forgotPwdBtn})
        b->setIconSize(iconSize);

    mainLayout = new QVBoxLayout(this);
    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setContentsMargins(0, 0, 0, 0);
    formContainer = new QWidget;   // the scroll area takes it
    scrollArea->setWidget(formContainer);
    scrollArea->setStyleSheet(QString::fromLatin1(thinScrollBars));
    // Lets a finger drag scroll the form; the scroll bars are only 6 pixels wide.
    if (hwFlags & hwFlagTouch)
        QScroller::grabGesture(scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    // The order matters: buildForm needs formContainer, placeButtons needs the form, and the size
    // hint read below is right only when all rows are in.
    buildForm();
    placeButtons();

    // the form keeps its natural height where the screen has room for it, so the logo,
    // which grows into the space below the form, never squeezes the form itself
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Three fifths of the usable height is the cap. With 1000 pixels available it is 600: a form
    // of 450 keeps 450, one of 700 gets 600 and scrolls. Without a screen the minimum is 0.
    const int roomForForm = screen ? screen->availableGeometry().height() * 3 / 5 : 0;
    scrollArea->setMinimumHeight(qMin(formContainer->sizeHint().height(), roomForForm));
    mainLayout->addWidget(scrollArea, 99, Qt::AlignTop);
    // The unscaled image is kept because each resize scales from it again; scaling the shown
    // pixmap repeatedly would blur it.
    logo = std::make_unique<QImage>(builtInImage(QStringLiteral(":ico/r4.png")));
    logoLabel = new QLabel(this);
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    logoLabel->setMinimumSize(0, 0);
    if (!logo->isNull())
        logoLabel->setPixmap(QPixmap::fromImage(logo->scaledToWidth(64, Qt::SmoothTransformation)));
    mainLayout->addWidget(logoLabel, 0, Qt::AlignHCenter);

    const loginProfilTyp &l = baseData.login;
    hostEdit->setText(l.host);
    userEdit->setText(l.user);
    domainEdit->setText(l.domain);
    portEdit->setText(QString::number(l.port));
    portEdit->setMaxLength(5);
    passwdEdit->setText(l.password);
    passwdEdit->setEchoMode(QLineEdit::Password);

    // Filling an empty combo box selects row 0 by itself. As nothing is connected yet,
    // onProfilChange does not run and activeprofile still holds the stored choice read next.
    ProfileFillCBox();
    const int active = baseData.login.activeprofile;
    if (active >= 0 && active < profileBox->count())
        profileBox->setCurrentIndex(active);
    if (const profileEntryTyp *e = activeEntry())
        savedProfile = *e;

    // Must follow the filling above: a connected profile box would reload the login block and mark
    // it changed during construction.
    connectAll();

    setWindowTitle(mwTx(49));
    setWindowIcon(builtInIcon(QStringLiteral(":ico/r4.png")));
    const QRect saved = winposToRect(baseData.login.posLogin);
    // a position never saved has no size: the window keeps the size of its layout
    if (saved.width() > 0 && saved.height() > 0)
        setGeometry(saved);
}

Login::~Login() = default;

// The buttons start as children of the window; adding them to the form's rows later moves them
// into formContainer.
void Login::buildButtons()
{
    loginBtn = textButton(":ico/login.png", 21, this);
    loginBtn->setDefault(true);
    endBtn = textButton(":ico/ende.png", 22, this);
    optionBtn = textButton(":ico/einstellungen2.png", 20, this);
    changePwdBtn = textButton(":ico/pass_edit.png", 747, this);
    forgotPwdBtn = textButton(":ico/pass_vergessen.png", 748, this);
}

// Bit 1 of loginFlags leaves out the profile row, bit 2 the domain row; with both set, host, port,
// user and password remain. A hidden field still exists and keeps its text, so code that reads or
// fills it needs no special case.
void Login::buildForm()
{
    form = new QFormLayout(formContainer);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    const quint8 flags = baseData.loginFlags;
    if (flags & 1) {
        profileBox->hide();   // no row: the box stays unseen
    } else {
        profileBox->setMinimumWidth(6 * QFontMetrics(QApplication::font()).averageCharWidth());
        form->addRow(mwTx(17), profileBox);
    }
    form->addRow(mwTx(11), hostEdit);
    if (flags & 2)
        domainEdit->hide();
    else
        form->addRow(mwTx(18), domainEdit);
    form->addRow(mwTx(12), portEdit);
    form->addRow(mwTx(13), userEdit);
    form->addRow(mwTx(14), passwdEdit);
}

// Chooses one of three layouts by screen size. The smallest class is tested first, so it wins if
// both flags are set; there each button has its own row and buttonRow1 and buttonRow2 stay null.
void Login::placeButtons()
{
    const quint8 hw = baseData.hwinfo.flags;
    if (hw & hwFlagBelow55) {
        for (QPushButton *b : {loginBtn, endBtn, optionBtn, changePwdBtn, forgotPwdBtn})
            form->addRow(b);
        return;
    }
    buttonRow1 = new QHBoxLayout;
    if (hw & hwFlagBelow110) {
        buttonRow1->addWidget(loginBtn);
        buttonRow1->addWidget(endBtn);
        form->addRow(buttonRow1);
        for (QPushButton *b : {optionBtn, changePwdBtn, forgotPwdBtn})
            form->addRow(b);
        return;
    }
    buttonRow1->addWidget(loginBtn);
    buttonRow1->addWidget(endBtn);
    buttonRow1->addWidget(optionBtn);
    buttonRow1->setAlignment(Qt::AlignBottom);
    buttonRow2 = new QHBoxLayout;
    buttonRow2->addWidget(changePwdBtn);
    buttonRow2->addWidget(forgotPwdBtn);
    form->addRow(buttonRow1);
    form->addRow(buttonRow2);
}

// textEdited fires for typing but not for setText, so onProfilChange can load the fields without
// marking the profile as edited. The password waits for editingFinished, so it is not scrambled
// again at each key. The controller, its connection and the main window may be missing.
void Login::connectAll()
{
    connect(loginBtn, &QPushButton::clicked, this, &Login::onLoginBtn);
    connect(endBtn, &QPushButton::clicked, this, &Login::onCancelBtn);
    connect(optionBtn, &QPushButton::clicked, this, &Login::onOptionBtn);
    connect(changePwdBtn, &QPushButton::clicked, this, &Login::onchangePwdBtn);
    connect(forgotPwdBtn, &QPushButton::clicked, this, &Login::onforgotPwdBtn);
    connect(profileBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Login::onProfilChange);
    connect(hostEdit, &QLineEdit::textEdited, this, &Login::onHostname);
    connect(domainEdit, &QLineEdit::textEdited, this, &Login::onDomain);
    connect(portEdit, &QLineEdit::textEdited, this, &Login::onPort);
    connect(userEdit, &QLineEdit::textEdited, this, &Login::onUser);
    connect(passwdEdit, &QLineEdit::editingFinished, this, &Login::onPasswdEdited);
    if (prog && prog->sercom)
        connect(prog->sercom, &Sercom::loginResult, this, &Login::onLoginResult);
    if (baseData.mainwin)
        connect(baseData.mainwin, &Mainwins::profileDataChanged, this, &Login::onProfileDataChanged);
}

void Login::saveGeometry()
{
    saveWinPos(geometry(), baseData.login.posLogin);
}

// The logo takes 80 percent of the smaller of the free height and the form's width. A window 800
// high with a form 500 high and 400 wide gives min(300, 400) = 300, so 240 pixels. With no free
// space the last pixmap stays.
void Login::scaleLogo()
{
    if (!logo || logo->isNull())
        return;
    const int h = int(0.8 * qMin(height() - formContainer->height(), formContainer->width()));
    if (h <= 0)
        return;
    logoLabel->setPixmap(QPixmap::fromImage(logo->scaledToHeight(h, Qt::SmoothTransformation)));
}

// True means the key was handled, even when onLoginBtn refused the port.
bool Login::checkKeyEvent(QKeyEvent *ev)
{
    if (ev->key() != Qt::Key_Return && ev->key() != Qt::Key_Enter)
        return false;
    onLoginBtn();
    return true;
}

bool Login::eventFilter(QObject *watched, QEvent *ev)
{
    // events of the construction itself come before the form exists
    if (watched != this || !form)
        return QWidget::eventFilter(watched, ev);
    switch (ev->type()) {
    case QEvent::KeyPress:
        checkKeyEvent(static_cast<QKeyEvent *>(ev));
        return true;   // the fields keep their own keys; what reaches the window stops here
    // Only moving and closing save here; a new size is stored with the next of these, or when a
    // request is made.
    case QEvent::Move:
        saveGeometry();
        break;
    case QEvent::Resize:
        // Before the window is visible its widgets have no final sizes; the Show case scales the
        // logo for the resizes skipped here.
        if (form->rowCount() > 0 && isVisible()) {
            profileBox->setMaximumWidth(hostEdit->width());
            scaleLogo();
        }
        break;
    case QEvent::Show:
        scaleLogo();
        if (baseData.hwinfo.flags & hwFlagBelow55)
            form->setRowWrapPolicy(QFormLayout::WrapAllRows);
        break;
    // onLoginResult sets loggedIn before it calls close(), so a successful login passes here
    // without ending the client.
    case QEvent::Close:
        saveGeometry();
        // closing the window before a login ends the client
        if (!loggedIn && baseData.mainwin)
            baseData.mainwin->onCloseBtn();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, ev);
}

void Login::onCancelBtn()
{
    if (baseData.mainwin)
        baseData.mainwin->onCloseBtn();
}

// Brings the main window to the front; the login window stays open.
void Login::onOptionBtn()
{
    if (!baseData.mainwin)
        return;
    baseData.mainwin->showNormal();
    baseData.mainwin->activateWindow();
}
