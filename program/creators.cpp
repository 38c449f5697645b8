// creators.cpp: the registry of the controller's creators.
#include "program/creators.h"

namespace {
// One pointer per creator interface, written by its setter and returned by its getter without a
// check or lock. Constant initialisation makes them null before any dynamic initialiser runs, so a
// getter called too early returns null, not an indeterminate value.
FieldCreator *fieldCreator = nullptr;
LayoutCreator *layoutCreator = nullptr;
KnopfCreator *knopfCreator = nullptr;
WindowCreator *windowCreator = nullptr;
ColSelCreator *colSelCreator = nullptr;
GfeldCreator *gfeldCreator = nullptr;
ProgressCreator *progressCreator = nullptr;
DialogCreator *dialogCreator = nullptr;
SplitterCreator *splitterCreator = nullptr;
FlistCreator *flistCreator = nullptr;
MediaViewCreator *mediaViewCreator = nullptr;
WebviewCreator *webviewCreator = nullptr;
FtreeCreator *ftreeCreator = nullptr;
FicoEditCreator *ficoEditCreator = nullptr;
FeditCreator *feditCreator = nullptr;
}

// Replaces the pointer and deletes nothing: a second call drops the earlier creator from the
// registry, and null unregisters it.
void Creators::setFields(FieldCreator *creator) { fieldCreator = creator; }

FieldCreator *Creators::fields() { return fieldCreator; }

void Creators::setLayouts(LayoutCreator *creator) { layoutCreator = creator; }

LayoutCreator *Creators::layouts() { return layoutCreator; }

void Creators::setKnopfe(KnopfCreator *creator) { knopfCreator = creator; }

KnopfCreator *Creators::knopfe() { return knopfCreator; }

void Creators::setWindows(WindowCreator *creator) { windowCreator = creator; }

WindowCreator *Creators::windows() { return windowCreator; }

void Creators::setColSel(ColSelCreator *creator) { colSelCreator = creator; }

ColSelCreator *Creators::colSel() { return colSelCreator; }

// The pointers are independent, so the setters may run in any order, and one creator can be absent
// while the others work.
void Creators::setGfelder(GfeldCreator *creator) { gfeldCreator = creator; }

GfeldCreator *Creators::gfelder() { return gfeldCreator; }

void Creators::setDialogs(DialogCreator *creator) { dialogCreator = creator; }

DialogCreator *Creators::dialogs() { return dialogCreator; }

void Creators::setProgress(ProgressCreator *creator) { progressCreator = creator; }

ProgressCreator *Creators::progress() { return progressCreator; }
void Creators::setSplitters(SplitterCreator *creator) { splitterCreator = creator; }

SplitterCreator *Creators::splitters() { return splitterCreator; }

void Creators::setFlists(FlistCreator *creator) { flistCreator = creator; }

FlistCreator *Creators::flists() { return flistCreator; }
void Creators::setMediaViews(MediaViewCreator *creator) { mediaViewCreator = creator; }

MediaViewCreator *Creators::mediaViews() { return mediaViewCreator; }
// Stores the pointer without calling the creator, so registering does not make a web view.
void Creators::setWebviews(WebviewCreator *creator) { webviewCreator = creator; }

WebviewCreator *Creators::webviews() { return webviewCreator; }

void Creators::setFtrees(FtreeCreator *creator) { ftreeCreator = creator; }

FtreeCreator *Creators::ftrees() { return ftreeCreator; }

void Creators::setFicoEdits(FicoEditCreator *creator) { ficoEditCreator = creator; }

FicoEditCreator *Creators::ficoEdits() { return ficoEditCreator; }
// Nothing resets the pointer when the creator is destroyed, so the object must outlive the last
// use of fedits().
void Creators::setFedits(FeditCreator *creator) { feditCreator = creator; }

FeditCreator *Creators::fedits() { return feditCreator; }
