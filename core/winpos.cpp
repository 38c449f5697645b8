// winpos.cpp: checking, restoring and saving window positions.
#include "core/winpos.h"

#include "core/basedata.h"

#include <QGuiApplication>
#include <QScreen>

// The position of a screen in this list is the number kept in winposTyp::screen: verifyWinPos
// looks it up, saveWinPos sets it. The cast keeps a program with only a core application from
// asking for screens.
QList<QRect> screenGeometries()
{
    QList<QRect> out;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *s : screens)
        out.append(s->geometry());
    return out;
}

namespace {

bool liesOn(const QRect &screen, const winposTyp &pos)
{
    // A rectangle without a size is contained in no screen, so only the corner is tested.
    if (pos.width <= 0 || pos.height <= 0)
        return screen.contains(pos.x, pos.y);
    return screen.contains(winposToRect(pos));
}

} // namespace

// Sets changed but never clears it, so an earlier change stays marked.
void verifyWinPos(winposTyp &pos, const QList<QRect> &screens, bool &changed)
{
    if (screens.isEmpty()) {
        pos = winposTyp{0, 10, 10, 480, 320};
        changed = true;
        return;
    }
    // The range is tested first because liesOn below needs a valid index.
    if (pos.screen < 0 || pos.screen >= screens.size()) {
        pos.screen = 0;
        pos.x = 10;
        pos.y = 10;
        changed = true;
    } else if (!liesOn(screens.at(pos.screen), pos)) {
        pos.x = 10;
        pos.y = 10;
        changed = true;
    }
    const QRect &primary = screens.first();
    // On a primary screen 1920 wide, 2000 becomes 1900, while exactly 1920 stays.
    if (pos.width > primary.width())
        pos.width = primary.width() - 20;
    if (pos.height > primary.height())
        pos.height = primary.height() - 20;
}

void verifyWinPos(winposTyp &pos)
{
    verifyWinPos(pos, screenGeometries(), baseData.login.changed);
}

QRect winposToRect(const winposTyp &pos) { return QRect(pos.x, pos.y, pos.width, pos.height); }

void saveWinPos(const QRect &rect, winposTyp &pos, const QList<QRect> &screens, bool &changed)
{
    if (rect.topLeft() == QPoint(0, 0) || rect == winposToRect(pos))
        return;
    pos.x = rect.x();
    pos.y = rect.y();
    pos.width = rect.width();
    pos.height = rect.height();
    // Screen 0 stands unless a screen holds the corner; where screens overlap, the first in the
    // list wins.
    pos.screen = 0;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).contains(rect.topLeft())) {
            pos.screen = i;
            break;
        }
    }
    changed = true;
}

void saveWinPos(const QRect &rect, winposTyp &pos)
{
    saveWinPos(rect, pos, screenGeometries(), baseData.login.changed);
}
