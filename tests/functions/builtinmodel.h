// builtinmodel.h: the client's built-in model records as the global ones while a test
// runs, so windows take the colours, fonts and buttons a user sees before the server's.
#pragma once

#include "core/basedata.h"
#include "core/modelload.h"
#include "core/modelrecords.h"

class BuiltInModel {
public:
    BuiltInModel()
        : savedDes(baseData.moddes), savedFab(baseData.modfab), savedFon(baseData.modfon), savedKno(baseData.modkno)
    {
        loadModDefaults(nullptr, &models);   // no cache folder: the built-in records
        baseData.moddes = models.moddes;
        baseData.modfab = models.modfab;
        baseData.modfon = models.modfon;
        baseData.modkno = models.modkno;
    }
    ~BuiltInModel()
    {
        baseData.moddes = savedDes;
        baseData.modfab = savedFab;
        baseData.modfon = savedFon;
        baseData.modkno = savedKno;
        delete models.moddes;
        delete models.modfab;
        delete models.modfon;
        delete models.modico;
        delete models.modkey;
        delete models.modkno;
    }
    BuiltInModel(const BuiltInModel &) = delete;
    BuiltInModel &operator=(const BuiltInModel &) = delete;

private:
    basedataTyp models;
    KcsmoddesClass *savedDes;
    KcsmodfabClass *savedFab;
    KcsmodfonClass *savedFon;
    KcsmodknoClass *savedKno;
};
