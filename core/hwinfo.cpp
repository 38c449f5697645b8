// hwinfo.cpp: measuring the screens into the hardware record, and the device
// class letter of a desktop.
#include "core/hwinfo.h"

#include "core/basedata.h"
#include "core/kkplatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTouchDevice>

#include <cmath>
#include <cstring>

namespace {

bool usableDpi(double dpi)
{
    return std::isfinite(dpi) && dpi > 0;
}

bool isPortrait(Qt::ScreenOrientation o)
{
    return o == Qt::PortraitOrientation || o == Qt::InvertedPortraitOrientation;
}

} // namespace

void fillHwinfo(kcrbhwinfoTyp &hw, const hwMeasureTyp &m, QList<screenRectTyp> *screenList)
{
    std::memset(static_cast<void *>(&hw), 0, sizeof hw);
    hw.len = hwinfoLen;
    hw.grp = 'r';
    hw.cmd = 3;
    hw.flags = hwFlagBase;

    // A screen without a physical size reports a made-up resolution or none at all;
    // either would turn every millimetre measure of the server into nonsense.
    double dpiX = m.dotsPerInchX;
    double dpiY = m.dotsPerInchY;
    if (!m.physicalSizeKnown || !usableDpi(dpiX) || !usableDpi(dpiY)) {
        dpiX = hwFallbackDpi;
        dpiY = hwFallbackDpi;
    }
    hw.dotsPerInchX = dpiX;
    hw.dotsPerInchY = dpiY;
    const double mmX = 25.4 / dpiX;
    const double mmY = 25.4 / dpiY;
    hw.mmPerPxX = mmX;
    hw.mmPerPxY = mmY;
    hw.screens = quint8(qMin(m.available.size(), 255));

    double widthPx = 0;
    double heightPx = 0;
    if (m.virtualDesktop) {
        hw.flags |= hwFlagVirtual;
        widthPx = m.virtualGeometry.width();
        heightPx = m.virtualGeometry.height();
    } else {
        for (const QRect &r : m.available) {
            widthPx = qMax(widthPx, double(r.right()) + 1);
            heightPx = qMax(heightPx, double(r.bottom()) + 1);
        }
    }
    hw.widthPx = widthPx;
    hw.heightPx = heightPx;
    hw.widthMm = widthPx * mmX;
    hw.heightMm = heightPx * mmY;

    if (screenList) {
        screenList->clear();
        for (const QRect &r : m.available) {
            screenRectTyp s;
            s.height = r.height();
            s.width = r.width();
            s.left = r.left();
            s.top = r.top();
            screenList->append(s);
        }
    }
    if (!m.available.isEmpty()) {
        hw.screenWidthMm = m.available.first().width() * mmX;
        hw.screenHeightMm = m.available.first().height() * mmY;
    }

    // A phone held upright is judged by its width, otherwise by its height: the
    // shorter side decides how much the server may put on one line or column.
    const double side = m.firstPortrait ? hw.screenWidthMm : hw.screenHeightMm;
    if (side < 55)
        hw.flags |= hwFlagBelow55;
    if (side < 110)
        hw.flags |= hwFlagBelow110;

    hw.laytyp = getLayTyp(&hw, nullptr, nullptr);
    if (m.touchDevice)
        hw.flags |= hwFlagTouch;
}

void getSystemInfo(QWidget *)
{
    KKPlatform *platform = baseData.platform;
    hwMeasureTyp m;
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *first = screens.isEmpty() ? nullptr : screens.first();
    if (first) {
        if (platform)
            platform->setPrimaryScreen(first);
        first->setOrientationUpdateMask(Qt::PortraitOrientation | Qt::LandscapeOrientation
                                        | Qt::InvertedPortraitOrientation
                                        | Qt::InvertedLandscapeOrientation);
        m.dotsPerInchX = first->physicalDotsPerInchX();
        m.dotsPerInchY = first->physicalDotsPerInchY();
        const QSizeF phys = first->physicalSize();
        m.physicalSizeKnown = phys.width() > 0 && phys.height() > 0;
        m.virtualDesktop = first->virtualSiblings().size() > 1;
        m.virtualGeometry = first->virtualGeometry();
        Qt::ScreenOrientation o = first->orientation();
        if (o == Qt::PrimaryOrientation)
            o = first->primaryOrientation();
        m.firstPortrait = isPortrait(o);
    }
    for (QScreen *s : screens)
        m.available.append(s->availableGeometry());
    const QList<const QTouchDevice *> touchDevices = QTouchDevice::devices();
    m.touchDevice = !touchDevices.isEmpty();
    // without a touch device the platform keeps what it knew
    if (m.touchDevice && platform) {
        const QTouchDevice *d = touchDevices.first();
        platform->touchDeviceType = quint8(d->type());
        platform->touchCapabilities = quint32(d->capabilities());
        platform->touchMaxPoints = quint8(qBound(0, d->maximumTouchPoints(), 255));
    }

    if (!baseData.screenList)
        baseData.screenList = new QList<screenRectTyp>;   // lives until the process ends
    fillHwinfo(baseData.hwinfo, m, baseData.screenList);
    if (platform)
        platform->getSysVer();
}

char getLayTyp(const kcrbhwinfoTyp *hw, int *widthInch, int *heightInch)
{
    double w = 0;
    double h = 0;
    if (hw) {
        const double dpiX = hw->dotsPerInchX;
        const double dpiY = hw->dotsPerInchY;
        // a record of zeros (print server) has no resolution: it counts as small
        if (usableDpi(dpiX))
            w = hw->widthPx / dpiX;
        if (usableDpi(dpiY))
            h = hw->heightPx / dpiY;
    }
    if (widthInch)
        *widthInch = int(qMin(w, 1e9));
    if (heightInch)
        *heightInch = int(qMin(h, 1e9));
    const double d = std::sqrt(w * w + h * h);
    if (d >= 19)
        return 'g';
    if (d >= 12)
        return 'k';
    if (d >= 8)
        return 't';
    return 'h';
}
