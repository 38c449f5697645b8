// login.cpp: construction of the login window.
#include "mainwin/login.h"

#include "core/basedata.h"

#include <QLabel>
#include <QVBoxLayout>

Login::Login(R4prog *prog, QWidget *parent) : QWidget(parent), prog(prog)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("r4dwo Login"));
    auto *layout = new QVBoxLayout(this);
    const QString target = baseData.login.host.isEmpty()
                               ? QString()
                               : baseData.login.host + QLatin1Char(':') + QString::number(baseData.login.port);
    auto *server = new QLabel(target, this);
    server->setObjectName(QStringLiteral("loginServer"));
    layout->addWidget(server);
    resize(360, 240);
}

Login::~Login() = default;
