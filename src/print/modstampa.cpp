#include "modstampa.h"

#include "bank/cquesiti.h"
#include "common/finestre.h"
#include "common/orologio.h"
#include "print/documentostampa.h"
#include "state/modglobal.h"
#include "stats/salvaesportazione.h"

#include <QApplication>
#include <QDate>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

using namespace ModGlobal;

namespace {
bool stampa(QWidget* genitore, const QTextDocument& documento, const QString& titolo,
            const QString& nomeProposto) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setDocName(titolo);
        stampante.setPageSize(QPageSize(QPageSize::A4));
        QPrintDialog dialogo(&stampante, genitore);
        dialogo.setWindowTitle(titolo);
        if (ModFinestre::EseguiDialogo(dialogo) != QDialog::Accepted) return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ModDocumentoStampa::Stampa(documento, stampante);
        QApplication::restoreOverrideCursor();
        return true;
    }
    // No printer: a PDF the user can print elsewhere.
    return !ModEsportazione::Salva(genitore, titolo + QStringLiteral(" (PDF)"),
                                   QStringLiteral("Documento PDF"), QStringLiteral("pdf"), nomeProposto,
                                   [&documento](const QString& percorso, QString& errore) {
                                       return ModDocumentoStampa::ScriviPdf(documento, percorso, errore);
                                   })
                .isEmpty();
}
} // namespace

namespace ModStampa {

bool StampaTest(QWidget* genitore) {
    if (!gQuesiti || gQuesiti->Count() == 0) return false;
    ModDocumentoStampa::cIntestazione intestazione;
    intestazione.concorso = gDescrizioneConcorso;
    intestazione.argomento =
        gDescrizioneArgomento.isEmpty() ? QStringLiteral("TUTTI GLI ARGOMENTI") : gDescrizioneArgomento;
    intestazione.data = cOrologio::Oggi();
    const auto documento = ModDocumentoStampa::Test(*gQuesiti, intestazione);
    return stampa(genitore, *documento, QStringLiteral("Stampa del test"),
                  QStringLiteral("test-%1.pdf").arg(intestazione.data.toString(Qt::ISODate)));
}

bool StampaRevisione(QWidget* genitore, qint64 idTest) {
    QString errore;
    const auto documento = ModDocumentoStampa::Revisione(idTest, gDescrizioneConcorso, errore);
    if (!documento) {
        ModFinestre::MsgBox(QStringLiteral("La revisione non può essere stampata: %1.").arg(errore),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso);
        return false;
    }
    return stampa(genitore, *documento, QStringLiteral("Stampa della revisione"),
                  QStringLiteral("revisione-test-%1.pdf").arg(idTest));
}

} // namespace ModStampa
