// modelload.h: loading the six model records at start-up from the work directory's
// cache, else from the defaults built into the client.
#pragma once

#include <QString>

struct basedataTyp;

// Where the loader shows a failure: the program controller of slot 0 implements it
// through its message dialog (core may not call the controller itself).
class ModelMsgSink {
public:
    virtual ~ModelMsgSink() = default;
    // Message id of the client text table with an extra text. GUI thread.
    virtual void showModelMsg(int id, const QString &extra) = 0;
};

// Fills moddes, modfab, modfon, modico, modkey and modkno of bd, in this order, each
// from bd->basePfad + "/cache/mod/<name>" when that file exists, else from
// ":/mod/<name>". A file that is missing, cannot be opened or reads no byte (texts
// 24, 25, 26) keeps the record it had and is logged; it is also shown through sink
// unless sink is null (print server). GUI thread, before any connection exchanges data.
void loadModDefaults(ModelMsgSink *sink, basedataTyp *bd);
void loadModDefaults(ModelMsgSink *sink);

// Bytes a model file holds (the record without its 8-byte header); 0 for an unknown name.
int modelFileSize(const QString &name);

// Pixel size of the application font from the model's base font height: the height
// over the screen's millimetres per pixel, truncated, at least 11. 0 when the screen
// has no usable scale (mmPerPx not above 0): the caller then takes 11 points.
int modelFontPixels(double heightMm, double mmPerPx);
