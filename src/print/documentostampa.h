#pragma once

#include <QDate>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class cQuesiti;

// Tests and reviews on paper: documents built with Qt's rich text, written to PDF or to a printer.
// This library needs Qt Gui (fonts, pictures) but no window.
namespace ModDocumentoStampa {

struct cIntestazione {
    QString concorso;
    QString argomento;
    QDate data;
};

// The drawn test: a header, the numbered questions with their passages, tables, preformatted blocks,
// pictures (img/domN.gif of the program folder) and answers A-E, then the answer key on a page of its own.
std::unique_ptr<QTextDocument> Test(const cQuesiti& quesiti, const cIntestazione& intestazione);
// The review of a test of the history of the bank in use (gNomeFile): each question with the answer
// given, the correct one and the explanation. Null, and why, when the test cannot be read.
std::unique_ptr<QTextDocument> Revisione(qint64 idTest, const QString& concorso, QString& errore);

// A4 pages with page numbers, to a PDF file written whole or not at all.
bool ScriviPdf(const QTextDocument& documento, const QString& percorso, QString& errore);
// Each question whole on one page (number, passage, text, picture, answers); the key one table.
void Stampa(const QTextDocument& documento, QPagedPaintDevice& dispositivo);

} // namespace ModDocumentoStampa
