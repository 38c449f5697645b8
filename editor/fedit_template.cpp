// fedit_template.cpp: code templates: reading a template file, the form dialog that asks
// for a template's parameters, and inserting the filled-in template at the cursor.
#include "editor/fedit.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "editor/fedittemplate.h"
#include "net/records/kcfclasses.h"
#include "net/wire/kcc.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QFile>

namespace {
constexpr int tplMsg = 334;        // the template file cannot be read
constexpr int tplOk = 336;         // the dialog's insert button
constexpr int tplCancel = 337;     // its cancel button
constexpr int tplValueLen = 32;    // characters of a parameter value

// The index of the first ":" (or "$") at index 2 or later; -1 none.
int from2(const QString &line, QChar c) { return line.indexOf(c, 2); }
} // namespace

QList<TemplateFile> &templateFiles()
{
    static QList<TemplateFile> list;
    return list;
}

QList<templateTyp> parseTemplates(QIODevice &file)
{
    QList<templateTyp> out;
    templateTyp t;
    bool inTemplate = false;
    const auto store = [&] {
        if (inTemplate && !t.name.isEmpty())
            out.append(t);
    };
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine());
        if (line.startsWith(QLatin1String("//"))) {
            const int colon = from2(line, QLatin1Char(':'));
            if (colon < 0)
                continue;   // a plain comment line
            if (from2(line, QLatin1Char('$')) < 0) {
                // a header: the template before it ends
                store();
                t = templateTyp();
                inTemplate = true;
                t.name = line.mid(2, colon - 2);
                t.description = line.mid(colon + 1);
            } else if (inTemplate) {
                t.parms.append(line.mid(2, colon - 2));
                QString prompt = line.mid(colon + 1);
                prompt.chop(1);
                t.prompts.append(prompt);
            }
            continue;
        }
        if (inTemplate)
            t.lines.append(line);
    }
    store();
    return out;
}

QString templateText(const QStringList &lines, const QString &prefix, int threshold, int column)
{
    QString text;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 || column < threshold)
            text += prefix;
        text += lines.at(i);
    }
    return text;
}

void Fedit::readTemplate(const kccfileTyp &reply)
{
    QList<TemplateFile> &list = templateFiles();
    const int id = int(reply.evsub);
    if (id < 0 || id >= list.size())
        return;
    TemplateFile &rec = list[id];
    // 1
    QFile file(rec.localPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (prog)
            prog->showMsg(tplMsg, rec.localPath + QStringLiteral(" : ") + file.errorString());
        return;
    }
    // 2, 3
    rec.templates.append(parseTemplates(file));
    file.close();
}

void Fedit::readTemplateParms(templateTyp &t)
{
    KcfdialogClass form;
    form.title = t.name;
    form.number = evnr * 10;
    Ptx *ptx = baseData.ptxDwo;
    const auto shortText = [ptx](int n) { return ptx ? ptx->getTx(n) : QString(); };
    const auto longText = [ptx](int n) { return ptx ? ptx->getLtx(n, 1) : QString(); };
    form.bytes16[2] = 2;
    form.button2[0] = shortText(tplOk);
    form.button[0] = longText(tplOk);
    form.button2[1] = shortText(tplCancel);
    form.button[1] = longText(tplCancel);
    const int n = qMin(int(t.parms.size()), int(KcfdialogClass::maxFields));
    if (t.parms.size() > n)
        DwoPrt::write(QStringLiteral("Fedit: template %1 has %2 parameters; the dialog asks for the first %3")
                          .arg(t.name)
                          .arg(t.parms.size())
                          .arg(n),
                      'W');
    form.bytes16[3] = quint8(n);
    for (int i = 0; i < n; ++i) {
        form.fieldBytes[0][i] = tplValueLen;
        form.fieldBytes[2][i] = 'X';
        form.label[i] = t.prompts.value(i);
    }
    if (prog)
        prog->showFdialog(&form, this, templateAnswerType);
}

void Fedit::setTemplateParms(const kcedialogTyp *answer)
{
    if (!answer || answer->evsub != 1)
        return;   // cancelled: nothing is inserted
    // 1
    const int n = qMin(int(tplInsert.parms.size()), int(KcfdialogClass::maxFields));
    // 2: in parameter order, so a value holding a later name is replaced again
    QStringList lines = tplInsert.lines;
    for (int i = 0; i < n; ++i) {
        const QString &name = tplInsert.parms.at(i);
        if (name.isEmpty())
            continue;   // an empty name would put the value between every two characters
        const QString value =
            Conv::getKkString(reinterpret_cast<const uchar *>(answer->feld[i]), uint(sizeof answer->feld[i]));
        lines.replaceInStrings(name, value);
    }
    // 3, 4
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.insertText(templateText(lines, tplInsert.prefix, tplInsert.threshold, c.positionInBlock()));
    c.endEditBlock();
    setTextCursor(c);
    setFocus(Qt::OtherFocusReason);
}
