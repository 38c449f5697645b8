// countingfocuslink.h: the registered focus link with the tab-order builds counted: each
// layout's, and each window's (one walk of a window's layouts). Registered in its place
// while it lives.
#pragma once

#include "program/focuslink.h"

#include <QHash>

// Stands in front of the registered link: the two build calls are counted and then passed on, the
// others are passed on uncounted, so behaviour stays that of the real link. Nested objects must
// end in reverse order, since each destructor registers the link it found.
class CountingFocusLink : public FocusLink {
public:
    // real is read before the body registers this object; the other way round it would point to
    // itself and each call would recurse without end.
    CountingFocusLink() : real(FocusLinks::focusLink()) { FocusLinks::setFocusLink(this); }
    ~CountingFocusLink() override { FocusLinks::setFocusLink(real); }
    CountingFocusLink(const CountingFocusLink &) = delete;
    CountingFocusLink &operator=(const CountingFocusLink &) = delete;

    void appendWindowEntries(const QList<GlayoutData *> &layouts, std::vector<R4feld> &out) override
    {
        // One call is one window walk, however many layouts it has: three layouts add 1 here and 1
        // to each layout's count.
        ++windowsBuilt;
        for (GlayoutData *layout : layouts)
            ++builds[layout];
        real->appendWindowEntries(layouts, out);
    }
    void appendLayoutEntries(GlayoutData *layout, int layoutIndex, std::vector<R4feld> &out) override
    {
        // A layout built on its own adds to its count but not to windowsBuilt.
        ++builds[layout];
        real->appendLayoutEntries(layout, layoutIndex, out);
    }
    void appendTitelEntries(QWidget *titel, std::vector<R4feld> &out) override { real->appendTitelEntries(titel, out); }
    bool layoutShown(GlayoutData *layout) override { return real->layoutShown(layout); }
    void focusTab(GlayoutData *layout, int tab) override { real->focusTab(layout, tab); }
    const KcgfeldClass *fieldRecord(Gfeld *field) override { return real->fieldRecord(field); }
    bool fieldExcluded(Gfeld *field) override { return real->fieldExcluded(field); }
    QWidget *fieldList(Gfeld *field) override { return real->fieldList(field); }
    void ensureVisible(GlayoutData *layout, Gfeld *field) override { real->ensureVisible(layout, field); }
    bool customizeMode(GlayoutData *layout) override { return real->customizeMode(layout); }
    void activateTabPage(GlayoutData *layout) override { real->activateTabPage(layout); }
    KcgknopfClass *knopfRecord(QWidget *button) override { return real->knopfRecord(button); }
    void sendKnopf(QWidget *button, kceeventTyp *ev) override { real->sendKnopf(button, ev); }
    Gfeld *asFeld(QObject *object, qint32 *layoutNumber) override { return real->asFeld(object, layoutNumber); }

    FocusLink *real;
    // A layout's first ++ starts from 0; the pointers serve only as keys here.
    QHash<GlayoutData *, int> builds;
    int windowsBuilt = 0;
};
