#include "avvisi.h"

#include <QStringList>
#include <QTimer>

namespace {
IAvvisi* destinatario = nullptr;

struct cNonSalvato {
    QString soggetto, errore, testo;
};
QList<cNonSalvato>& inAttesa() {
    static QList<cNonSalvato> v;
    return v;
}

void diNonSalvati() {
    const QList<cNonSalvato> v = std::exchange(inAttesa(), {});
    if (v.isEmpty()) return;
    if (v.size() == 1) {
        ModAvvisi::Mostra(v[0].testo, QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
        return;
    }
    QStringList soggetti, errori;
    for (const cNonSalvato& n : v) {
        soggetti << (soggetti.isEmpty() ? n.soggetto : n.soggetto.left(1).toLower() + n.soggetto.mid(1));
        if (!errori.contains(n.errore)) errori << n.errore;
    }
    ModAvvisi::Mostra(
        soggetti.join(QStringLiteral(" e ")) + QStringLiteral(" (") + errori.join(QStringLiteral("; ")) +
            QStringLiteral("). Il test prosegue e le statistiche sono registrate come sempre; se "
                           "il programma si chiude all'improvviso, ciò che non è stato salvato "
                           "andrà perso."),
        QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
}
} // namespace

namespace ModAvvisi {
void Imposta(IAvvisi* d) {
    destinatario = d;
}
void Mostra(const QString& testo, const QString& titolo, IAvvisi::Icona icona) {
    if (destinatario) destinatario->Mostra(testo, titolo, icona);
}
QString TitoloApplicazione() {
    return QStringLiteral("tormiquestquiz");
}
void NonSalvato(const QString& soggetto, const QString& errore, const QString& testo) {
    if (inAttesa().isEmpty()) QTimer::singleShot(0, &diNonSalvati);
    inAttesa() << cNonSalvato{soggetto, errore, testo};
}
} // namespace ModAvvisi
