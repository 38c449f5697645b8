// ficowindow.h: an icon editor made without the server: the client's texts and built-in
// model, a work folder of the test's own and the controller the editor belongs to.
#pragma once

#include "core/basedata.h"
#include "core/ptx.h"
#include "functions/builtinmodel.h"
#include "iconeditor/ficoedit.h"
#include "program/progfixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FicoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgLog::instance();
        if (!baseData.ptxDwo)
            baseData.ptxDwo = new Ptx(QStringLiteral(":/pts/r4dwo.pts"), 4);   // lives for the process
        savedBase = baseData.basePfad;
        baseData.basePfad = work.path();
        prog = std::make_unique<R4prog>(1, quarterMillimetre());
    }
    void TearDown() override
    {
        editor.reset();
        prog.reset();
        baseData.basePfad = savedBase;
    }

    BuiltInModel model;
    QTemporaryDir work;
    QString savedBase;
    std::unique_ptr<R4prog> prog;
    std::unique_ptr<FicoEdit> editor;
};
