#include "progress/schedamemoria.h"

#include "common/finestre.h"
#include "memory/adattamento.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ModSchedaMemoria {

namespace {
QString Numero(double v) {
    return QLocale(QLocale::Italian).toString(v, 'f', 4);
}

QString Misurata(const ModAdattamento::cMisura& m) {
    return QStringLiteral("log loss %1, RMSE %2").arg(Numero(m.logLoss), Numero(m.rmse));
}

QString Stato(const ModAdattamento::cInUso& u) {
    if (u.adattati)
        return QStringLiteral("Il ripasso usa i parametri della memoria adattati alle tue risposte.");
    QString testo = QStringLiteral("Il ripasso usa i parametri predefiniti della memoria");
    if (u.adattamento && !u.adattamento->nota.isEmpty())
        return testo + QStringLiteral(": ") + u.adattamento->nota + u'.';
    return testo + QStringLiteral(": l'adattamento si fa da sé quando le risposte sono almeno %1.")
                       .arg(ModAdattamento::RipassiMinimi);
}

QString Confronto(const ModAdattamento::cInUso& u) {
    if (!u.adattamento || u.adattamento->prova.previsioni == 0) return {};
    const auto& r = *u.adattamento;
    return QStringLiteral(
               "Ultimo adattamento: %1, su %2 risposte. Previsioni delle %3 risposte tenute da parte: "
               "con i parametri predefiniti %4; con quelli adattati %5 (più bassi è meglio).")
        .arg(QLocale(QLocale::Italian).toString(r.quando.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm")))
        .arg(r.ripassi)
        .arg(r.prova.previsioni)
        .arg(Misurata(r.provaPredefiniti), Misurata(r.prova));
}

// The review has made any fit that was due already: the tab only reads what is kept.
ModAdattamento::cInUso InUso() {
    return ModAdattamento::ParametriDellaBanca(ModGlobal::gNomeFile);
}
} // namespace

QWidget* Scheda() {
    auto* scheda = new QWidget;
    scheda->setObjectName(QStringLiteral("pagMemoria"));
    auto* layout = new QVBoxLayout(scheda);
    auto* lbMemoria = new QLabel;
    lbMemoria->setObjectName(QStringLiteral("lbMemoria"));
    auto* lbConfronto = new QLabel;
    lbConfronto->setObjectName(QStringLiteral("lbConfronto"));
    for (QLabel* l : {lbMemoria, lbConfronto}) {
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    auto* cmdAdatta = new QPushButton(QStringLiteral("Adatta &ora"));
    cmdAdatta->setObjectName(QStringLiteral("cmdAdatta"));
    cmdAdatta->setAccessibleName(QStringLiteral("Adatta ora"));
    cmdAdatta->setAutoDefault(false);
    cmdAdatta->setToolTip(
        QStringLiteral("Adatta di nuovo i parametri della memoria a tutte le risposte date"));
    layout->addWidget(cmdAdatta, 0, Qt::AlignLeft);
    layout->addStretch(1);

    const auto mostra = [lbMemoria, lbConfronto](const ModAdattamento::cInUso& u) {
        lbMemoria->setText(Stato(u));
        lbConfronto->setText(Confronto(u));
        lbConfronto->setVisible(!lbConfronto->text().isEmpty());
    };
    mostra(InUso());
    QObject::connect(cmdAdatta, &QPushButton::clicked, scheda, [mostra, cmdAdatta] {
        cmdAdatta->setEnabled(false); // a second click while it works must not start another fit
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ModAdattamento::cRisultato r;
        QString errore;
        const bool salvato = ModAdattamento::Riadatta(ModGlobal::gNomeFile, r, errore);
        QApplication::restoreOverrideCursor();
        cmdAdatta->setEnabled(true);
        if (!salvato)
            ModFinestre::MsgBox(
                QStringLiteral("L'adattamento della memoria non può essere salvato (%1).").arg(errore),
                QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso);
        mostra(InUso());
    });
    return scheda;
}

} // namespace ModSchedaMemoria
