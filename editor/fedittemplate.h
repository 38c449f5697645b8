// fedittemplate.h: code templates: one template (templateTyp), the process-wide list of
// template files fetched from the server, and reading a template file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QIODevice;

struct templateTyp {
    QString name;
    QString description;     // up to and with the header's line break
    QStringList parms;       // parameter names
    QStringList prompts;     // one per parameter
    QStringList lines;       // body lines, each with its line break
    QString prefix;          // indentation, set when the template is inserted
    qint32 threshold = 0;    // column threshold, set when the template is inserted
};

// One template file of the process: asked for by the first editor, never removed.
struct TemplateFile {
    qint32 id = 0;
    QString kind;            // "wrs" or "vps"
    QString serverPath;
    QString localPath;
    QList<templateTyp> templates;
};

// The process's template files (GUI thread only).
QList<TemplateFile> &templateFiles();

// Reads the templates of a template file, line by line as text, each line decoded with
// the local 8-bit codec; lines before the first header belong to no template.
QList<templateTyp> parseTemplates(QIODevice &file);

// The lines of a template as they are inserted at a cursor standing in column `column`:
// the first as it is when column reaches the threshold, else with the prefix; every
// further line with the prefix.
QString templateText(const QStringList &lines, const QString &prefix, int threshold, int column);
